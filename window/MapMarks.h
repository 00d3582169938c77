#pragma once

#include "window/MapZoom.h"

#include <QImage>
#include <QRect>
#include <QWidget>

// What the map shows over its tiles and the element overlay while cells are
// selected, pasted or moved: the cells a moving block has left (as code 0),
// the floating block, and the selection's frame. It lies over both map
// controls and lets the mouse through to them. The frame is dashed in two
// colours that neither the artwork, the calculator view, the element
// overlay nor the test drive's trail uses, two screen pixels wide inside the
// cells it frames, so it is never taken for a tile in either view.
class MapMarks : public QWidget {
public:
    static constexpr QRgb FrameColour = 0xff8000ff;      // violet (128, 0, 255)
    static constexpr QRgb FrameOtherColour = 0xffffa000; // orange (255, 160, 0)
    static constexpr int FrameWidth = 2;
    static constexpr int DashLength = 4;

    MapMarks(const MapZoom &zoom, QWidget *parent);

    // The selected cells; an empty rectangle for none.
    void setSelection(const QRect &cells);
    QRect selection() const { return m_selection; }
    // A block floating with its top-left cell at `cells`'s, drawn from
    // `picture` (8 x 8 pixels a cell); a null picture for none.
    void setFloating(const QRect &cells, const QImage &picture);
    QRect floating() const { return m_floating; }
    // The cells a moving block has left, shown as `blank` (the tile of code
    // 0, 8 x 8); an empty rectangle for none.
    void setVacated(const QRect &cells, const QImage &blank);

    // The zoom or scroll changed: everything is drawn again.
    void viewChanged() { update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect shown(const QRect &cells) const;
    void updateCells(const QRect &cells);

    const MapZoom &m_zoom;
    QRect m_selection;
    QRect m_floating;
    QImage m_picture;
    QRect m_vacated;
    QImage m_blank;
};
