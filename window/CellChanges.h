#pragma once

#include "track/TrackMap.h"
#include "window/Painting.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

// The cells one user action changed on the map: for each its code before and
// after, and whether its picture was still blank (white, never drawn) before,
// so that going back shows the map exactly as it was. Only changed cells are
// kept, never a whole map: 4 bytes a cell, its codes one byte each, and a
// code outside 0..255 (which only a loaded track file brings) aside.
class CellChanges {
public:
    CellChanges() = default;
    CellChanges(const CellChanges &other);
    CellChanges &operator=(const CellChanges &other);
    CellChanges(CellChanges &&) noexcept = default;
    CellChanges &operator=(CellChanges &&) noexcept = default;

    // Notes the present state of a cell about to take `code` (each cell
    // once); a cell off the map is skipped.
    void note(const TrackMap &map, const QImage &picture, const MapCell &cell, int32_t code);
    // Once the change has been made: drops the cells that did not change,
    // and any room no cell uses.
    void dropUnchanged();

    // Merges a later change of the same action: a cell changed by both keeps
    // its first state before and takes the later one after.
    void absorb(const CellChanges &later);

    // Puts the cells back as they were (or, forward, as they become: each
    // cell noted is drawn, changed or not) in the map and its picture, and
    // returns the picture's pixels drawn. Going back, a cell that was blank
    // is made white again only with `blanks` (not once the whole map has been
    // drawn since).
    std::vector<QRect> apply(bool forward, bool blanks, TrackMap &map, QImage &picture,
                             const QImage &sheet) const;

    // Writes the cells' codes back (or forward) in the map alone; the
    // caller draws the picture.
    void write(bool forward, TrackMap &map) const;

    bool empty() const { return m_cells.empty(); }
    size_t size() const { return m_cells.size(); }

private:
    // A cell: its index (TrackMap::CellIndex, below 2048) with two marks,
    // and its codes when both fit a byte; otherwise they are in m_wide.
    struct Cell {
        uint16_t place;
        uint8_t before;
        uint8_t after;
    };
    static_assert(sizeof(Cell) == 4);
    static constexpr uint16_t IndexBits = 0x07ff, BlankMark = 0x8000, WideMark = 0x4000;
    static_assert(TrackMap::CellCount - 1 <= IndexBits);
    struct WideCell {
        uint16_t index;
        int32_t before;
        int32_t after;
    };

    int32_t before(const Cell &cell) const;
    int32_t after(const Cell &cell) const;
    void setCodes(Cell &cell, int32_t before, int32_t after);
    bool unchanged(const Cell &cell) const;

    std::vector<Cell> m_cells;
    std::unique_ptr<std::vector<WideCell>> m_wide; // none until a code needs it
};
