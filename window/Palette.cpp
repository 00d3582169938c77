#include "window/Palette.h"

#include "platform/Drawing.h"
#include "track/TileSheet.h"

namespace {

constexpr int PaletteScale = 2;
constexpr int PaletteTileSize = TileSize * PaletteScale;

} // namespace

SheetTile PaletteTileAt(int x, int y)
{
    // Integer division truncates towards zero, as the press position's real
    // quotient is truncated.
    return SheetTile::at(x / PaletteTileSize, y / PaletteTileSize);
}

QImage MarkedPalette(const QImage &sheet, const SheetTile &primary, const SheetTile &secondary)
{
    QImage picture = sheet.copy();
    if (picture.isNull())
        return picture;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture.convertTo(QImage::Format_RGB32);

    // Each line leaves out its end point: the green mark covers the top row
    // and the left column less its lowest pixel; the blue one the right
    // column and the bottom row less its leftmost pixel.
    const int pl = primary.column * TileSize, pt = primary.row * TileSize;
    DrawLine(picture, pl + 7, pt, pl, pt, PrimaryMarkColour);
    DrawLine(picture, pl, pt, pl, pt + 7, PrimaryMarkColour);

    const int sl = secondary.column * TileSize, st = secondary.row * TileSize;
    DrawLine(picture, sl + 7, st, sl + 7, st + 7, SecondaryMarkColour);
    DrawLine(picture, sl + 7, st + 7, sl, st + 7, SecondaryMarkColour);
    return picture;
}
