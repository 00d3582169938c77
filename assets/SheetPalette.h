#pragma once

#include <QRgb>

#include <array>

// The 16 colours of the tile sheet, in palette order. The artwork uses black,
// red, yellow, cyan and white; green and blue are the colours of the tile
// palette's selection marks.
inline constexpr std::array<QRgb, 16> SheetPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
