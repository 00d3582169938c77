#pragma once

#include "platform/LineBuffer.h"

#include <QImage>
#include <QString>

// The sprite listing: the tile sheet as 1-bit calculator sprites in
// assembler text. One block of nine lines a tile, in ascending code: the
// label ";(C,R)" (sheet column, then row), then a line "     .db %bbbbbbbb"
// for each of its eight pixel rows, top to bottom, leftmost pixel first.
// Each pixel's digit is its bit by the calculator's rule (CalculatorView.h):
// white and pure red pixels are 0, every other colour and every position
// outside the picture 1.

inline constexpr int SpriteListingLineCount = 256 * 9;

// ";(C,R)"
QString SpriteLabelLine(int column, int row);

// Empties the buffer and fills it with the listing of the sheet's 256 tiles.
void ListSprites(const QImage &sheet, LineBuffer &buffer);
