#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdint>

// Raw pixel writes for the drawing functions: 32-bit pictures are written
// through their scanlines, any other format pixel by pixel through QImage.
// Coordinates must already be clipped to the picture.
namespace PixelRows {

inline bool IsDirect(const QImage &image) noexcept
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// The value stored for an opaque colour: alpha is forced to 255, which is
// also what RGB32 keeps in its unused byte.
inline QRgb Opaque(QRgb colour) noexcept
{
    return colour | 0xff000000u;
}

// Fills the pixels x0 .. x1 - 1 of row y.
inline void FillSpan(QImage &image, int y, int x0, int x1, QRgb colour)
{
    if (x0 >= x1)
        return;
    if (IsDirect(image)) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const QRgb value = Opaque(colour);
        for (int x = x0; x < x1; ++x)
            row[x] = value;
        return;
    }
    const QColor c = QColor::fromRgb(colour);
    for (int x = x0; x < x1; ++x)
        image.setPixelColor(x, y, c);
}

inline void SetPixel(QImage &image, int x, int y, QRgb colour)
{
    FillSpan(image, y, x, x + 1, colour);
}

// A rectangle (left, top, right, bottom), right and bottom excluded, held
// wide so that corners anywhere in the int range cannot overflow.
struct Box {
    int64_t left, top, right, bottom;

    bool isEmpty() const noexcept { return left >= right || top >= bottom; }
};

// The rectangle with its corners put in order.
inline Box Ordered(int left, int top, int right, int bottom) noexcept
{
    return Box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The part of the box inside the picture (an empty QRect when none is).
inline QRect Clipped(const Box &box, const QImage &image) noexcept
{
    const int64_t l = std::max<int64_t>(box.left, 0);
    const int64_t t = std::max<int64_t>(box.top, 0);
    const int64_t r = std::min<int64_t>(box.right, image.width());
    const int64_t b = std::min<int64_t>(box.bottom, image.height());
    if (l >= r || t >= b)
        return QRect();
    return QRect(int(l), int(t), int(r - l), int(b - t));
}

} // namespace PixelRows
