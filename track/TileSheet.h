#pragma once

#include "track/TrackFile.h"
#include "track/TrackMap.h"

#include <QImage>
#include <QRect>
#include <cstdint>

// The tile sheet and the map picture.

inline constexpr int TileSize = 8;
// The sheet is 16 tiles wide and 16 high: the tile of code c lies in column
// c % 16, row c / 16.
inline constexpr int SheetColumns = 16;
inline constexpr int SheetRows = 16;
inline constexpr int SheetSize = SheetColumns * TileSize;
constexpr int32_t SheetCode(int32_t column, int32_t row) noexcept { return row * SheetColumns + column; }
constexpr int32_t SheetColumnOf(int32_t code) noexcept { return code % SheetColumns; }
constexpr int32_t SheetRowOf(int32_t code) noexcept { return code / SheetColumns; }
// Whether a code has a tile of the sheet: 0..255. Any other code (a loaded
// file can bring one) draws as NoTileColour and fits no byte of the export.
constexpr bool HasTile(int32_t code) noexcept { return code >= 0 && code < SheetColumns * SheetRows; }
inline constexpr int MapPictureWidth = 512;
inline constexpr int MapPictureHeight = 256;

// The colour drawn for a code that has no tile (outside 0..255).
inline constexpr QRgb NoTileColour = 0xffff00ff;

// The built-in sheet, decoded to true colour (QImage::Format_RGB32).
QImage LoadBuiltInTileSheet();

// A new map picture: 512 x 256, true colour, all white.
QImage NewMapPicture();

// Draws the tile of `code` onto cell (x, y) of `picture`; a code outside
// 0..255 fills the cell with NoTileColour. Clipped at the picture's edges.
// Returns the pixels changed.
QRect PaintCell(QImage &picture, int x, int y, int32_t code, const QImage &sheet);

// Draws every cell of the map onto the picture.
void RenderMap(QImage &picture, const TrackMap &map, const QImage &sheet);

// Load, second half for the map: row by row, each cell is drawn onto the
// picture with PaintCell and then stored in the map. Returns the pixels
// changed.
QRect ApplyLoadedMap(const LoadedTrack &track, TrackMap &map, QImage &picture, const QImage &sheet);
