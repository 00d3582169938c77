#include "tools/SpriteListing.h"

#include "track/CalculatorView.h"

namespace {

constexpr int SheetTiles = 16;
constexpr int TilePixels = 8;

// "     .db %" and the eight digits of one pixel row of a tile.
QString PixelLine(const QImage &sheet, int left, int y)
{
    QString line = QStringLiteral("     .db %");
    line.reserve(18);
    const bool rowInside = y >= 0 && y < sheet.height();
    const auto *pixels = rowInside ? reinterpret_cast<const QRgb *>(sheet.constScanLine(y)) : nullptr;
    for (int x = left; x < left + TilePixels; ++x) {
        const bool inside = rowInside && x >= 0 && x < sheet.width();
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
    for (int row = 0; row < SheetTiles; ++row)
        for (int column = 0; column < SheetTiles; ++column) {
            buffer.add(SpriteLabelLine(column, row));
            for (int y = row * TilePixels; y < (row + 1) * TilePixels; ++y)
                buffer.add(PixelLine(rgb, column * TilePixels, y));
        }
}
