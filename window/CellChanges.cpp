/*
 * Records the cells an action touches and replays them in either direction. The caller notes each
 * cell before it is drawn, since both the old code and the blank state are read from the map and
 * picture at that moment, and calls dropUnchanged after the change. A later record can then be
 * absorbed, and apply or write goes back or forward. The compact cells and the wide list are tied
 * together by cell index, and setCodes keeps them in step.
 */
#include "window/CellChanges.h"

#include "platform/Drawing.h"
#include "track/TileSheet.h"

#include <algorithm>

namespace {

// Whether the cell's pixels are all white, read a row at a time.
bool IsBlank(const QImage &picture, int column, int row)
{
    // A cell wholly outside the picture has no pixels and counts as blank. The masks below ignore
    // the top byte, so alpha plays no part in the test.
    const QRect cell = QRect(column * TileSize, row * TileSize, TileSize, TileSize) & picture.rect();
    if (cell.isEmpty())
        return true;
    if (picture.depth() != 32) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if ((picture.pixel(x, y) & 0xffffff) != 0xffffff)
                    return false;
        return true;
    }
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(picture.constScanLine(y)) + cell.left();
        if (!std::all_of(pixels, pixels + cell.width(), [](QRgb pixel) { return (pixel & 0xffffff) == 0xffffff; }))
            return false;
    }
    return true;
}

bool FitsAByte(int32_t code)
{
    return code >= 0 && code <= 255;
}

} // namespace

// The wide list is held by a unique_ptr, so it is copied in depth; sharing or dropping it would
// leave marked cells without their codes.
CellChanges::CellChanges(const CellChanges &other)
    : m_cells(other.m_cells),
      m_wide(other.m_wide ? std::make_unique<std::vector<WideCell>>(*other.m_wide) : nullptr)
{
}

CellChanges &CellChanges::operator=(const CellChanges &other)
{
    // The copy is completed first and then moved in, so a failed allocation leaves this object as
    // it was.
    if (this != &other)
        *this = CellChanges(other);
    return *this;
}

int32_t CellChanges::before(const Cell &cell) const
{
    if (!(cell.place & WideMark))
        return cell.before;
    // The search result is used unchecked: a cell with WideMark must have its entry in m_wide.
    const uint16_t index = cell.place & IndexBits;
    return std::find_if(m_wide->begin(), m_wide->end(), [index](const WideCell &w) { return w.index == index; })->before;
}

int32_t CellChanges::after(const Cell &cell) const
{
    if (!(cell.place & WideMark))
        return cell.after;
    const uint16_t index = cell.place & IndexBits;
    return std::find_if(m_wide->begin(), m_wide->end(), [index](const WideCell &w) { return w.index == index; })->after;
}

// Stores both codes in the cell, or both in m_wide as soon as one does not fit a byte: 300 to 5
// goes wide, 3 to 5 stays compact. The index in place must be set beforehand, as it is the key of
// the wide entry.
void CellChanges::setCodes(Cell &cell, int32_t before, int32_t after)
{
    const uint16_t index = cell.place & IndexBits;
    // The old entry goes first, so an index never has two entries and a cell that becomes compact
    // leaves none behind.
    if (cell.place & WideMark)
        std::erase_if(*m_wide, [index](const WideCell &w) { return w.index == index; });
    if (FitsAByte(before) && FitsAByte(after)) {
        cell.place &= ~WideMark;
        cell.before = uint8_t(before);
        cell.after = uint8_t(after);
        return;
    }
    if (!m_wide)
        m_wide = std::make_unique<std::vector<WideCell>>();
    m_wide->push_back({index, before, after});
    cell.place |= WideMark;
    cell.before = cell.after = 0;
}

bool CellChanges::unchanged(const Cell &cell) const
{
    // A blank cell counts as changed even with equal codes: drawing code 0 over a white cell that
    // already had code 0 alters the picture, and going back must restore the white.
    return !(cell.place & BlankMark) && before(cell) == after(cell);
}

void CellChanges::note(const TrackMap &map, const QImage &picture, const MapCell &cell, int32_t code)
{
    // Off the map there is no code to read, and so nothing to note.
    const std::optional<int32_t> before = map.read(cell.column, cell.row);
    if (!before)
        return;
    const auto index = uint16_t(TrackMap::CellIndex(cell.column, cell.row));
    Cell noted{uint16_t(index | (IsBlank(picture, cell.column, cell.row) ? BlankMark : 0)), 0, 0};
    setCodes(noted, *before, code);
    m_cells.push_back(noted);
}

void CellChanges::dropUnchanged()
{
    const auto kept = std::remove_if(m_cells.begin(), m_cells.end(), [this](Cell &c) {
        if (!unchanged(c))
            return false;
        if (c.place & WideMark)
            setCodes(c, 0, 0); // its wide codes go with it
        return true;
    });
    m_cells.erase(kept, m_cells.end());
    // No room kept that no cell uses.
    m_cells.shrink_to_fit();
    // An empty list is freed too; setCodes makes a new one when needed.
    if (m_wide && m_wide->empty())
        m_wide.reset();
}

// Chains two records: 3 to 7 followed by 7 to 9 becomes 3 to 9. A cell already known keeps its own
// blank mark, which describes the earlier state. A cell that returns to its first code stays in
// the list until dropUnchanged is called.
void CellChanges::absorb(const CellChanges &later)
{
    for (const Cell &c : later.m_cells) {
        const uint16_t index = c.place & IndexBits;
        const auto known = std::find_if(m_cells.begin(), m_cells.end(),
                                        [index](const Cell &mine) { return (mine.place & IndexBits) == index; });
        if (known != m_cells.end()) {
            setCodes(*known, before(*known), later.after(c));
            continue;
        }
        // One cell at a time: a stroke grows cell by cell and keeps no
        // room it does not use.
        m_cells.reserve(m_cells.size() + 1);
        // The later record's WideMark refers to that record's own list. It is cleared here so that
        // setCodes does not look for an entry in this one, and is set again if the codes need it.
        m_cells.push_back({uint16_t(c.place & ~WideMark), 0, 0});
        setCodes(m_cells.back(), later.before(c), later.after(c));
    }
}

void CellChanges::write(bool forward, TrackMap &map) const
{
    for (const Cell &c : m_cells) {
        const int index = c.place & IndexBits;
        map.write(TrackMap::ColumnOfCell(index), TrackMap::RowOfCell(index), forward ? after(c) : before(c));
    }
}

std::vector<QRect> CellChanges::apply(bool forward, bool blanks, TrackMap &map, QImage &picture,
                                      const QImage &sheet) const
{
    std::vector<MapCell> drawn;
    drawn.reserve(m_cells.size());
    for (const Cell &c : m_cells) {
        const int index = c.place & IndexBits;
        const int column = TrackMap::ColumnOfCell(index), row = TrackMap::RowOfCell(index);
        const int32_t code = forward ? after(c) : before(c);
        // White is restored only when going back. FillRect touches pixels alone, so this branch
        // writes the code to the map itself.
        if (!forward && blanks && (c.place & BlankMark)) {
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
