// The line and the ellipse of the drawing functions.
#include "platform/Drawing.h"

#include "platform/PixelRows.h"

#include <cmath>
#include <cstdlib>

using namespace PixelRows;

namespace {

// Grows `bounds` to hold the pixel (x, y).
void Include(QRect &bounds, int x, int y)
{
    bounds = bounds.isNull() ? QRect(x, y, 1, 1) : bounds.united(QRect(x, y, 1, 1));
}

} // namespace

QRect DrawLine(QImage &image, int x0, int y0, int x1, int y1, QRgb colour)
{
    // Step i of n along the major axis moves the minor axis by i * m / n,
    // rounded to the nearest with halves down: Bresenham's pixels, in closed
    // form so that only the steps inside the picture are visited.
    const int64_t dx = int64_t(x1) - x0;
    const int64_t dy = int64_t(y1) - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t m = xMajor ? std::llabs(dy) : std::llabs(dx);
    if (n == 0)
        return QRect();
    const int64_t majorStart = xMajor ? x0 : y0;
    const int64_t minorStart = xMajor ? y0 : x0;
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t majorSize = xMajor ? image.width() : image.height();
    const int64_t minorSize = xMajor ? image.height() : image.width();

    // The steps whose major coordinate lies inside the picture.
    int64_t first = majorStep > 0 ? -majorStart : majorStart - (majorSize - 1);
    int64_t last = majorStep > 0 ? majorSize - 1 - majorStart : majorStart;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, n - 1);

    QRect bounds;
    for (int64_t i = first; i <= last; ++i) {
        const int64_t major = majorStart + majorStep * i;
        const int64_t minor = minorStart + minorStep * ((2 * i * m + n - 1) / (2 * n));
        if (minor < 0 || minor >= minorSize)
            continue;
        const int x = int(xMajor ? major : minor);
        const int y = int(xMajor ? minor : major);
        SetPixel(image, x, y, colour);
        Include(bounds, x, y);
    }
    return bounds;
}

namespace {

// The rows of the ellipse inscribed in a box. Offsets from the centre are
// counted in half pixels, so that a box of even size has its centre on a
// pixel edge and every pixel centre lies at a whole offset.
class EllipseRows {
public:
    explicit EllipseRows(const Box &box)
        : m_box(box), m_width(box.right - box.left), m_height(box.bottom - box.top)
    {
    }

    // The first and last pixel of row y (inside the box); left > right for a
    // row outside it.
    std::pair<int64_t, int64_t> span(int64_t y) const
    {
        if (y < m_box.top || y >= m_box.bottom)
            return {1, 0};
        const int64_t halfX = halfSpan(std::llabs(2 * y + 1 - (m_box.top + m_box.bottom)));
        const int64_t centre2 = m_box.left + m_box.right - 1;
        return {(centre2 - halfX) / 2, (centre2 + halfX) / 2};
    }

private:
    // The largest horizontal offset inside the ellipse at vertical offset
    // `offsetY` (both in half pixels). The ellipse is the one touching the
    // box's edges; the middle row or rows always reach the left and right
    // edges and every row keeps the middle pixel or pixels, so that the
    // outermost pixels lie on the box's border even for thin ellipses.
    int64_t halfSpan(int64_t offsetY) const
    {
        const int64_t widest = m_width - 1;
        const int64_t narrowest = widest % 2;
        if (offsetY <= 1)
            return widest;
        using Real = long double;
        const Real w = Real(m_width), h = Real(m_height), oy = Real(offsetY);
        const Real limit = w * w * (h * h - oy * oy);
        const auto inside = [&](int64_t x) { return Real(x) * Real(x) * h * h <= limit; };
        int64_t x = int64_t(std::floor(w * std::sqrt(std::max<Real>(0, 1 - (oy / h) * (oy / h)))));
        x = std::min(x, widest);
        if ((x - narrowest) % 2 != 0)
            --x;
        while (x > narrowest && !inside(x))
            x -= 2;
        while (x + 2 <= widest && inside(x + 2))
            x += 2;
        return std::max(x, narrowest);
    }

    Box m_box;
    int64_t m_width;
    int64_t m_height;
};

// Fills the pixels first .. last of row y, clipped to the picture.
void FillClipped(QImage &image, int y, int64_t first, int64_t last, QRgb colour, QRect &bounds)
{
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, image.width() - 1);
    if (first > last)
        return;
    FillSpan(image, y, int(first), int(last) + 1, colour);
    bounds = bounds.united(QRect(int(first), y, int(last - first + 1), 1));
}

} // namespace

QRect DrawEllipse(QImage &image, int left, int top, int right, int bottom, QRgb pen, QRgb brush)
{
    const Box box = Ordered(left, top, right, bottom);
    const QRect visible = Clipped(box, image);
    if (visible.isEmpty())
        return QRect();
    const EllipseRows rows(box);
    QRect bounds;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const auto [l, r] = rows.span(y);
        if (y == box.top || y == box.bottom - 1) {
            FillClipped(image, y, l, r, pen, bounds);
            continue;
        }
        // The outline is every pixel of the ellipse with a neighbour outside
        // it: the row's ends, and what reaches past the rows above and below.
        const auto [aboveL, aboveR] = rows.span(y - 1);
        const auto [belowL, belowR] = rows.span(y + 1);
        const int64_t leftEnd = std::max(l, std::max(aboveL, belowL) - 1);
        const int64_t rightStart = std::min(r, std::min(aboveR, belowR) + 1);
        FillClipped(image, y, l, leftEnd, pen, bounds);
        FillClipped(image, y, leftEnd + 1, rightStart - 1, brush, bounds);
        FillClipped(image, y, std::max(rightStart, leftEnd + 1), r, pen, bounds);
    }
    return bounds;
}
