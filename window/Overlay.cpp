#include "window/Overlay.h"

#include "platform/Drawing.h"
#include "track/TileSheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Typed field values are read unlimited, so a position can be any 32-bit
// number. Pixel edges are worked out in 64 bits and then brought into a
// span a little wider than the picture, which changes nothing that is
// drawn: a rectangle edge or a label far outside stays outside.
constexpr int64_t FarOutside = 4096;

int PixelEdge(int64_t cellPosition, int64_t offset)
{
    return int(std::clamp<int64_t>(cellPosition * TileSize + offset, -FarOutside, FarOutside));
}

void EnsurePicture(QImage &picture, int width, int height)
{
    if (picture.width() != width || picture.height() != height || picture.format() != QImage::Format_RGB32)
        picture = QImage(width, height, QImage::Format_RGB32);
}

// The union of two changed areas, where either may be empty.
QRect Unite(const QRect &a, const QRect &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a | b;
}

QRect DrawLabelledBox(QImage &overlay, int left, int top, int right, int bottom, const QString &label,
                      const QFont &font, QRgb fill, QRgb text, int labelX, int labelY)
{
    const QRect box = DrawRectangle(overlay, left, top, right, bottom, BoxOutline, fill);
    return Unite(box, DrawText(overlay, labelX, labelY, label, font, text, fill));
}

} // namespace

QPoint NeedleEnd(int32_t heading)
{
    const double angle = heading * std::numbers::pi / 128.0;
    return {NeedleStart.x() + int(std::lround(NeedleLength * std::sin(angle))),
            NeedleStart.y() + int(std::lround(NeedleLength * std::cos(angle)))};
}

void DrawHeadingDial(QImage &dial, int32_t heading)
{
    EnsurePicture(dial, DialSize, DialSize);
    FillRect(dial, 0, 0, DialSize, DialSize, OverlayWhite);
    DrawEllipse(dial, 0, 0, DialSize, DialSize, OverlayBlack, OverlayWhite);
    const QPoint end = NeedleEnd(heading);
    DrawLine(dial, NeedleStart.x(), NeedleStart.y(), end.x(), end.y(), OverlayBlack);
}

QFont LabelFont(const QFont &windowFont)
{
    QFont font = windowFont;
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QRect DrawElementOverlay(QImage &overlay, const TrackNumbers &numbers, const QFont &windowFont)
{
    const QFont font = LabelFont(windowFont);
    EnsurePicture(overlay, MapPictureWidth, MapPictureHeight);
    FillRect(overlay, 0, 0, MapPictureWidth, MapPictureHeight, OverlayWhite);

    QRect drawn;
    for (int k = 1; k <= 4; ++k) {
        const int64_t xmin = numbers[CheckpointXMinIndex(k)], xmax = numbers[CheckpointXMaxIndex(k)];
        const int64_t ymin = numbers[CheckpointYMinIndex(k)], ymax = numbers[CheckpointYMaxIndex(k)];
        // The right edge carries + 7 and the bottom edge does not.
        drawn = Unite(drawn, DrawLabelledBox(overlay, PixelEdge(xmin, 0), PixelEdge(ymin, 0), PixelEdge(xmax, 7),
                                             PixelEdge(ymax, 0), QStringLiteral("k%1").arg(k), font,
                                             CheckpointFill, CheckpointText, PixelEdge(xmin, 1),
                                             PixelEdge(ymin, 1)));
    }
    for (int c = 1; c <= 8; ++c) {
        const int64_t x = numbers[CarXIndex(c)], y = numbers[CarYIndex(c)];
        // 15 x 15 pixels: one short of the two cells on the right and below.
        drawn = Unite(drawn, DrawLabelledBox(overlay, PixelEdge(x, 0), PixelEdge(y, 0), PixelEdge(x, 15),
                                             PixelEdge(y, 15), QStringLiteral("c%1").arg(c), font, CarFill,
                                             CarText, PixelEdge(x, 1), PixelEdge(y, 1)));
    }
    return drawn;
}

void DrawOverlayOnto(QImage &picture, const QImage &overlay)
{
    const QRect area = picture.rect() & overlay.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = overlay.pixel(x, y);
            if ((pixel & 0xffffff) != (OverlayWhite & 0xffffff))
                picture.setPixel(x, y, pixel | 0xff000000);
        }
}
