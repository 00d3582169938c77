#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// The map view's zoom and scroll: the map shown at 1 to 4 screen pixels a
// map pixel, in a view of fixed size, from an offset (the screen pixel of the
// magnified map at the view's top-left corner). The view never shows past
// the map's edges, so at zoom 1 it shows the whole map, unscrolled. It knows
// nothing of cells or tools: the controls that show the map take its zoom
// and offset, and turn the pointer into map pixels themselves.
class MapZoom {
public:
    static constexpr int MinZoom = 1;
    static constexpr int MaxZoom = 4;

    // A view as large as the map it shows, at zoom 1.
    explicit MapZoom(QSize map);

    int zoom() const { return m_zoom; }
    QPoint offset() const { return m_offset; }

    // Each returns whether the view changed.
    // The zoom set (limited to 1..4) keeping the map point under `at` (a
    // position in the view) where it is, as far as the edges allow.
    bool zoomAbout(int zoom, QPointF at);
    // A step in or out (+1 or -1), or back to 1, about the view's centre.
    bool step(int steps);
    bool actualSize();
    // Scrolled by `delta` screen pixels, as far as the edges allow.
    bool scrollBy(QPoint delta);

    // The map pixel under a position in the view (floored).
    QPoint mapPixelAt(QPointF at) const;
    // The view's rectangle that shows these map pixels (not clipped).
    QRect viewRect(const QRect &mapPixels) const;
    // The map pixels the view shows, partly shown ones included.
    QRect shownPixels() const;

private:
    QPoint limited(QPoint offset) const;

    QSize m_map;
    int m_zoom = 1;
    QPoint m_offset;
};
