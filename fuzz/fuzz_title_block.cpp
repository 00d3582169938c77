// The export's title line, read as the assembler reads byte definitions: one
// ".db" line of quoted plain strings and numbers 0..255 that defines exactly
// 22 bytes, the title's Windows-1252 bytes cut to 21 and zeros after them.
// A title of plain characters gives the plain line (".db \"abc\",0,...").
// One line in 64 is also assembled: the assembler makes the same 22 bytes.
#include "Assembler.h"
#include "FuzzCheck.h"
#include "Reference.h"

#include "track/Export.h"

namespace {

bool IsPlain(char c)
{
    return c >= 32 && c <= 126 && c != '"' && c != '\\';
}

// The bytes a ".db" line defines, or a reason why it is no good line.
bool ReadDbLine(const std::string &line, std::string &bytes, std::string &problem)
{
    if (line.rfind(".db ", 0) != 0) {
        problem = "does not start with \".db \"";
        return false;
    }
    std::size_t at = 4;
    for (;;) {
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string::npos) {
                problem = "unterminated string";
                return false;
            }
            for (std::size_t i = at + 1; i < close; ++i) {
                if (!IsPlain(line[i])) {
                    problem = "a character the assembler does not take as itself inside a string";
                    return false;
                }
                bytes += line[i];
            }
            at = close + 1;
        } else {
            std::size_t end = at;
            while (end < line.size() && line[end] >= '0' && line[end] <= '9')
                ++end;
            const std::string number = line.substr(at, end - at);
            if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0')
                || std::stoi(number) > 255) {
                problem = "item \"" + number + "\" is no byte value";
                return false;
            }
            bytes += char(std::stoi(number));
            at = end;
        }
        if (at == line.size())
            return true;
        if (line[at] != ',') {
            problem = "no comma after an item";
            return false;
        }
        ++at;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // First byte even: the title is the rest as Windows-1252 bytes (what a
    // track file brings); odd: as 16-bit characters (what a paste brings).
    if (size == 0)
        return 0;
    QString title;
    if (data[0] % 2 == 0) {
        for (std::size_t i = 1; i < size; ++i)
            title += QChar(Ref::Cp1252Char(data[i]));
    } else {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            title += QChar(char16_t(data[i] | data[i + 1] << 8));
    }

    const QString line = ListingTitleLine(title);
    Check(line.size() == line.toLatin1().size() && !line.contains(QChar(0)), "the title line is not plain text");
    const std::string text = line.toStdString();
    std::string bytes;
    std::string problem;
    Check(ReadDbLine(text, bytes, problem), "title line \"" + text + "\": " + problem);
    Check(bytes.size() == 22, "title line \"" + text + "\" defines " + std::to_string(bytes.size()) + " bytes");

    const std::string cut = Ref::EncodeCp1252(Ref::View(title)).substr(0, 21);
    Check(bytes == cut + std::string(22 - cut.size(), '\0'),
          "title line \"" + text + "\" does not hold the title cut to 21 and zeros");

    bool plain = true;
    for (char c : cut)
        plain = plain && IsPlain(c);
    if (plain) {
        std::string expected = ".db \"" + cut + "\"";
        for (std::size_t i = cut.size(); i < 22; ++i)
            expected += ",0";
        Check(text == expected, "plain title gives \"" + text + "\", not \"" + expected + "\"");
    }

    if (AssembleThisOne(data, size, 64)) {
        const std::optional<std::string> assembled = Assemble(text + "\n");
        Check(assembled.has_value(), "the assembler refuses the title line \"" + Shown(text) + "\"");
        Check(*assembled == bytes, "the assembler makes other bytes of \"" + Shown(text) + "\"");
    }
    return 0;
}
