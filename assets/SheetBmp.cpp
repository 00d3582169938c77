// The built-in tile sheet, encoded as the 4-bit Windows bitmap the program
// carries.
#include "assets/Assets.h"
#include "assets/PixelMap.h"
#include "assets/SheetPalette.h"

#include <QtEndian>

#include <array>

namespace {

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// File header, 40-byte info header, the 16 palette entries (blue, green, red,
// 0) and the pixels, two to a byte, left pixel in the high half, rows
// bottom-up and each padded to a multiple of four bytes.
QByteArray encode4BitBmp(const PixelMap &map)
{
    constexpr quint32 HeadersSize = 14 + 40;
    constexpr quint32 PaletteSize = 4 * SheetPalette.size();
    constexpr quint32 PixelsPerMetre = 3780; // 96 dots per inch
    const int rowBytes = ((map.width + 1) / 2 + 3) / 4 * 4;
    const quint32 pixelBytes = static_cast<quint32>(rowBytes * map.height);
    const quint32 pixelOffset = HeadersSize + PaletteSize;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(pixelOffset + pixelBytes));
    out.append("BM", 2);
    put32(out, pixelOffset + pixelBytes);
    put32(out, 0); // reserved
    put32(out, pixelOffset);

    put32(out, 40);
    put32(out, static_cast<quint32>(map.width));
    put32(out, static_cast<quint32>(map.height)); // positive: rows stored bottom-up
    put16(out, 1);                                 // planes
    put16(out, 4);                                 // bits per pixel
    put32(out, 0);                                 // uncompressed
    put32(out, pixelBytes);
    put32(out, PixelsPerMetre);
    put32(out, PixelsPerMetre);
    put32(out, SheetPalette.size()); // colours used
    put32(out, 0);                   // all of them important

    for (const QRgb colour : SheetPalette) {
        out.append(static_cast<char>(qBlue(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qRed(colour)));
        out.append('\0');
    }

    // The build admits only colours into the sheet's map; were anything else
    // there, it would show black. The table spares a search per pixel.
    std::array<uchar, 256> indexOf{};
    for (int ch = 0; ch < 256; ++ch)
        indexOf[ch] = static_cast<uchar>(qMax(0, PaletteIndexOf(static_cast<char>(ch))));
    const qsizetype pixelsAt = out.size();
    out.resize(pixelsAt + pixelBytes, '\0');
    auto *pixels = reinterpret_cast<uchar *>(out.data()) + pixelsAt;
    for (int y = map.height - 1; y >= 0; --y, pixels += rowBytes) {
        const auto *line = reinterpret_cast<const uchar *>(map.rows[y]);
        for (int x = 0; x < map.width; ++x)
            pixels[x / 2] |= x % 2 == 0 ? indexOf[line[x]] << 4 : indexOf[line[x]];
    }
    return out;
}

} // namespace

QByteArray BuiltInTileSheetBmp()
{
    static const QByteArray bmp = encode4BitBmp(TileSheetMap);
    return bmp;
}
