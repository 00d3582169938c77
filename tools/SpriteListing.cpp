/*
 * Turns a tile sheet into assembler text, walking the tiles row by row and adding a label and then
 * the pixel lines of each. ListSprites brings the sheet to 32-bit pixels first because PixelLine
 * reads its scan lines as QRgb. A sheet smaller than the grid still gives a full listing.
 */
#include "tools/SpriteListing.h"

#include "track/CalculatorView.h"
#include "track/TileSheet.h"

namespace {

// "     .db %" and the eight digits of one pixel row of a tile.
QString PixelLine(const QImage &sheet, int left, int y)
{
    QString line = QStringLiteral("     .db %");
    // Ten characters of prefix plus eight digits.
    line.reserve(18);
    const bool rowInside = y >= 0 && y < sheet.height();
    const auto *pixels = rowInside ? reinterpret_cast<const QRgb *>(sheet.constScanLine(y)) : nullptr;
    for (int x = left; x < left + TileSize; ++x) {
        const bool inside = rowInside && x >= 0 && x < sheet.width();
        // For a row outside the sheet, inside is false and the test stops before it touches the
        // null pointer.
        line += inside && !CalculatorBit(pixels[x]) ? u'0' : u'1';
    }
    return line;
}

} // namespace

QString SpriteLabelLine(int column, int row)
{
    return QStringLiteral(";(%1,%2)").arg(column).arg(row);
}

void ListSprites(const QImage &sheet, LineBuffer &buffer)
{
    // Sheets are loaded as RGB32; any other picture is read through a copy.
    const QImage rgb = sheet.format() == QImage::Format_RGB32 || sheet.format() == QImage::Format_ARGB32
                           ? sheet
                           : sheet.convertToFormat(QImage::Format_RGB32);
    buffer.clear();
    for (int row = 0; row < SheetRows; ++row)
        for (int column = 0; column < SheetColumns; ++column) {
            buffer.add(SpriteLabelLine(column, row));
            for (int y = row * TileSize; y < (row + 1) * TileSize; ++y)
                buffer.add(PixelLine(rgb, column * TileSize, y));
        }
}
