/*
 * Holds the selection, the floating block and the vacated cells, and paints them over the map.
 * Each setter marks the old area for repaint, stores the new value, then marks the new area;
 * paintEvent only reads this state. Cells become view pixels through the zoom, held by reference,
 * so it must outlive this widget.
 */
#include "window/MapMarks.h"

#include "window/CellBlock.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The frame inside `r`: dashes along its four sides, FrameWidth deep.
void DrawFrame(QPainter &painter, const QRect &r)
{
    constexpr int w = MapMarks::FrameWidth, dash = MapMarks::DashLength;
    const QColor colours[2] = {QColor::fromRgb(MapMarks::FrameColour), QColor::fromRgb(MapMarks::FrameOtherColour)};
    // Along the top and bottom edges, then down the sides between them.
    for (int x = r.left(); x <= r.right(); x += dash) {
        // r.right() is the last pixel inside, hence the + 1: a side of 10 pixels gets dashes of 4,
        // 4 and 2.
        const int length = std::min(dash, r.right() + 1 - x);
        const QColor &colour = colours[((x - r.left()) / dash) % 2];
        painter.fillRect(x, r.top(), length, std::min(w, r.height()), colour);
        painter.fillRect(x, std::max(r.top(), r.bottom() + 1 - w), length, std::min(w, r.height()), colour);
    }
    for (int y = r.top(); y <= r.bottom(); y += dash) {
        const int length = std::min(dash, r.bottom() + 1 - y);
        const QColor &colour = colours[((y - r.top()) / dash) % 2];
        painter.fillRect(r.left(), y, std::min(w, r.width()), length, colour);
        painter.fillRect(std::max(r.left(), r.right() + 1 - w), y, std::min(w, r.width()), length, colour);
    }
}

} // namespace

MapMarks::MapMarks(const MapZoom &zoom, QWidget *parent)
    : QWidget(parent), m_zoom(zoom)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

QRect MapMarks::shown(const QRect &cells) const
{
    return m_zoom.viewRect(CellPixels(cells));
}

void MapMarks::updateCells(const QRect &cells)
{
    if (!cells.isEmpty())
        update(shown(cells) & rect());
}

void MapMarks::setSelection(const QRect &cells)
{
    if (cells == m_selection)
        return;
    // Both areas are needed: the first update wipes the old frame, the second draws the new one.
    updateCells(m_selection);
    m_selection = cells;
    updateCells(m_selection);
}

void MapMarks::setFloating(const QRect &cells, const QImage &picture)
{
    updateCells(m_floating);
    // Unlike the vacated cells, the block is stored unclipped, since paintEvent needs its true
    // corner to find the right part of the picture.
    m_floating = picture.isNull() ? QRect() : cells;
    m_picture = picture;
    updateCells(m_floating);
}

void MapMarks::setVacated(const QRect &cells, const QImage &blank)
{
    updateCells(m_vacated);
    m_vacated = cells & MapCells();
    m_blank = blank;
    updateCells(m_vacated);
}

void MapMarks::paintEvent(QPaintEvent *)
{
    if (m_selection.isEmpty() && m_floating.isEmpty() && m_vacated.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int zoom = m_zoom.zoom();
    // Painted before the floating block, so the block covers the blanks where the two overlap.
    if (!m_vacated.isEmpty() && !m_blank.isNull()) {
        const QImage tile = m_blank.scaled(m_blank.size() * zoom);
        for (int row = m_vacated.top(); row <= m_vacated.bottom(); ++row)
            for (int column = m_vacated.left(); column <= m_vacated.right(); ++column)
                painter.drawImage(shown(QRect(column, row, 1, 1)).topLeft(), tile);
    }
    if (!m_floating.isEmpty()) {
        // Only the part over the map: cells off it are dropped when placed.
        const QRect on = m_floating & MapCells();
        if (!on.isEmpty()) {
            // Picture pixels count from the block's own corner: with the block at column -2, map
            // column 0 is drawn from picture x = 16.
            const QRect source = CellPixels(on.translated(-m_floating.topLeft()));
            painter.drawImage(shown(on), m_picture, source);
        }
    }
    // A floating block takes the frame over from the selection.
    const QRect framed = m_floating.isEmpty() ? m_selection : m_floating & MapCells();
    if (!framed.isEmpty())
        DrawFrame(painter, shown(framed));
}
