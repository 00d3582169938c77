#include "window/Painting.h"

#include "platform/Drawing.h"
#include "track/TileSheet.h"

MapCell CellAt(int x, int y)
{
    // C++ integer division truncates towards zero: -3 / 8 == 0, -9 / 8 == -1.
    return {x / TileSize, y / TileSize};
}

QString CellReadout(const MapCell &cell)
{
    return QString::number(cell.column) + u',' + QString::number(cell.row);
}

QRect PaintTile(QImage &picture, TrackMap &map, const MapCell &cell, const SheetTile &tile, const QImage &sheet)
{
    if (!TrackMap::contains(cell.column, cell.row))
        return {};
    const QRect changed = PaintCell(picture, cell.column, cell.row, tile.row * 16 + tile.column, sheet);
    map.write(cell.column, cell.row, tile.code);
    return changed;
}

QRect StampBlock(QImage &picture, TrackMap &map, const MapCell &cell, const SheetTile &topLeft,
                 const SheetTile &bottomRight, const QImage &sheet)
{
    const int width = bottomRight.column - topLeft.column + 1;
    const int height = bottomRight.row - topLeft.row + 1;
    if (width < 1 || height < 1)
        return {};

    // One copy of the whole block; the picture clips what lies past its edges.
    const QRect changed = CopyRect(picture, cell.column * TileSize, cell.row * TileSize, sheet,
                                   topLeft.column * TileSize, topLeft.row * TileSize,
                                   (bottomRight.column + 1) * TileSize, (bottomRight.row + 1) * TileSize);
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
            map.write(cell.column + i, cell.row + j, (topLeft.row + j) * 16 + topLeft.column + i);
    return changed;
}
