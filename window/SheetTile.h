#pragma once

#include "track/TileSheet.h"

#include <cstdint>

// A tile chosen in the palette: its code and its place in the sheet, with
// code = SheetCode(column, row) always.
struct SheetTile {
    int32_t code = 0;
    int32_t column = 0;
    int32_t row = 0;

    static constexpr SheetTile at(int32_t column, int32_t row) { return {SheetCode(column, row), column, row}; }
    bool operator==(const SheetTile &) const = default;
};
