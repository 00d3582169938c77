/*
 * Fills, outlines, copies and letters rectangles in a QImage. Each function cuts its 64-bit box to
 * the picture first, touches only what is left and returns that area. A box excludes its right and
 * bottom edges, while a QRect's right() and bottom() are its last pixels, hence the + 1 when an
 * area becomes a span or box again.
 */
#include "platform/Drawing.h"

#include "platform/PixelRows.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>

using namespace PixelRows;

QRect FillRect(QImage &image, int left, int top, int right, int bottom, QRgb colour)
{
    const QRect area = Clipped(Ordered(left, top, right, bottom), image);
    for (int y = area.top(); y <= area.bottom(); ++y)
        FillSpan(image, y, area.left(), area.right() + 1, colour);
    return area;
}

QRect DrawRectangle(QImage &image, int left, int top, int right, int bottom, QRgb pen, QRgb brush)
{
    const Box box = Ordered(left, top, right, bottom);
    const QRect area = Clipped(box, image);
    if (area.isEmpty())
        return area;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Compared with the unclipped box, so an edge outside the picture is not redrawn at the
        // picture's border: with top -3 and bottom 4, rows 0 to 2 are interior and only row 3 is
        // outline.
        if (y == box.top || y == box.bottom - 1) {
            FillSpan(image, y, area.left(), area.right() + 1, pen);
            continue;
        }
        FillSpan(image, y, area.left(), area.right() + 1, brush);
        // Likewise, a side gets the pen only if clipping left it in place; with left -2, column 0
        // keeps the brush.
        if (box.left == area.left())
            SetPixel(image, area.left(), y, pen);
        if (box.right - 1 == area.right())
            SetPixel(image, area.right(), y, pen);
    }
    return area;
}

QRect CopyRect(QImage &dest, int dx, int dy, const QImage &source, int sl, int st, int sr, int sb)
{
    // A shallow copy, so that copying within one picture reads the pixels as
    // they were before the copy (writing to dest then detaches it).
    const QImage src = source;
    const Box from = Ordered(sl, st, sr, sb);
    const QRect inSource = Clipped(from, src);
    if (inSource.isEmpty())
        return QRect();
    // Where the visible source lands, then what of that lies in dest.
    const int64_t shiftX = int64_t(dx) - from.left;
    const int64_t shiftY = int64_t(dy) - from.top;
    // The shift uses the unclipped corner, so pixels keep their place: with sl = -3 and dx = 10 it
    // is 13, and source column 0 lands at 13, not 10.
    const Box to{inSource.left() + shiftX, inSource.top() + shiftY,
                 inSource.right() + 1 + shiftX, inSource.bottom() + 1 + shiftY};
    const QRect area = Clipped(to, dest);
    if (area.isEmpty())
        return area;

    // Undoing the shift skips what the destination cut off: with a shift of -4, column 0 reads
    // source column 4.
    const int srcX = int(area.left() - shiftX);
    const int srcY = int(area.top() - shiftY);
    // Rows are copied as they are between equal formats and from RGB32 (whose
    // pixels are opaque in every 32-bit format); ARGB into RGB32 is made
    // opaque. Anything else goes pixel by pixel through QImage.
    const QImage::Format inFormat = src.format();
    const QImage::Format outFormat = dest.format();
    const bool forceOpaque = outFormat == QImage::Format_RGB32 && inFormat == QImage::Format_ARGB32;
    const bool direct = IsDirect(dest) && IsDirect(src)
        && (inFormat == outFormat || inFormat == QImage::Format_RGB32 || forceOpaque);
    for (int row = 0; row < area.height(); ++row) {
        const int y = area.top() + row;
        if (direct) {
            // scanLine detaches dest if it still shares its pixels with src, which keeps the old
            // ones.
            QRgb *out = reinterpret_cast<QRgb *>(dest.scanLine(y)) + area.left();
            const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(srcY + row)) + srcX;
            if (forceOpaque) {
                for (int i = 0; i < area.width(); ++i)
                    out[i] = Opaque(in[i]);
            } else {
                std::memcpy(out, in, size_t(area.width()) * sizeof(QRgb));
            }
            continue;
        }
        for (int i = 0; i < area.width(); ++i)
            dest.setPixelColor(area.left() + i, y, src.pixelColor(srcX + i, srcY + row));
    }
    return area;
}

QRect DrawText(QImage &image, int x, int y, const QString &text, const QFont &font, QRgb textColour, QRgb background)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    const int64_t right = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + metrics.height();
    const QRect area = Clipped(Box{x, y, right, bottom}, image);
    if (area.isEmpty())
        return area;
    FillRect(image, area.left(), area.top(), area.right() + 1, area.bottom() + 1, background);
    QPainter painter(&image);
    // Glyphs can reach past their advance width; the clip keeps them inside the returned area.
    painter.setClipRect(area);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(textColour));
    // drawText takes the baseline, not the top, so the ascent is added to y.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    return area;
}
