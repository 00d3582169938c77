#pragma once

#include "track/TrackMap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// A rectangular block of tile codes, as a selection copies it and a paste
// lays it: row by row, `width` codes a row.
struct CellBlock {
    int width = 0;
    int height = 0;
    std::vector<int32_t> codes;

    int32_t at(int column, int row) const { return codes[size_t(row) * size_t(width) + size_t(column)]; }
    bool operator==(const CellBlock &) const = default;
};

// The largest block: the whole map.
inline constexpr int MaxBlockWidth = TrackMap::Columns;
inline constexpr int MaxBlockHeight = TrackMap::Rows;

// A block on the clipboard: in our own form (width, height and the codes,
// each a 32-bit little-endian integer) and as plain text (one line a row,
// each code in the track file's three characters). Reading either back
// raises an EditorError whose French message says what is wrong for a
// malformed block: a wrong size, a code outside 0..255, a block larger than
// the map, ragged rows, a code that is not digits.

// Far more than the largest block in either form (the whole map as text is
// some 6 KB): anything over it is refused before it is read.
inline constexpr qsizetype ClipboardSizeLimit = 64 * 1024;

QByteArray CellsBytes(const CellBlock &block);
QString CellsText(const CellBlock &block);
CellBlock CellsFromBytes(const QByteArray &bytes);
CellBlock CellsFromText(const QString &text);
