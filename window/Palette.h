#pragma once

#include "window/SheetTile.h"

#include <QImage>
#include <QRgb>

// The tile palette: the sheet shown at twice its size, on which the two
// chosen tiles carry their marks (green along the top and left edges of the
// primary tile, blue along the right and bottom edges of the secondary one).

inline constexpr QRgb PrimaryMarkColour = 0xff008000;   // green (0, 128, 0)
inline constexpr QRgb SecondaryMarkColour = 0xff0000ff; // blue (0, 0, 255)

// The sheet tile under a press at (x, y) in the palette control's pixels:
// each sheet tile is 16 x 16 pixels there.
SheetTile PaletteTileAt(int x, int y);

// A fresh copy of the sheet with the primary mark drawn first, then the
// secondary one (the later wins where the two meet).
QImage MarkedPalette(const QImage &sheet, const SheetTile &primary, const SheetTile &secondary);
