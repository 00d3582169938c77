/*
 * Cuts rectangles of map cells out as blocks of codes, works out which cells a paste, move or
 * clear would change, and draws a block as a picture. Nothing here writes to the map: the changes
 * come back as lists of cells with their new codes. CalculatorBlockPicture recolours a copy of a
 * picture already drawn from the same block, so the two must agree in size.
 */
#include "window/CellBlock.h"

#include "track/CalculatorView.h"
#include "track/TileSheet.h"

#include <algorithm>

QRect CellsBetween(const MapCell &from, const MapCell &to)
{
    // A QRect made from two points includes both, so equal corners give one cell.
    const QRect spanned(QPoint(std::min(from.column, to.column), std::min(from.row, to.row)),
                        QPoint(std::max(from.column, to.column), std::max(from.row, to.row)));
    return spanned & MapCells();
}

CellBlock BlockOf(const TrackMap &map, const QRect &cells)
{
    const QRect on = cells & MapCells();
    CellBlock block{on.width(), on.height(), {}};
    block.codes.reserve(size_t(on.width()) * size_t(on.height()));
    // An empty intersection has its right edge before its left, so nothing is read. Clipping also
    // ensures that read() has a value to dereference.
    for (int row = on.top(); row <= on.bottom(); ++row)
        for (int column = on.left(); column <= on.right(); ++column)
            block.codes.push_back(*map.read(column, row));
    return block;
}

std::vector<CellCode> PlacedCells(const CellBlock &block, const MapCell &topLeft)
{
    std::vector<CellCode> cells;
    for (int j = 0; j < block.height; ++j)
        for (int i = 0; i < block.width; ++i)
            if (TrackMap::contains(topLeft.column + i, topLeft.row + j))
                cells.push_back({{topLeft.column + i, topLeft.row + j}, block.at(i, j)});
    return cells;
}

std::vector<CellCode> MovedCells(const CellBlock &block, const QRect &from, const MapCell &to)
{
    const QRect left = from & MapCells();
    const QRect came = BlockCells(block, to) & MapCells();
    std::vector<CellCode> cells;
    // The bounding rectangle may hold cells of neither place, which are skipped. The new place is
    // tested first so that the block's code wins over 0 where they overlap: a block two cells wide
    // moved from column 3 to 4 clears column 3 and fills 4 and 5.
    const QRect both = left | came;
    for (int row = both.top(); row <= both.bottom(); ++row)
        for (int column = both.left(); column <= both.right(); ++column) {
            const QPoint at(column, row);
            if (came.contains(at))
                cells.push_back({{column, row}, block.at(column - to.column, row - to.row)});
            else if (left.contains(at))
                cells.push_back({{column, row}, 0});
        }
    return cells;
}

std::vector<CellCode> ClearedCells(const QRect &cells)
{
    std::vector<CellCode> cleared;
    const QRect on = cells & MapCells();
    for (int row = on.top(); row <= on.bottom(); ++row)
        for (int column = on.left(); column <= on.right(); ++column)
            cleared.push_back({{column, row}, 0});
    return cleared;
}

QImage BlockPicture(const CellBlock &block, const QImage &sheet)
{
    QImage picture(block.width * TileSize, block.height * TileSize, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    picture.fill(Qt::white);
    for (int j = 0; j < block.height; ++j)
        for (int i = 0; i < block.width; ++i)
            PaintCell(picture, i, j, block.at(i, j), sheet);
    return picture;
}

QImage CalculatorBlockPicture(const CellBlock &block, const QImage &picture)
{
    // The conversion guarantees 32-bit pixels, which the QRgb cast below relies on.
    QImage view = picture.convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < block.height; ++j)
        for (int i = 0; i < block.width; ++i) {
            const int32_t code = block.at(i, j);
            if (code < 0 || code > 255)
                continue;
            for (int y = j * TileSize; y < (j + 1) * TileSize; ++y) {
                auto *line = reinterpret_cast<QRgb *>(view.scanLine(y));
                for (int x = i * TileSize; x < (i + 1) * TileSize; ++x)
                    line[x] = CalculatorColour(line[x]);
            }
        }
    return view;
}
