/*
 * Tests the painting of 8 x 8 pixel tiles from a sheet onto the 512 x 256 map picture. PaintCell
 * finds the tile of one code and returns the rectangle it painted; RenderMap does the same for a
 * whole map and must give the same pixels. Most tests use a sheet whose pixels carry their own
 * coordinates, so a copy from the wrong place shows in the comparison.
 */
#include "track/TileSheet.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Alpha is set because QImage::pixel returns opaque values for Format_RGB32, and whole QRgb values
// are compared.
constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;

// A sheet whose every pixel tells where it lies.
QImage SyntheticSheet(int width = SheetSize, int height = SheetSize)
{
    // Red holds x and green holds y, which tells pixels apart while both stay below 256. The fixed
    // blue keeps each pixel different from White and Black.
    QImage sheet(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet.setPixel(x, y, qRgb(x, y, 0x40));
    return sheet;
}

// Every pixel of the picture: inside `cell` it must be expect(x, y),
// outside it still white.
void ExpectOnlyCellChanged(const QImage &picture, const QRect &cell, const std::function<QRgb(int, int)> &expect)
{
    // A failed ASSERT leaves only this helper, so a call reports its first wrong pixel and the
    // caller goes on.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixel(x, y), cell.contains(x, y) ? expect(x, y) : White) << x << "," << y;
}

TEST(TileSheet, NewMapPictureIsWhiteTrueColour)
{
    const QImage picture = NewMapPicture();
    EXPECT_EQ(picture.size(), QSize(512, 256));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    QImage white(512, 256, QImage::Format_RGB32);
    white.fill(White);
    EXPECT_EQ(picture, white);
}

TEST(PaintCell, CopiesTheTileOfTheCodeOntoTheCell)
{
    struct Case {
        int32_t code;
        int x, y;
        int sheetX, sheetY;
    };
    // Tiles lie 16 to a row of the sheet: code 17 is column 1, row 1, so its corner is at (8, 8).
    const Case cases[] = {{17, 3, 2, 8, 8}, {255, 0, 0, 120, 120}, {0, 63, 31, 0, 0}, {15, 1, 1, 120, 0}, {16, 5, 5, 0, 8}};
    const QImage sheet = SyntheticSheet();
    for (const Case &c : cases) {
        QImage picture = NewMapPicture();
        const QRect cell(c.x * 8, c.y * 8, 8, 8);
        EXPECT_EQ(PaintCell(picture, c.x, c.y, c.code, sheet), cell);
        ExpectOnlyCellChanged(picture, cell, [&](int px, int py) {
            // In the first case, picture pixel (25, 18) lies at (1, 2) in its cell and comes from
            // sheet pixel (9, 10).
            return sheet.pixel(c.sheetX + px - cell.left(), c.sheetY + py - cell.top());
        });
    }
}

TEST(PaintCell, CellsOffThePictureDrawNothing)
{
    const QImage sheet = SyntheticSheet();
    // (64, 0) and (0, 32) are the first cells past the right and lower edges. INT_MAX * 8 would
    // overflow, so a cell must be judged before its pixel position is computed.
    const QPoint cells[] = {{64, 0}, {0, 32}, {64, 64}, {-1, 0}, {0, -1}, {INT_MAX, INT_MAX}, {INT_MIN, 5}};
    for (const QPoint cell : cells) {
        QImage picture = NewMapPicture();
        EXPECT_EQ(PaintCell(picture, cell.x(), cell.y(), 1, sheet), QRect());
        EXPECT_EQ(picture, NewMapPicture());
    }
}

TEST(PaintCell, CodesWithoutATileFillTheCellWithMagenta)
{
    const QImage sheet = SyntheticSheet();
    // Integer division takes -1 to -15 to row 0, so a negative code has to be recognised by its
    // own value, not by its row.
    for (const int32_t code : {256, 999, -1, -15, -16, -99, INT_MIN, INT_MAX}) {
        QImage picture = NewMapPicture();
        const QRect cell(80, 40, 8, 8);
        EXPECT_EQ(PaintCell(picture, 10, 5, code, sheet), cell);
        ExpectOnlyCellChanged(picture, cell, [](int, int) { return NoTileColour; });
    }
}

TEST(PaintCell, ASheetOfAnotherSizeIsNeverReadOutside)
{
    // 20 x 12: tile 1 lies wholly inside, tile 2 only in its four left
    // columns, tile 17 only in its four top rows; the rest draws black.
    const QImage sheet = SyntheticSheet(20, 12);
    struct Case {
        int32_t code;
        QRect inside; // of the tile, in tile pixels
    };
    for (const Case c : {Case{1, QRect(0, 0, 8, 8)}, Case{2, QRect(0, 0, 4, 8)}, Case{17, QRect(0, 0, 8, 4)},
                         Case{255, QRect()}}) {
        QImage picture = NewMapPicture();
        PaintCell(picture, 0, 0, c.code, sheet);
        ExpectOnlyCellChanged(picture, QRect(0, 0, 8, 8), [&](int x, int y) {
            // The cell is at the origin, so x and y are tile pixels too. The rectangle is tested
            // first, so that no pixel beyond the small sheet is asked for.
            return c.inside.contains(x, y) ? sheet.pixel((c.code % 16) * 8 + x, (c.code / 16) * 8 + y) : Black;
        });
    }
}

TEST(PaintCell, ASheetInAnotherFormatGivesTheSamePixels)
{
    const QImage sheet = SyntheticSheet();
    QImage direct = NewMapPicture(), converted = NewMapPicture();
    PaintCell(direct, 4, 4, 77, sheet);
    PaintCell(converted, 4, 4, 77, sheet.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(direct, converted);
}

TEST(RenderMap, DrawsEveryCellOverWhateverWasThere)
{
    const QImage sheet = SyntheticSheet();
    TrackMap map;
    // The codes run from -20 to 279, past both ends of the 0 to 255 that have tiles.
    for (int x = 0; x < TrackMap::Columns; ++x)
        for (int y = 0; y < TrackMap::Rows; ++y)
            map.write(x, y, (x * 37 + y * 11) % 300 - 20); // some codes have no tile
    QImage picture = NewMapPicture();
    for (int i = 0; i < 500; ++i) // trail dots
        picture.setPixel((i * 97) % 512, (i * 31) % 256, qRgb(0, 200, 0));

    RenderMap(picture, map, sheet);

    for (int py = 0; py < MapPictureHeight; ++py)
        for (int px = 0; px < MapPictureWidth; ++px) {
            // The reverse of painting: px / 8 gives the cell, px % 8 the column within its tile.
            const int32_t code = *map.read(px / 8, py / 8);
            const QRgb expected = code < 0 || code > 255
                ? NoTileColour
                : sheet.pixel((code % 16) * 8 + px % 8, (code / 16) * 8 + py % 8);
            ASSERT_EQ(picture.pixel(px, py), expected) << px << "," << py;
        }

    // A sheet in another format is drawn cell by cell, to the same pixels.
    QImage cellByCell = NewMapPicture();
    RenderMap(cellByCell, map, sheet.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(cellByCell, picture);
}

} // namespace
