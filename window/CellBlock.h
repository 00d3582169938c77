#pragma once

#include "track/CellBlockCodec.h"
#include "track/TrackMap.h"
#include "window/Painting.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

// The cells a block covers with its top-left cell on `topLeft`.
inline QRect BlockCells(const CellBlock &block, const MapCell &topLeft)
{
    return {topLeft.column, topLeft.row, block.width, block.height};
}

// The map's cells, as a rectangle of columns and rows.
inline QRect MapCells() { return {0, 0, TrackMap::Columns, TrackMap::Rows}; }

// The cells from `from` to `to` (either may be the other's top-left or
// bottom-right corner, or off the map), clipped to the map.
QRect CellsBetween(const MapCell &from, const MapCell &to);

// The codes of `cells` (on the map).
CellBlock BlockOf(const TrackMap &map, const QRect &cells);

// What laying `block` with its top-left cell on `topLeft` changes: each of
// its cells on the map with its code (the others dropped), row by row.
std::vector<CellCode> PlacedCells(const CellBlock &block, const MapCell &topLeft);

// What moving `block`, taken from the cells `from`, so that its top-left
// cell lies on `to` changes: the cells it leaves take code 0, the cells it
// comes to its codes (those off the map dropped). Each cell once, with its
// final code.
std::vector<CellCode> MovedCells(const CellBlock &block, const QRect &from, const MapCell &to);

// The cells of `cells`, each set to code 0 (the tile of a new map).
std::vector<CellCode> ClearedCells(const QRect &cells);

// The block as the map shows it in colour: 8 x 8 pixels a cell, drawn from
// the sheet as PaintCell draws (Format_RGB32).
QImage BlockPicture(const CellBlock &block, const QImage &sheet);
// The same picture as the calculator view shows it: a cell with a tile code
// in black and white by the calculator's rule, any other kept as drawn.
QImage CalculatorBlockPicture(const CellBlock &block, const QImage &picture);

// The map pixels of a rectangle of cells.
inline QRect CellPixels(const QRect &cells)
{
    return {cells.x() * 8, cells.y() * 8, cells.width() * 8, cells.height() * 8};
}
