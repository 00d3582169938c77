#pragma once

#include "track/TrackMap.h"
#include "window/SheetTile.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// Painting the map: the cell under a pointer position, the readout of it,
// laying a chosen tile into one cell and stamping a block of sheet tiles.
// Each painting function keeps the map and its picture in step and returns
// the picture's pixels it changed, so the window repaints only those.

// A cell of the map, possibly off the map.
struct MapCell {
    int column = 0;
    int row = 0;

    bool operator==(const MapCell &) const = default;
};

// The cell of a position in map-picture pixels. The quotient is truncated
// towards zero, so positions up to 7 pixels left of or above the picture
// still give column or row 0.
MapCell CellAt(int x, int y);

// The readout of a cell: column and row joined by "," ("12,5", "-1,5").
QString CellReadout(const MapCell &cell);

// Lays `tile` into `cell`: its sheet pixels onto the picture, its code into
// the map. A cell off the map changes nothing.
QRect PaintTile(QImage &picture, TrackMap &map, const MapCell &cell, const SheetTile &tile, const QImage &sheet);

// The picture's pixels of these cells (each on the map, each once), as a few
// rectangles: runs of cells along a row, stacked where rows repeat them.
std::vector<QRect> CellsArea(const std::vector<MapCell> &cells);

// Stamps the block of sheet tiles from `topLeft` to `bottomRight` with its
// top-left tile on `cell`. An empty block (bottomRight left of or above
// topLeft) changes nothing; cells of the block off the map are dropped while
// the others are stamped.
QRect StampBlock(QImage &picture, TrackMap &map, const MapCell &cell, const SheetTile &topLeft,
                 const SheetTile &bottomRight, const QImage &sheet);
