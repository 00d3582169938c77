// Kept apart from the tile drawing, so that code drawing tiles from a sheet
// of its own does not need the built-in pictures.
#include "track/TileSheet.h"

#include "assets/Assets.h"

#include <QtEndian>

namespace {

quint32 At32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

QImage LoadBuiltInTileSheet()
{
    // The carried 4-bit bitmap is read here rather than through the image
    // reader, which would first load every image format plugin to ask them:
    // that cost the start of the editor more than the rest of the sheet.
    const QByteArray bmp = BuiltInTileSheetBmp();
    // The build writes the picture; one cut or bent on the way must not be
    // read past its end.
    constexpr int FileAndInfoHeaders = 14 + 40;
    if (bmp.isNull() || bmp.size() < FileAndInfoHeaders)
        qFatal("the built-in tile sheet holds %d bytes, no bitmap", int(bmp.size()));
    const int pixelOffset = static_cast<int>(At32(bmp, 10));
    const int headerSize = static_cast<int>(At32(bmp, 14));
    const int width = static_cast<int>(At32(bmp, 18));
    const int height = static_cast<int>(At32(bmp, 22));
    const int rowBytes = ((width + 1) / 2 + 3) / 4 * 4;
    const qint64 paletteEnd = 14 + qint64(headerSize) + 4 * 16;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || headerSize < 40 || paletteEnd > bmp.size()
        || pixelOffset < paletteEnd || qint64(pixelOffset) + qint64(height) * rowBytes > bmp.size())
        qFatal("the built-in tile sheet is no 4-bit bitmap of its size");
    QRgb palette[16];
    for (int i = 0; i < 16; ++i) {
        const auto *entry = reinterpret_cast<const uchar *>(bmp.constData()) + 14 + headerSize + 4 * i;
        palette[i] = qRgb(entry[2], entry[1], entry[0]);
    }

    QImage sheet(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, two pixels to a byte, left one high.
        const auto *row = reinterpret_cast<const uchar *>(bmp.constData()) + pixelOffset + (height - 1 - y) * rowBytes;
        auto *out = reinterpret_cast<QRgb *>(sheet.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = palette[x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0f];
    }
    return sheet;
}
