/*
 * Paints tile codes as 8 x 8 pixel squares copied from the sheet. PaintCell draws one cell and
 * copes with clipping, codes without a tile and unusual image formats; RenderMap draws the whole
 * map, by raw row copies when both images allow it and through PaintCell otherwise. ApplyLoadedMap
 * paints and stores a loaded track cell by cell, so picture and map change together.
 */
#include "track/TileSheet.h"

#include "platform/Drawing.h"

#include <algorithm>
#include <cstring>

namespace {

// The raw copies take a pixel as one 32-bit QRgb, which holds for this format; images in another
// one go pixel by pixel.
bool IsRgb32(const QImage &image)
{
    return image.format() == QImage::Format_RGB32;
}

// The tile's pixels one by one, black where the sheet does not reach (a
// sheet replaced by a picture of another size may not hold every tile).
void CopyTilePixelByPixel(QImage &picture, const QRect &area, int shiftX, int shiftY, const QImage &sheet)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int sx = x + shiftX, sy = y + shiftY;
            // The sheet may have an alpha channel or a palette: pixel() yields a QRgb in either
            // case, and the alpha is then forced to opaque.
            const QRgb colour = sheet.valid(sx, sy) ? sheet.pixel(sx, sy) : 0xff000000;
            picture.setPixelColor(x, y, QColor::fromRgb(colour | 0xff000000));
        }
}

} // namespace

QImage NewMapPicture()
{
    QImage picture(MapPictureWidth, MapPictureHeight, QImage::Format_RGB32);
    picture.fill(0xffffffff);
    return picture;
}

QRect PaintCell(QImage &picture, int x, int y, int32_t code, const QImage &sheet)
{
    // Tested wide first: a cell far off the map would overflow x * 8.
    if (x < 0 || y < 0 || int64_t(x) * TileSize >= picture.width() || int64_t(y) * TileSize >= picture.height())
        return QRect();
    // A picture whose size is no multiple of 8 cuts its last cells: at a width of 20, cell 2 spans
    // 16..23 and keeps 16..19.
    const QRect cell = QRect(x * TileSize, y * TileSize, TileSize, TileSize).intersected(picture.rect());
    // QRect's right() and bottom() are the last pixels inside, so 1 is added to pass the edges
    // just past the cell.
    if (!HasTile(code))
        return FillRect(picture, cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1, NoTileColour);

    // The shifts lead from a picture pixel to its sheet pixel. Code 37 lies in sheet column 5, row
    // 2; for cell (3, 1) they are 40 - 24 = 16 and 16 - 8 = 8, so picture pixel (24, 8) comes from
    // (40, 16).
    const int shiftX = SheetColumnOf(code) * TileSize - x * TileSize;
    const int shiftY = SheetRowOf(code) * TileSize - y * TileSize;
    const QRect source = cell.translated(shiftX, shiftY);
    // Tested on the clipped cell, so only the pixels really copied have to lie in the sheet.
    const bool wholeTileInSheet = source.left() >= 0 && source.top() >= 0
        && source.right() < sheet.width() && source.bottom() < sheet.height();
    if (!wholeTileInSheet || !IsRgb32(picture) || !IsRgb32(sheet)) {
        CopyTilePixelByPixel(picture, cell, shiftX, shiftY, sheet);
        return cell;
    }
    const size_t rowBytes = size_t(cell.width()) * sizeof(QRgb);
    // Rows are stepped by each image's own stride, since sheet and picture differ in width.
    const qsizetype inStride = sheet.bytesPerLine();
    const qsizetype outStride = picture.bytesPerLine();
    const uchar *in = sheet.constBits() + source.top() * inStride + source.left() * sizeof(QRgb);
    uchar *out = picture.bits() + cell.top() * outStride + cell.left() * sizeof(QRgb);
    for (int row = 0; row < cell.height(); ++row, in += inStride, out += outStride)
        std::memcpy(out, in, rowBytes);
    return cell;
}

void RenderMap(QImage &picture, const TrackMap &map, const QImage &sheet)
{
    // The fast path does no clipping and no bounds tests of its own. It therefore needs the exact
    // picture size and a sheet that holds all 256 tiles.
    const bool direct = IsRgb32(picture) && IsRgb32(sheet) && picture.width() == MapPictureWidth
        && picture.height() == MapPictureHeight && sheet.width() >= SheetSize && sheet.height() >= SheetSize;
    if (!direct) {
        for (int y = 0; y < TrackMap::Rows; ++y)
            for (int x = 0; x < TrackMap::Columns; ++x)
                PaintCell(picture, x, y, *map.read(x, y), sheet);
        return;
    }
    // What PaintCell does for every cell, a pixel row of the picture at a
    // time: each cell's part of the row is one copy from a sheet row.
    uchar *const pictureBits = picture.bits();
    const qsizetype pictureStride = picture.bytesPerLine();
    const uchar *const sheetBits = sheet.constBits();
    const qsizetype sheetStride = sheet.bytesPerLine();
    for (int y = 0; y < TrackMap::Rows; ++y) {
        // The map is stored by column, so a row's codes are gathered once and serve its 8 pixel
        // rows. x and y stay on the map, so read() always finds a code.
        int32_t codes[TrackMap::Columns];
        for (int x = 0; x < TrackMap::Columns; ++x)
            codes[x] = *map.read(x, y);
        for (int row = 0; row < TileSize; ++row) {
            auto *out = reinterpret_cast<QRgb *>(pictureBits + (y * TileSize + row) * pictureStride);
            for (int x = 0; x < TrackMap::Columns; ++x, out += TileSize) {
                const int32_t code = codes[x];
                if (!HasTile(code)) {
                    std::fill(out, out + TileSize, NoTileColour);
                    continue;
                }
                // For code 37 and row 3 this is sheet pixel row 2 * 8 + 3 = 19, starting 5 * 8 * 4
                // = 160 bytes in.
                const uchar *in = sheetBits + (SheetRowOf(code) * TileSize + row) * sheetStride
                    + SheetColumnOf(code) * TileSize * sizeof(QRgb);
                std::memcpy(out, in, TileSize * sizeof(QRgb));
            }
        }
    }
}

QRect ApplyLoadedMap(const LoadedTrack &track, TrackMap &map, QImage &picture, const QImage &sheet)
{
    // Starts empty, and uniting with an empty rectangle changes nothing, so cells off the picture
    // do not count. The result is the bounding rectangle of the cells painted, even those whose
    // code stayed the same.
    QRect changed;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x) {
            const int32_t code = track.codes[TrackMap::CellIndex(x, y)];
            changed |= PaintCell(picture, x, y, code, sheet);
            map.write(x, y, code);
        }
    return changed;
}
