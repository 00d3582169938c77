// The window icon and the program icon, made from their pixel maps.
#include "assets/Assets.h"
#include "assets/PixelMap.h"
#include "assets/SheetPalette.h"

namespace {

QImage argbImage(const PixelMap &map)
{
    // The constructor leaves the pixels uninitialised, so the loops must write each one,
    // transparent ones too.
    QImage image(map.width, map.height, QImage::Format_ARGB32);
    for (int y = 0; y < map.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < map.width; ++x) {
            const int index = PaletteIndexOf(map.rows[y][x]);
            // The sign is tested before the lookup: -1, as for '-', is no palette position and
            // becomes a pixel with alpha 0.
            line[x] = index < 0 ? qRgba(0, 0, 0, 0) : SheetPalette[index];
        }
    }
    return image;
}

} // namespace

QImage WindowIcon()
{
    return argbImage(WindowIconMap);
}

QImage ProgramIcon()
{
    return argbImage(ProgramIconMap);
}
