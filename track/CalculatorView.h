#pragma once

#include "track/TrackMap.h"

#include <QImage>
#include <QRect>
#include <QRgb>

// The calculator's screen has one bit a pixel. The sprites of the game come
// from the tile sheet by one rule, which the sprite listing and the
// calculator view of the map and the palette share: a pixel of exactly white
// (255, 255, 255) or pure red (255, 0, 0) is a 0 (blank), any other colour a
// 1 (dark). Near-white or dark red is a 1; a position outside the sheet is
// a 1 too.

inline constexpr QRgb CalculatorBlank = 0xffffffff; // a 0, shown white
inline constexpr QRgb CalculatorDark = 0xff000000;  // a 1, shown black

// The bit of a sheet colour (its alpha is not looked at).
constexpr bool CalculatorBit(QRgb colour) noexcept
{
    const QRgb rgb = colour & 0xffffff;
    return rgb != 0xffffff && rgb != 0xff0000;
}

// The colour that shows a sheet colour's bit: black for a 1, white for a 0.
constexpr QRgb CalculatorColour(QRgb colour) noexcept
{
    return CalculatorBit(colour) ? CalculatorDark : CalculatorBlank;
}

// The sheet as the calculator shows it: the same size, every pixel black or
// white by the rule (Format_RGB32). A null sheet gives a null picture.
QImage CalculatorSheet(const QImage &sheet);

// Draws `area` of the map picture `picture` onto `view` as the calculator
// shows it: every pixel of a cell holding a tile code (0..255) by the rule;
// a cell whose code has no tile keeps its pixels, so the editor's mark for
// it shows in both views. Both pictures are 512 x 256 map pictures. Returns
// the pixels drawn (the area clipped to the picture).
QRect DrawCalculatorView(QImage &view, const QImage &picture, const TrackMap &map, const QRect &area);

// The whole map picture as the calculator shows it.
QImage CalculatorViewOf(const QImage &picture, const TrackMap &map);
