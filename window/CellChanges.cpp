/*
 * Records what an edit does to map cells so that it can be played backward or forward. note takes
 * a cell's old state, absorb merges a later record into this one, dropUnchanged removes entries
 * without effect, and apply puts the old or new codes into map and picture. note reads the old
 * code and pixels, so it has to run before the cell is painted.
 */
#include "window/CellChanges.h"

#include "platform/Drawing.h"
#include "track/TileSheet.h"

#include <algorithm>

namespace {

// A tile that is itself all white counts as blank too; alpha is ignored.
bool IsBlank(const QImage &picture, int column, int row)
{
    const QRect cell = QRect(column * TileSize, row * TileSize, TileSize, TileSize) & picture.rect();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if ((picture.pixel(x, y) & 0xffffff) != 0xffffff)
                return false;
    return true;
}

// The same code over a white cell still counts as a change, since painting it can make the tile
// appear.
bool Unchanged(int32_t before, int32_t after, bool wasBlank)
{
    return before == after && !wasBlank;
}

} // namespace

void CellChanges::note(const TrackMap &map, const QImage &picture, const MapCell &cell, int32_t code)
{
    const std::optional<int32_t> before = map.read(cell.column, cell.row);
    if (!before)
        return;
    const auto index = uint16_t(TrackMap::CellIndex(cell.column, cell.row));
    const bool wasBlank = IsBlank(picture, cell.column, cell.row);
    m_cells.push_back({*before, code, index, wasBlank});
}

bool CellChanges::anyUnchanged() const
{
    return std::any_of(m_cells.begin(), m_cells.end(),
                       [](const Cell &c) { return Unchanged(c.before, c.after, c.wasBlank); });
}

void CellChanges::dropUnchanged()
{
    if (std::erase_if(m_cells, [](const Cell &c) { return Unchanged(c.before, c.after, c.wasBlank); }) != 0)
        m_cells.shrink_to_fit();
}

void CellChanges::absorb(const CellChanges &later)
{
    for (const Cell &c : later.m_cells) {
        const auto known = std::find_if(m_cells.begin(), m_cells.end(),
                                        [&c](const Cell &mine) { return mine.index == c.index; });
        if (known != m_cells.end()) {
            // The first before and wasBlank stay: 3 to 5, then 5 to 9, becomes 3 to 9.
            known->after = c.after;
            continue;
        }
        // One cell at a time: a stroke grows cell by cell and keeps no
        // room it does not use.
        m_cells.reserve(m_cells.size() + 1);
        m_cells.push_back(c);
    }
}

std::vector<QRect> CellChanges::apply(bool forward, bool blanks, TrackMap &map, QImage &picture,
                                      const QImage &sheet) const
{
    std::vector<MapCell> drawn;
    drawn.reserve(m_cells.size());
    for (const Cell &c : m_cells) {
        const int column = TrackMap::ColumnOfCell(c.index), row = TrackMap::RowOfCell(c.index);
        const int32_t code = forward ? c.after : c.before;
        // Going back, a cell that was white is made white again instead of getting the tile of its
        // old code.
        if (!forward && blanks && c.wasBlank) {
            const int left = column * TileSize, top = row * TileSize;
            FillRect(picture, left, top, left + TileSize, top + TileSize, qRgb(255, 255, 255));
            map.write(column, row, code);
        } else {
            PaintTile(picture, map, {column, row}, code, sheet);
        }
        drawn.push_back({column, row});
    }
    return CellsArea(drawn);
}
