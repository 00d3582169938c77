/*
 * Turns true-colour pictures into the calculator's black and white, pixel by pixel through
 * CalculatorColour. CalculatorSheet converts a whole sheet; DrawCalculatorView redraws part of a
 * map picture and asks the map which cells have tiles; CalculatorViewOf runs it over the whole
 * picture.
 */
#include "track/CalculatorView.h"

#include "track/TileSheet.h"

#include <algorithm>

namespace {

// These two formats store a pixel as one 32-bit QRgb, which is what the casts of the scan lines
// below rely on; other formats are converted first.
bool IsTrueColour(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

} // namespace

QImage CalculatorSheet(const QImage &sheet)
{
    if (sheet.isNull())
        return {};
    const QImage rgb = IsTrueColour(sheet) ? sheet : sheet.convertToFormat(QImage::Format_RGB32);
    QImage view(rgb.size(), QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(view.scanLine(y));
        std::transform(in, in + rgb.width(), out, CalculatorColour);
    }
    return view;
}

QRect DrawCalculatorView(QImage &view, const QImage &picture, const TrackMap &map, const QRect &area)
{
    // Clipping to both pictures keeps every row and column used below inside their scan lines.
    const QRect drawn = area & picture.rect() & view.rect();
    if (drawn.isEmpty())
        return {};
    const QImage rgb = IsTrueColour(picture) ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (view.format() != QImage::Format_RGB32)
        view.convertTo(QImage::Format_RGB32);
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(view.scanLine(y));
        // A cell's part of the row at a time: its code says whether it has a tile.
        for (int left = drawn.left(); left <= drawn.right();) {
            const int column = left / TileSize;
            // The run ends at the cell's last pixel or the area's, whichever comes first. Were
            // TileSize 8, an area starting at x = 13 would give column 1 and a run of 13 to 15,
            // the next one starting at 16.
            const int right = std::min(drawn.right(), column * TileSize + TileSize - 1);
            const std::optional<int32_t> code = map.read(column, y / TileSize);
            // A position for which the map returns no code is treated like a tile, so its pixels
            // go through the black and white rule too.
            const bool hasTile = !code || HasTile(*code);
            if (hasTile)
                std::transform(in + left, in + right + 1, out + left, CalculatorColour);
            else
                std::copy(in + left, in + right + 1, out + left);
            left = right + 1;
        }
    }
    return drawn;
}

QImage CalculatorViewOf(const QImage &picture, const TrackMap &map)
{
    QImage view(picture.size(), QImage::Format_RGB32);
    view.fill(CalculatorBlank);
    DrawCalculatorView(view, picture, map, picture.rect());
    return view;
}
