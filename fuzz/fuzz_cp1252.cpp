// Windows-1252 both ways against the code page's own table: every byte
// decodes to its character and encodes back to itself; any text encodes
// character by character, '?' for what the code page cannot hold, and what
// it can hold decodes back unchanged.
#include "FuzzCheck.h"
#include "Reference.h"

#include "platform/Cp1252.h"

namespace {

std::string Hex(int v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", unsigned(v));
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = DecodeCp1252(all);
    Check(text.size() == 256, "256 bytes decode to 256 characters");
    for (int b = 0; b < 256; ++b)
        Check(text[b].unicode() == Ref::Cp1252Char(uint8_t(b)), "byte " + Hex(b) + " decodes to " + Hex(text[b].unicode()));
    Check(EncodeCp1252(text) == all, "all 256 bytes read back unchanged");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // The input as bytes of a file.
    const QByteArrayView bytes(data, qsizetype(size));
    const QString decoded = DecodeCp1252(bytes);
    Check(decoded.size() == qsizetype(size), "one character a byte");
    for (std::size_t i = 0; i < size; ++i)
        Check(decoded[qsizetype(i)].unicode() == Ref::Cp1252Char(data[i]), "byte " + Hex(data[i]) + " decoded wrong");
    Check(EncodeCp1252(decoded) == bytes, "encode of decode gives the bytes back");

    // The input as 16-bit characters of a text (lone surrogates included).
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | data[i + 1] << 8));
    const QByteArray encoded = EncodeCp1252(text);
    Check(encoded.toStdString() == Ref::EncodeCp1252(Ref::View(text)), "encoding of a text differs from the table");
    for (QChar c : text) {
        const int b = Ref::Cp1252Byte(c.unicode());
        Check(IsCp1252(c) == (b >= 0), "IsCp1252(" + Hex(c.unicode()) + ") is wrong");
        if (b >= 0)
            Check(DecodeCp1252(EncodeCp1252(QString(c))) == QString(c), Hex(c.unicode()) + " does not read back");
    }
    return 0;
}
