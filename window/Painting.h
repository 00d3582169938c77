#pragma once

#include "track/TrackMap.h"
#include "window/SheetTile.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// Painting the map: the cell under a pointer position, the readout of it,
// laying a tile code into one cell and the cells a stamp of a block of sheet
// tiles changes. Painting keeps the map and its picture in step and returns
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

// A cell and the code it is to take.
struct CellCode {
    MapCell cell;
    int32_t code = 0;
};

// Lays the tile of `code` into `cell`: its sheet pixels onto the picture
// (PaintCell), the code into the map. A cell off the map changes nothing.
QRect PaintTile(QImage &picture, TrackMap &map, const MapCell &cell, int32_t code, const QImage &sheet);

// The picture's pixels of these cells (each on the map, each once), as a few
// rectangles: runs of cells along a row, stacked where rows repeat them.
std::vector<QRect> CellsArea(const std::vector<MapCell> &cells);

// What stamping the block of sheet tiles from `topLeft` to `bottomRight`
// with its top-left tile on `cell` lays: each cell of the block with the code
// of its sheet tile, row by row. An empty block (bottomRight left of or above
// topLeft) lays nothing; cells of the block off the map are dropped while
// the others are stamped.
std::vector<CellCode> StampedCells(const MapCell &cell, const SheetTile &topLeft, const SheetTile &bottomRight);
