/*
 * Converts between view and map pixels from one zoom and one offset. Zooming and scrolling both
 * pass their new offset through limited(), which reads m_zoom, so zoomAbout sets the zoom first.
 * When nothing would change, they return false.
 */
#include "window/MapZoom.h"

#include <algorithm>
#include <cmath>

MapZoom::MapZoom(QSize map)
    : m_map(map)
{
}

QPoint MapZoom::limited(QPoint offset) const
{
    // The view is as large as the map at zoom 1: the magnified map is
    // (zoom - 1) map sizes larger than the view.
    return {std::clamp(offset.x(), 0, m_map.width() * (m_zoom - 1)),
            std::clamp(offset.y(), 0, m_map.height() * (m_zoom - 1))};
}

bool MapZoom::zoomAbout(int zoom, QPointF at)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == m_zoom)
        return false;
    // The map point under `at`, in map pixels, stays under it.
    const double mapX = (at.x() + m_offset.x()) / m_zoom;
    const double mapY = (at.y() + m_offset.y()) / m_zoom;
    m_zoom = zoom;
    // From zoom 1 to 2 at x = 100, the offset becomes 100 * 2 - 100 = 100, unless an edge limits
    // it.
    m_offset = limited({int(std::lround(mapX * zoom - at.x())), int(std::lround(mapY * zoom - at.y()))});
    return true;
}

bool MapZoom::step(int steps)
{
    return zoomAbout(m_zoom + steps, QPointF(m_map.width() / 2.0, m_map.height() / 2.0));
}

bool MapZoom::actualSize()
{
    return zoomAbout(MinZoom, QPointF(m_map.width() / 2.0, m_map.height() / 2.0));
}

bool MapZoom::scrollBy(QPoint delta)
{
    const QPoint offset = limited(m_offset + delta);
    if (offset == m_offset)
        return false;
    m_offset = offset;
    return true;
}

QPoint MapZoom::mapPixelAt(QPointF at) const
{
    // Floored, as truncation would pull positions before the map onto pixel 0: at zoom 4 and
    // offset 0, -1 gives -1.
    return {int(std::floor((std::floor(at.x()) + m_offset.x()) / m_zoom)),
            int(std::floor((std::floor(at.y()) + m_offset.y()) / m_zoom))};
}

QRect MapZoom::viewRect(const QRect &mapPixels) const
{
    return {mapPixels.x() * m_zoom - m_offset.x(), mapPixels.y() * m_zoom - m_offset.y(),
            mapPixels.width() * m_zoom, mapPixels.height() * m_zoom};
}

QRect MapZoom::shownPixels() const
{
    const QPoint first = mapPixelAt(QPointF(0, 0));
    const QPoint last = mapPixelAt(QPointF(m_map.width() - 1, m_map.height() - 1));
    return QRect(first, last);
}
