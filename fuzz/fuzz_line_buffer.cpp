// The line buffer of the track file against the model of its splitting: the
// same lines, a missing line empty, only the first 4096 characters of a line
// seen, and the file bytes every line in Windows-1252 followed by CR LF.
#include "FuzzCheck.h"
#include "Reference.h"

#include "platform/Cp1252.h"
#include "platform/LineBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const QString text = DecodeCp1252(QByteArrayView(data, qsizetype(size)));
    LineBuffer buffer;
    buffer.add(QStringLiteral("left over"));
    buffer.setText(text);
    const std::vector<std::u16string> expected = Ref::SplitLines(Ref::View(text));
    Check(buffer.count() == int(expected.size()),
          std::to_string(buffer.count()) + " lines, the splitting gives " + std::to_string(expected.size()));
    std::string fileBytes;
    for (int n = 0; n < buffer.count(); ++n) {
        const std::u16string &line = expected[std::size_t(n)];
        Check(Ref::View(buffer.lines()[n]) == line, "line " + std::to_string(n) + " differs");
        Check(Ref::View(buffer.line(n)) == std::u16string_view(line).substr(0, 4096),
              "line " + std::to_string(n) + " is not seen as its first 4096 characters");
        fileBytes += Ref::EncodeCp1252(line) + "\r\n";
    }
    for (int n : {-1, buffer.count(), buffer.count() + 1})
        Check(buffer.line(n).isEmpty(), "a missing line is not empty");
    Check(buffer.toFileBytes().toStdString() == fileBytes, "file bytes differ");
    return 0;
}
