// The painting functions without a window: the cell of a position, the
// palette picture, laying one tile and stamping a block, on a sheet whose
// every pixel has its own colour so that any misplaced copy shows.

#include "test_paint_grid.h"

#include "track/TileSheet.h"
#include "window/Painting.h"
#include "window/Palette.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

QImage DistinctSheet()
{
    QImage sheet(SheetSize, SheetSize, QImage::Format_RGB32);
    for (int y = 0; y < SheetSize; ++y)
        for (int x = 0; x < SheetSize; ++x)
            sheet.setPixel(x, y, qRgb(x, y, 200));
    return sheet;
}

QImage WhiteMap()
{
    QImage picture(MapPictureWidth, MapPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// Whether `picture` shows `sheet` rectangle `from` at `to`, and is white
// everywhere else.
::testing::AssertionResult ShowsOnlyCopy(const QImage &picture, const QImage &sheet, QPoint from, QRect to)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb expected = to.contains(x, y) ? sheet.pixel(from + QPoint(x, y) - to.topLeft()) : 0xffffffff;
            if (picture.pixel(x, y) != expected)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(CellOfPosition, TruncatesTowardsZeroAndReadsOutWithSign)
{
    struct Case {
        int x, y;
        MapCell cell;
        const char *readout;
    };
    const Case cases[] = {
        {0, 0, {0, 0}, "0,0"},       {7, 7, {0, 0}, "0,0"},       {8, 15, {1, 1}, "1,1"},
        {511, 255, {63, 31}, "63,31"}, {512, 256, {64, 32}, "64,32"}, {-3, 40, {0, 5}, "0,5"},
        {-9, 40, {-1, 5}, "-1,5"},   {-8, -16, {-1, -2}, "-1,-2"}, {100, 47, {12, 5}, "12,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(CellAt(c.x, c.y), c.cell);
        EXPECT_EQ(CellReadout(CellAt(c.x, c.y)).toStdString(), c.readout);
    }
}

TEST(MarkedPalette, IsAFreshCopyWithExactlyTheMarkPixels)
{
    const QImage sheet = DistinctSheet();
    const QImage untouched = sheet.copy();
    const SheetTile primary = SheetTile::at(2, 4), secondary = SheetTile::at(15, 15);

    QImage expected = sheet.copy();
    for (int k = 0; k <= 7; ++k)
        expected.setPixel(16 + k, 32, PrimaryMarkColour);
    for (int k = 0; k <= 6; ++k)
        expected.setPixel(16, 32 + k, PrimaryMarkColour);
    for (int k = 0; k <= 7; ++k)
        expected.setPixel(127, 120 + k, SecondaryMarkColour);
    for (int k = 1; k <= 7; ++k)
        expected.setPixel(120 + k, 127, SecondaryMarkColour);

    EXPECT_EQ(MarkedPalette(sheet, primary, secondary), expected);
    EXPECT_EQ(sheet, untouched);
    // The next picture starts again from the clean sheet.
    EXPECT_EQ(MarkedPalette(sheet, SheetTile::at(0, 0), SheetTile::at(0, 0)).pixel(16, 32), sheet.pixel(16, 32));
}

TEST(PaintTile, LaysTheTileIntoOneCellOrDropsACellOffTheMap)
{
    const QImage sheet = DistinctSheet();
    const SheetTile tile = SheetTile::at(5, 9);
    struct Case {
        MapCell cell;
        QRect changed;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0, 8, 8}},      {{63, 31}, {504, 248, 8, 8}}, {{20, 3}, {160, 24, 8, 8}},
        {{-1, 5}, {}},               {{64, 0}, {}},                {{0, 32}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.cell.column << ", " << c.cell.row << ")");
        QImage picture = WhiteMap();
        TrackMap map;
        EXPECT_EQ(PaintTile(picture, map, c.cell, tile.code, sheet), c.changed);
        EXPECT_TRUE(ShowsOnlyCopy(picture, sheet, {40, 72}, c.changed));
        TrackMap expected;
        expected.write(c.cell.column, c.cell.row, 9 * 16 + 5);
        EXPECT_EQ(map, expected);
    }
}

// A stamp as the window makes it: each cell StampedCells gives laid in.
QRect StampBlock(QImage &picture, TrackMap &map, const MapCell &cell, const SheetTile &topLeft,
                 const SheetTile &bottomRight, const QImage &sheet)
{
    QRect changed;
    for (const CellCode &c : StampedCells(cell, topLeft, bottomRight))
        changed |= PaintTile(picture, map, c.cell, c.code, sheet);
    return changed;
}

TEST(StampBlock, StampsTheCellsOnTheMapAndDropsThoseBeyondItsEdge)
{
    const QImage sheet = DistinctSheet();
    QImage picture = WhiteMap();
    TrackMap map;
    // A 4 x 3 block from sheet tile (1, 6) with its top-left tile on (62, 30):
    // only the 2 x 2 cells (62..63, 30..31) lie on the map.
    const QRect changed = StampBlock(picture, map, {62, 30}, SheetTile::at(1, 6), SheetTile::at(4, 8), sheet);

    EXPECT_EQ(changed, QRect(496, 240, 16, 16));
    EXPECT_TRUE(ShowsOnlyCopy(picture, sheet, {8, 48}, changed));
    TrackMap expected;
    expected.write(62, 30, 97);
    expected.write(63, 30, 98);
    expected.write(62, 31, 113);
    expected.write(63, 31, 114);
    EXPECT_EQ(map, expected);
}

// A sheet smaller than 128 x 128 (a loaded picture): the block is drawn as
// PaintCell draws each of its tiles, black where the sheet does not reach,
// never leaving the cell's old pixels there.
TEST(StampBlock, DrawsBlackWhereASmallerSheetEnds)
{
    QImage sheet(12, 10, QImage::Format_RGB32);
    sheet.fill(qRgb(255, 255, 0));
    QImage picture = WhiteMap();
    TrackMap map;
    const QRect changed = StampBlock(picture, map, {3, 2}, SheetTile::at(1, 0), SheetTile::at(2, 1), sheet);

    EXPECT_EQ(changed, QRect(24, 16, 16, 16));
    QImage expected = WhiteMap();
    for (const auto &[column, row, code] : {std::tuple{3, 2, 1}, {4, 2, 2}, {3, 3, 17}, {4, 3, 18}})
        PaintCell(expected, column, row, code, sheet);
    EXPECT_EQ(picture, expected);
    // Sheet pixels x 8..11, y 0..9 are yellow; the rest of the block black.
    const PixelLegend legend = {{'.', 0xffffffff}, {'y', 0xffffff00}, {'#', 0xff000000}};
    EXPECT_EQ(GridOf(picture, QRect(24, 16, 16, 1), legend), (PixelGrid{"yyyy############"}));
    EXPECT_EQ(GridOf(picture, QRect(24, 25, 16, 1), legend), (PixelGrid{"yyyy############"}));
    EXPECT_EQ(GridOf(picture, QRect(24, 26, 16, 1), legend), (PixelGrid{"################"}));
    EXPECT_EQ(map.read(4, 3), 18);
}

TEST(StampBlock, EmptyBlockChangesNothing)
{
    const QImage sheet = DistinctSheet();
    const SheetTile topLeft = SheetTile::at(4, 4);
    for (const SheetTile bottomRight : {SheetTile::at(3, 4), SheetTile::at(4, 3), SheetTile::at(2, 2)}) {
        SCOPED_TRACE(bottomRight.code);
        QImage picture = WhiteMap();
        TrackMap map;
        EXPECT_TRUE(StampBlock(picture, map, {10, 20}, topLeft, bottomRight, sheet).isEmpty());
        EXPECT_EQ(picture, WhiteMap());
        EXPECT_EQ(map, TrackMap());
    }
}
