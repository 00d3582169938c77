/*
 * Lays tile codes into the map together with their pixels, and works out which cells a stamp
 * covers and which pixels a set of cells occupies. PaintTile() and StampedCells() drop cells off
 * the map themselves, while CellsArea() indexes by row and column unchecked and needs cells that
 * are on it.
 */
#include "window/Painting.h"

#include "track/TileSheet.h"

#include <algorithm>

MapCell CellAt(int x, int y)
{
    // C++ integer division truncates towards zero: -3 / 8 == 0, -9 / 8 == -1.
    return {x / TileSize, y / TileSize};
}

QString CellReadout(const MapCell &cell)
{
    return QString::number(cell.column) + u',' + QString::number(cell.row);
}

QRect PaintTile(QImage &picture, TrackMap &map, const MapCell &cell, int32_t code, const QImage &sheet)
{
    if (!TrackMap::contains(cell.column, cell.row))
        return {};
    const QRect changed = PaintCell(picture, cell.column, cell.row, code, sheet);
    map.write(cell.column, cell.row, code);
    return changed;
}

// Both corners are included. A block from sheet tile (2,1) to (4,2) stamped on cell (-1,0) loses
// its first column; cell (0,0) then takes the code of sheet tile (3,1).
std::vector<CellCode> StampedCells(const MapCell &cell, const SheetTile &topLeft, const SheetTile &bottomRight)
{
    std::vector<CellCode> cells;
    for (int j = 0; j <= bottomRight.row - topLeft.row; ++j)
        for (int i = 0; i <= bottomRight.column - topLeft.column; ++i)
            if (TrackMap::contains(cell.column + i, cell.row + j))
                cells.push_back({{cell.column + i, cell.row + j}, SheetCode(topLeft.column + i, topLeft.row + j)});
    return cells;
}

std::vector<QRect> CellsArea(const std::vector<MapCell> &cells)
{
    // A stroke's cell at a time: no map to look over.
    if (cells.size() == 1)
        return {QRect(cells[0].column * TileSize, cells[0].row * TileSize, TileSize, TileSize)};
    bool marked[TrackMap::Rows][TrackMap::Columns] = {};
    for (const MapCell &cell : cells)
        marked[cell.row][cell.column] = true;

    std::vector<QRect> area;   // in cells until the end
    // Held as indices because area may reallocate as it grows.
    std::vector<size_t> above; // the rectangles that reach the row above
    for (int row = 0; row < TrackMap::Rows; ++row) {
        std::vector<size_t> reaching;
        for (int column = 0; column < TrackMap::Columns;) {
            if (!marked[row][column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < TrackMap::Columns && marked[row][column])
                ++column;
            // Only a run with exactly the same two ends extends a rectangle; QRect's right edge is
            // inclusive, hence column - 1.
            const auto same = std::find_if(above.begin(), above.end(), [&](size_t i) {
                return area[i].left() == first && area[i].right() == column - 1;
            });
            if (same != above.end()) {
                area[*same].setBottom(row);
                reaching.push_back(*same);
            } else {
                area.push_back(QRect(QPoint(first, row), QPoint(column - 1, row)));
                reaching.push_back(area.size() - 1);
            }
        }
        // A row without runs leaves this empty, so no rectangle continues across a gap.
        above = std::move(reaching);
    }
    // With 8-pixel tiles, columns 2 to 5 of rows 3 and 4 become x 16, y 24, 32 wide and 16 high.
    for (QRect &r : area)
        r = QRect(r.left() * TileSize, r.top() * TileSize, r.width() * TileSize, r.height() * TileSize);
    return area;
}
