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
    const int pixelOffset = static_cast<int>(At32(bmp, 10));
    const int headerSize = static_cast<int>(At32(bmp, 14));
    const int width = static_cast<int>(At32(bmp, 18));
    const int height = static_cast<int>(At32(bmp, 22));
    const int rowBytes = ((width + 1) / 2 + 3) / 4 * 4;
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
