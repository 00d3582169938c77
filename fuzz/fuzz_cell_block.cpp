// A block of cells as the clipboard brings it. The input's first byte picks
// the form (even: our own bytes, odd: plain text in UTF-8), the rest is the
// clipboard's content.
// - A malformed block is refused with an EditorError whose message says it
//   is a malformed block or too large a clipboard; nothing else escapes.
// - An accepted block is 1..64 x 1..32 cells of codes 0..255, and both its
//   forms read back to it; our own form is written back byte for byte.
#include "FuzzCheck.h"

#include "platform/EditorError.h"
#include "track/CellBlockCodec.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool text = data[0] % 2 == 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    CellBlock block;
    try {
        block = text ? CellsFromText(QString::fromUtf8(bytes)) : CellsFromBytes(bytes);
    } catch (const EditorError &error) {
        const QString &message = error.message();
        Check(message.startsWith(QStringLiteral("Bloc de cases incorrect : "))
                  || message.startsWith(QStringLiteral("Le presse-papiers est trop volumineux")),
              "refused with \"" + message.toStdString() + "\"");
        return 0;
    }
    Check(block.width >= 1 && block.width <= MaxBlockWidth && block.height >= 1 && block.height <= MaxBlockHeight,
          "a block of " + std::to_string(block.width) + " x " + std::to_string(block.height) + " accepted");
    Check(block.codes.size() == size_t(block.width) * size_t(block.height), "codes and size differ");
    for (const int32_t code : block.codes)
        Check(code >= 0 && code <= 255, "code " + std::to_string(code) + " accepted");
    Check(CellsFromBytes(CellsBytes(block)) == block, "our own form does not read back");
    Check(CellsFromText(CellsText(block)) == block, "the text form does not read back");
    if (!text)
        Check(CellsBytes(block) == bytes, "our own form is not written back as it came");
    return 0;
}
