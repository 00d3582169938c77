/*
 * Checks the structure of an ICO file by hand before Qt's ICO reader draws it, then paints the
 * result over white. DecodeIcon runs CheckIcon first; that walks the directory and hands each
 * image to CheckPng or CheckBitmap, and a failed check leaves by exception, so Qt's reader only
 * gets bytes that passed. IconSize stands apart: it looks at the start of the file and the first
 * directory entry, and answers with nothing instead of raising.
 */
#include "tools/IconDecoder.h"

#include "platform/EditorError.h"
#include "tools/FileBytes.h"
#include "tools/PictureLimit.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void Refuse()
{
    throw EditorError(FailureKind::BadIcon, {});
}

constexpr qint64 DirectorySize = 6;
constexpr qint64 EntrySize = 16;
constexpr qint64 InfoSize = 40;
const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);


// A PNG image: its header chunk must be there, with a size inside the limit.
void CheckPng(const FileBytes &b, qint64 at, qint64 size)
{
    // The header reads below reach byte 23 of the image, so the length test must come first;
    // CheckIcon has already proved that the image's bytes lie in the file.
    if (size < 24 || b.bigU32(at + 12) != 0x49484452) // "IHDR"
        Refuse();
    const qint64 width = b.bigU32(at + 16), height = b.bigU32(at + 20);
    if (width < 1 || height < 1)
        Refuse();
    if (!WithinPictureLimit(width, height))
        throw PictureTooBig();
}

// A bitmap image: the 40-byte header, the palette, the colour pixels and
// the 1-bit mask, each row padded to four bytes, all inside the image. The
// directory's size is taken where it is larger than the header's, so no
// reading of the image can leave what was checked.
void CheckBitmap(const FileBytes &b, qint64 entry, qint64 at, qint64 size)
{
    if (size < InfoSize || b.u32(at) != InfoSize)
        Refuse();
    // The header's height counts the colour rows and the mask rows together: a picture 32 pixels
    // high says 64. Hence the minimum of 2 below and the halving from there on.
    const qint64 width = b.i32(at + 4), doubleHeight = b.i32(at + 8);
    const qint64 planes = b.u16(at + 12), bits = b.u16(at + 14);
    const qint64 compression = b.u32(at + 16), coloursUsed = b.u32(at + 32);
    if (planes > 1 || compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        Refuse();
    if (width < 1 || doubleHeight < 2)
        Refuse();
    if (!WithinPictureLimit(width, doubleHeight / 2))
        throw PictureTooBig();
    // A zero byte in the directory falls back to the header's own side, so it never enlarges the
    // size being checked.
    const qint64 listedWidth = b.data[entry] == 0 ? width : b.data[entry];
    const qint64 listedHeight = b.data[entry + 1] == 0 ? doubleHeight / 2 : b.data[entry + 1];
    const qint64 w = std::max(width, listedWidth), h = std::max(doubleHeight / 2, listedHeight);
    qint64 colours = 0;
    if (bits <= 8) {
        if (coloursUsed > (qint64(1) << bits))
            Refuse();
        // A count of zero means the full palette: at 4 bits, 16 entries of four bytes, 64 bytes in
        // all. Above 8 bits no palette is counted.
        colours = coloursUsed == 0 ? qint64(1) << bits : coloursUsed;
    }
    // Adding 31 before dividing rounds a row up to whole 32-bit words. A row of 17 pixels at 4
    // bits is 68 bits, so 3 words or 12 bytes; its mask row takes 4.
    const qint64 colourRows = (w * bits + 31) / 32 * 4 * h;
    const qint64 maskRows = (w + 31) / 32 * 4 * h;
    if (InfoSize + colours * 4 + colourRows + maskRows > size)
        Refuse();
}

void CheckIcon(const FileBytes &b)
{
    if (!b.has(0, DirectorySize) || b.u16(0) != 0 || b.u16(2) != 1)
        Refuse();
    const qint64 count = b.u16(4);
    if (count == 0 || !b.has(DirectorySize, count * EntrySize))
        Refuse();
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = DirectorySize + i * EntrySize;
        const qint64 size = b.u32(entry + 8), at = b.u32(entry + 12);
        // An image may not start inside the header or the directory: with two entries the first
        // allowed offset is 6 + 2 * 16 = 38.
        if (!b.has(at, size) || at < DirectorySize + count * EntrySize)
            Refuse();
        if (size >= PngSignature.size() && std::memcmp(PngSignature.constData(), b.data + at, 8) == 0)
            CheckPng(b, at, size);
        else
            CheckBitmap(b, entry, at, size);
    }
}

} // namespace

QImage DecodeIcon(const QByteArray &bytes)
{
    CheckIcon(FileBytes(bytes));
    const QImage icon = QImage::fromData(bytes, "ICO");
    if (icon.isNull())
        Refuse();
    QImage picture(icon.size(), QImage::Format_RGB32);
    if (picture.isNull())
        Refuse();
    // A new QImage has undefined pixels, so the fill must precede the drawing, which blends
    // transparent parts onto it.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, icon);
    return picture;
}

std::optional<QSize> IconSize(const QByteArray &head)
{
    const FileBytes b(head);
    if (!b.has(0, DirectorySize + EntrySize) || b.u16(0) != 0 || b.u16(2) != 1 || b.u16(4) == 0)
        return std::nullopt;
    // A side of 256 does not fit in the directory's byte and is stored as 0.
    const auto side = [](uchar listed) { return listed == 0 ? 256 : int(listed); };
    return QSize(side(b.data[DirectorySize]), side(b.data[DirectorySize + 1]));
}
