/*
 * Turns the bytes of a BMP file into an RGB32 picture, and can read the picture's size from the
 * first bytes alone. DecodeBitmap has ReadLayout check the headers and gather sizes, palette,
 * channels and pixel bounds in a Layout, then passes it to DecodeRunLength or DecodeRows. Both
 * decoders lean on what ReadLayout has established and check only what the pixel data itself can
 * get wrong. Failures leave by exception, so a partly decoded picture is never returned.
 * BitmapSize stands apart from this path and reports unreadable headers as nullopt.
 */
#include "tools/BitmapDecoder.h"

#include "platform/EditorError.h"
#include "tools/FileBytes.h"
#include "tools/PictureLimit.h"

#include <QList>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// Since this never returns, code after a check may rely on the check having passed, as the
// dereferencing of the optional channels in ReadLayout does.
[[noreturn]] void Refuse()
{
    throw EditorError(FailureKind::BadBitmap, {});
}


// The values are the numbers stored in the file. Others can turn up in a quint32 field and end in
// the default branch of ReadLayout's switch.
enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

constexpr qint64 FileHeaderSize = 14;

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    int shift = 0;
    quint32 max = 0; // 0: the channel is absent and reads as 0

    // Splits a mask into a shift and a largest value: 0x03E0 gives shift 5 and max 31. Adjacent
    // bits make max one less than a power of two, so max & (max + 1) is 0. For 0x0500, max is 5
    // and 5 & 6 is 4, so it is rejected.
    static std::optional<Channel> FromMask(quint32 mask)
    {
        Channel channel;
        // Has to come before the shift: a zero mask has 32 trailing zeros, and shifting 32 bits by
        // 32 is undefined.
        if (mask == 0)
            return channel;
        channel.shift = std::countr_zero(mask);
        channel.max = mask >> channel.shift;
        if ((channel.max & (channel.max + 1)) != 0)
            return std::nullopt; // the bits are not side by side
        return channel;
    }
    int of(quint32 pixel) const
    {
        if (max == 0)
            return 0;
        // Adding max / 2 rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132. The
        // product needs 64 bits because a mask may span the whole pixel.
        return int((quint64((pixel >> shift) & max) * 255 + max / 2) / max);
    }
};

// What the headers say, checked against the file.
struct Layout {
    qint64 width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    quint32 compression = Rgb;
    // Filled for depths up to 8 bits, and possibly shorter than the depth allows.
    QList<QRgb> palette;
    Channel red, green, blue;
    qint64 pixels = 0;   // where the pixel data starts
    qint64 pixelEnd = 0; // where it ends (run-length data: its stated size)
};

// Reads and checks the headers; refuses what cannot be a sound bitmap and
// raises "image too big" for a claim over the limit, before any pixel is
// looked at.
Layout ReadLayout(const FileBytes &b)
{
    // 18 bytes cover the file header and the size field that opens the info header, so both reads
    // below stay inside.
    if (!b.has(0, FileHeaderSize + 4) || b.data[0] != 'B' || b.data[1] != 'M')
        Refuse();
    Layout layout;
    const qint64 offset = b.u32(10);
    const qint64 infoSize = b.u32(FileHeaderSize);
    const bool core = infoSize == 12;
    const bool os2 = infoSize == 16 || infoSize == 64;
    if (!core && !os2 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        Refuse();
    if (!b.has(FileHeaderSize, infoSize))
        Refuse();
    const qint64 info = FileHeaderSize;
    qint64 planes = 0, coloursUsed = 0, imageSize = 0;
    if (core) {
        layout.width = b.u16(info + 4);
        layout.height = b.u16(info + 6);
        planes = b.u16(info + 8);
        layout.bits = int(b.u16(info + 10));
    } else {
        layout.width = b.i32(info + 4);
        layout.height = b.i32(info + 8);
        planes = b.u16(info + 12);
        layout.bits = int(b.u16(info + 14));
        // A 16-byte header ends after the bit depth. For it the compression stays Rgb and the two
        // counts stay 0.
        if (infoSize >= 40) {
            layout.compression = b.u32(info + 16);
            imageSize = b.u32(info + 20);
            coloursUsed = b.u32(info + 32);
        }
    }
    // A negative height marks rows stored from the top down. In 64 bits even the lowest 32-bit
    // value can be negated.
    if (layout.height < 0) {
        layout.topDown = true;
        layout.height = -layout.height;
    }

    const int bits = layout.bits;
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        Refuse();
    if (core && bits == 16)
        Refuse();
    const bool rle = layout.compression == Rle8 || layout.compression == Rle4;
    const bool fields = layout.compression == BitFields || layout.compression == AlphaBitFields;
    switch (layout.compression) {
    case Rgb:
        break;
    case Rle8:
    case Rle4:
        // Run-length data fits one depth per kind. Top-down pictures are refused because
        // DecodeRunLength fills rows from the bottom.
        if (bits != (layout.compression == Rle8 ? 8 : 4) || layout.topDown)
            Refuse();
        break;
    case BitFields:
    case AlphaBitFields:
        if (os2 || (bits != 16 && bits != 32))
            Refuse();
        break;
    default:
        Refuse();
    }
    if (layout.width < 1 || layout.height < 1)
        Refuse();
    if (!WithinPictureLimit(layout.width, layout.height))
        throw PictureTooBig();

    // Bit fields follow a 40-byte header; longer headers hold them.
    qint64 tableStart = info + infoSize;
    quint32 masks[3] = {0, 0, 0};
    if (fields) {
        // Offset 40 serves both cases: just behind a 40-byte header, or inside a longer one, whose
        // shortest size of 52 holds exactly three masks.
        qint64 at = info + 40;
        if (infoSize == 40) {
            // Moves the table start past three or four masks of 4 bytes. The fourth is skipped,
            // not read, as the picture keeps no alpha.
            tableStart += layout.compression == AlphaBitFields ? 16 : 12;
            if (!b.has(at, tableStart - at))
                Refuse();
        }
        for (quint32 &mask : masks) {
            mask = b.u32(at);
            at += 4;
        }
    } else if (bits == 16) {
        // The default 16-bit layout has 5 bits per channel, with the top bit unused. Depths below
        // 16 and 24 leave the masks at 0, which FromMask accepts as absent channels.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    const auto red = Channel::FromMask(masks[0]), green = Channel::FromMask(masks[1]),
               blue = Channel::FromMask(masks[2]);
    if (!red || !green || !blue)
        Refuse();
    layout.red = *red, layout.green = *green, layout.blue = *blue;

    qint64 tableEnd = tableStart;
    if (bits <= 8) {
        const qint64 full = qint64(1) << bits;
        // A count of 0 stands for the full table. At 4 bits, 0 gives 16 entries, 5 gives 5, and 17
        // is refused.
        const qint64 count = coloursUsed == 0 ? full : coloursUsed;
        if (count > full)
            Refuse();
        const int entry = core ? 3 : 4;
        if (!b.has(tableStart, count * entry))
            Refuse();
        for (qint64 i = 0; i < count; ++i) {
            const uchar *c = b.data + tableStart + i * entry;
            // Entries are stored as blue, green, red; the fourth byte, where there is one, is
            // ignored.
            layout.palette.append(qRgb(c[2], c[1], c[0]));
        }
        tableEnd = tableStart + count * entry;
    }

    // The pixels lie after the headers and the palette, inside the file.
    if (offset < tableEnd || offset > b.size)
        Refuse();
    layout.pixels = offset;
    layout.pixelEnd = b.size;
    // The stated size bounds run-length data only. Plain rows have a computable length, which
    // DecodeRows checks for itself.
    if (rle && imageSize != 0) {
        if (!b.has(offset, imageSize))
            Refuse();
        layout.pixelEnd = offset + imageSize;
    }
    return layout;
}

QImage Allocate(const Layout &layout)
{
    QImage picture(int(layout.width), int(layout.height), QImage::Format_RGB32);
    // QImage reports a failed allocation as a null picture, which must be caught before scan lines
    // are written.
    if (picture.isNull())
        throw PictureTooBig();
    return picture;
}

QRgb Indexed(const Layout &layout, quint32 index)
{
    // Needed because the palette can be short: with 5 colours at 4 bits, a pixel may still name
    // colour 9.
    if (index >= quint32(layout.palette.size()))
        Refuse();
    return layout.palette[index];
}

QImage DecodeRows(const FileBytes &b, const Layout &layout)
{
    const qint64 w = layout.width, h = layout.height, bits = layout.bits;
    // Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits use 15 bytes and take a
    // stride of 16; the last row needs just the 15.
    const qint64 stride = (w * bits + 31) / 32 * 4;
    // The last row may go without its padding.
    if (!b.has(layout.pixels, stride * (h - 1) + (w * bits + 7) / 8))
        Refuse();
    QImage picture = Allocate(layout);
    for (qint64 row = 0; row < h; ++row) {
        const uchar *in = b.data + layout.pixels + row * stride;
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(int(layout.topDown ? row : h - 1 - row)));
        for (qint64 x = 0; x < w; ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel sits in the highest bit: x = 9 reads bit 6 of the second
                // byte.
                out[x] = Indexed(layout, (in[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                out[x] = Indexed(layout, (in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15);
                break;
            case 8:
                out[x] = Indexed(layout, in[x]);
                break;
            case 24:
                out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            default: {
                // Only 16 and 32 bits get here. Joining single bytes gives the file's
                // little-endian value on every host and needs no alignment.
                const uchar *p = in + x * (bits / 8);
                const quint32 pixel = bits == 16 ? quint32(p[0]) | quint32(p[1]) << 8
                                                 : quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16
                                                       | quint32(p[3]) << 24;
                out[x] = qRgb(layout.red.of(pixel), layout.green.of(pixel), layout.blue.of(pixel));
            }
            }
        }
    }
    return picture;
}

// Run-length data: pairs of a count and a colour, or an escape (0 and then
// 0 end of line, 1 end of picture, 2 a jump right and up, 3 or more that
// many literal pixels padded to an even number of bytes). Rows go bottom-up.
QImage DecodeRunLength(const FileBytes &b, const Layout &layout)
{
    const qint64 w = layout.width, h = layout.height;
    const bool four = layout.compression == Rle4;
    QImage picture = Allocate(layout);
    // Pixels that jumps, early line ends or an early end mark leave out keep this colour. The
    // palette has at least one entry, so index 0 exists.
    picture.fill(layout.palette[0]);
    qint64 x = 0, row = 0, at = layout.pixels;
    const qint64 end = layout.pixelEnd;
    // Checks the colour but not the position, so callers must first make sure that the whole run
    // fits in the row.
    const auto put = [&](quint32 index) {
        reinterpret_cast<QRgb *>(picture.scanLine(int(h - 1 - row)))[x++] = Indexed(layout, index);
    };
    // The data may stop without its end mark once every row is done.
    const auto complete = [&] { return row >= h || (row == h - 1 && x == w); };
    while (true) {
        if (end - at < 2) {
            if (complete())
                break;
            Refuse();
        }
        const int first = b.data[at], second = b.data[at + 1];
        at += 2;
        if (first > 0) {
            if (row >= h || x + first > w)
                Refuse();
            // In 4-bit data the two halves of the byte alternate: a count of 5 with 0x3A gives 3,
            // 10, 3, 10, 3.
            for (int i = 0; i < first; ++i)
                put(four ? (i % 2 == 0 ? second >> 4 : second & 15) : quint32(second));
        } else if (second == 0) {
            // The row may reach h after the last line. From then on pixels and jumps are refused,
            // while an end mark or the end of the data is accepted.
            x = 0;
            ++row;
        } else if (second == 1) {
            break;
        } else if (second == 2) {
            if (end - at < 2)
                Refuse();
            const int right = b.data[at], up = b.data[at + 1];
            at += 2;
            // A jump may stop at the right edge, x = w, but must land on an existing row.
            if (row >= h || x + right > w || row + up >= h)
                Refuse();
            x += right;
            row += up;
        } else {
            const qint64 count = second;
            const qint64 bytes = four ? (count + 1) / 2 : count;
            if (row >= h || x + count > w || end - at < bytes)
                Refuse();
            for (qint64 i = 0; i < count; ++i)
                put(four ? (b.data[at + i / 2] >> (i % 2 == 0 ? 4 : 0)) & 15 : b.data[at + i]);
            // Skips the padding: five 4-bit pixels take 3 bytes and advance by 4. If the final
            // padding byte is missing, this passes the end by one, and the signed end - at then
            // counts as no data left.
            at += (bytes + 1) / 2 * 2;
        }
    }
    return picture;
}

} // namespace

QImage DecodeBitmap(const QByteArray &bytes)
{
    const FileBytes b(bytes);
    const Layout layout = ReadLayout(b);
    if (layout.compression == Rle8 || layout.compression == Rle4)
        return DecodeRunLength(b, layout);
    return DecodeRows(b, layout);
}

std::optional<QSize> BitmapSize(const QByteArray &head)
{
    const FileBytes b(head);
    // 26 bytes reach past width and height in both header forms. Depth, compression and the size
    // limit are not looked at, so a result does not promise that DecodeBitmap will succeed.
    if (!b.has(0, FileHeaderSize + 12) || b.data[0] != 'B' || b.data[1] != 'M')
        return std::nullopt;
    qint64 width = 0, height = 0;
    if (b.u32(FileHeaderSize) == 12) {
        width = b.u16(FileHeaderSize + 4);
        height = b.u16(FileHeaderSize + 6);
    } else {
        width = b.i32(FileHeaderSize + 4);
        height = std::abs(b.i32(FileHeaderSize + 8));
    }
    // A negative width comes out as 0 instead of being refused.
    const auto clamp = [](qint64 v) { return int(std::clamp<qint64>(v, 0, INT_MAX)); };
    return QSize(clamp(width), clamp(height));
}
