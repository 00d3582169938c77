// Kept apart from the tile drawing, so that code drawing tiles from a sheet
// of its own does not need the built-in pictures.
#include "track/TileSheet.h"

#include "assets/Assets.h"

QImage LoadBuiltInTileSheet()
{
    const QImage sheet = QImage::fromData(BuiltInTileSheetBmp(), "BMP");
    return sheet.convertToFormat(QImage::Format_RGB32);
}
