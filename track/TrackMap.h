#pragma once

#include <cstdint>
#include <optional>

// The track's map: 64 columns by 32 rows of tile codes, stored column by
// column ([column][row]) as the calculator game expects. A read off the map
// finds no tile; a write off the map is dropped. Nothing outside the 2048
// cells is ever touched.
class TrackMap {
public:
    static constexpr int Columns = 64;
    static constexpr int Rows = 32;
    static constexpr int CellCount = Columns * Rows;

    // Cells counted row by row, as the track file lists them (not as the map
    // stores them): cell (x, y) is number y * Columns + x.
    static constexpr int CellIndex(int x, int y) noexcept { return y * Columns + x; }
    static constexpr int ColumnOfCell(int index) noexcept { return index % Columns; }
    static constexpr int RowOfCell(int index) noexcept { return index / Columns; }

    static constexpr bool contains(int x, int y) noexcept
    {
        return x >= 0 && x < Columns && y >= 0 && y < Rows;
    }

    // The code of cell (x, y), or nothing for a cell off the map.
    std::optional<int32_t> read(int x, int y) const noexcept
    {
        if (!contains(x, y))
            return std::nullopt;
        return m_cells[x][y];
    }

    void write(int x, int y, int32_t code) noexcept
    {
        if (contains(x, y))
            m_cells[x][y] = code;
    }

    void clear() noexcept
    {
        for (auto &column : m_cells)
            for (auto &cell : column)
                cell = 0;
    }

    bool operator==(const TrackMap &) const = default;

private:
    int32_t m_cells[Columns][Rows] = {};
};
