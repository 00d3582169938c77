// The map's picker and fill region and the cell changes a history step keeps,
// without a window. Maps are drawn as character grids: a digit or letter per
// cell names its code.

#include "track/TileSheet.h"
#include "window/CellChanges.h"
#include "window/MapTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Cells from the top-left corner, one character per cell: '0'..'9' give
// codes 0..9, '#' gives the wall code 96; the rest of the map stays 0.
TrackMap MapOf(const std::vector<std::string> &rows)
{
    TrackMap map;
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x)
            map.write(x, y, rows[y][x] == '#' ? 96 : rows[y][x] - '0');
    return map;
}

// The region drawn over the top-left corner: 'x' for a cell in it.
std::vector<std::string> RegionGrid(const std::vector<MapCell> &region, int columns, int rows)
{
    std::vector<std::string> grid(rows, std::string(columns, '.'));
    for (const MapCell &cell : region)
        if (cell.column < columns && cell.row < rows)
            grid[cell.row][cell.column] = 'x';
    return grid;
}

bool NoCellTwice(std::vector<MapCell> region)
{
    std::sort(region.begin(), region.end(),
              [](const MapCell &a, const MapCell &b) { return std::pair(a.row, a.column) < std::pair(b.row, b.column); });
    return std::adjacent_find(region.begin(), region.end()) == region.end();
}

} // namespace

TEST(FillRegionTest, AnUntouchedMapIsOneRegionOfAllItsCells)
{
    const std::vector<MapCell> region = FillRegion(TrackMap{}, {63, 31});
    EXPECT_EQ(region.size(), size_t(TrackMap::CellCount));
    EXPECT_EQ(region.front(), (MapCell{63, 31}));
    EXPECT_TRUE(NoCellTwice(region));
}

TEST(FillRegionTest, TheRegionIsFourConnectedAndStopsAtOtherCodes)
{
    const TrackMap map = MapOf({
        "#####0",
        "#001#0",
        "#050#0",
        "#####1",
        "0#0000",
    });
    struct Case {
        const char *name;
        MapCell start;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Inside the ring: the 1 and the 5 are not taken, and the 0 at
        // (3, 2) touches the others only by a corner.
        {"inside the ring", {1, 1}, {"......", ".xx...", ".x....", "......", "......"}},
        {"the walls, joined by edges", {0, 0},
         {"xxxxx.", "x...x.", "x...x.", "xxxxx.", ".x...."}},
        {"the lone 5 in the ring", {2, 2}, {"......", "......", "..x...", "......", "......"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MapCell> region = FillRegion(map, c.start);
        EXPECT_EQ(RegionGrid(region, 6, 5), c.expected);
        EXPECT_TRUE(NoCellTwice(region));
    }
    // The zeros outside the ring reach round it through the rest of the map:
    // every cell but the 22 of the corner that are walls, inside or a 1.
    const std::vector<MapCell> outside = FillRegion(map, {5, 0});
    EXPECT_EQ(RegionGrid(outside, 6, 5), (std::vector<std::string>{
                                             ".....x", ".....x", ".....x", "......", "x.xxxx"}));
    EXPECT_EQ(outside.size(), size_t(TrackMap::CellCount - 30 + 3 + 5));
}

TEST(FillRegionTest, ACellOffTheMapHasNoRegion)
{
    for (const MapCell cell : {MapCell{-1, 0}, MapCell{0, -1}, MapCell{64, 0}, MapCell{0, 32}})
        EXPECT_TRUE(FillRegion(TrackMap{}, cell).empty());
}

TEST(PickTileTest, TheCellsCodeNamesASheetTileOrNothing)
{
    TrackMap map;
    map.write(3, 4, 66);
    map.write(5, 6, 255);
    map.write(7, 8, -5);
    map.write(9, 10, 256);
    EXPECT_EQ(PickTile(map, {3, 4}), (SheetTile{66, 2, 4}));
    EXPECT_EQ(PickTile(map, {5, 6}), (SheetTile{255, 15, 15}));
    EXPECT_EQ(PickTile(map, {0, 0}), (SheetTile{0, 0, 0}));
    EXPECT_EQ(PickTile(map, {7, 8}), std::nullopt);
    EXPECT_EQ(PickTile(map, {9, 10}), std::nullopt);
    EXPECT_EQ(PickTile(map, {-1, 4}), std::nullopt);
    EXPECT_EQ(PickTile(map, {64, 4}), std::nullopt);
}

TEST(CellChangesTest, GoingBackRestoresCodesAndBlankCellsAndForwardTheNewTiles)
{
    const QImage sheet = LoadBuiltInTileSheet();
    TrackMap map;
    QImage picture = NewMapPicture();
    PaintCell(picture, 1, 0, 0, sheet); // drawn, code 0: not blank
    map.write(2, 0, 7);
    PaintCell(picture, 2, 0, 7, sheet);
    const TrackMap mapBefore = map;
    const QImage pictureBefore = picture;

    // Cell 0 is blank and gets tile 0 (same code), cell 1 keeps its tile 0
    // (no change), cell 2 goes from 7 to 9, and an off-map cell is nothing.
    CellChanges changes;
    TrackMap mapAfter = map;
    QImage pictureAfter = picture;
    for (const auto &[column, code] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 9}, std::pair{-1, 4}}) {
        changes.note(map, picture, {column, 0}, code);
        mapAfter.write(column, 0, code);
        PaintCell(pictureAfter, column, 0, code, sheet);
    }
    EXPECT_EQ(changes.size(), 3u) << "the cell off the map is nothing";
    changes.apply(true, true, map, picture, sheet);
    EXPECT_EQ(map, mapAfter);
    EXPECT_TRUE(picture == pictureAfter);
    changes.dropUnchanged();
    EXPECT_EQ(changes.size(), 2u);

    QRegion repainted;
    for (const QRect &r : changes.apply(false, true, map, picture, sheet))
        repainted += r;
    EXPECT_EQ(map, mapBefore);
    EXPECT_TRUE(picture == pictureBefore);
    EXPECT_EQ(repainted, QRegion(0, 0, 8, 8) + QRegion(16, 0, 8, 8));

    changes.apply(true, true, map, picture, sheet);
    EXPECT_EQ(map, mapAfter);
    EXPECT_TRUE(picture == pictureAfter);

    // Without blanks, going back draws tile 0 into the cell that was blank.
    changes.apply(false, false, map, picture, sheet);
    EXPECT_EQ(map, mapBefore);
    QImage drawn = pictureBefore;
    PaintCell(drawn, 0, 0, 0, sheet);
    EXPECT_TRUE(picture == drawn);
}

TEST(CellChangesTest, AbsorbingKeepsTheFirstStateBeforeAndTheLastAfter)
{
    const QImage sheet = LoadBuiltInTileSheet();
    TrackMap map;
    QImage picture = NewMapPicture();
    const QImage blank = picture;
    const auto paint = [&](int column, int code) {
        CellChanges c;
        c.note(map, picture, {column, 0}, code);
        c.apply(true, true, map, picture, sheet);
        c.dropUnchanged();
        return c;
    };
    CellChanges stroke = paint(0, 5);
    stroke.absorb(paint(1, 5));
    stroke.absorb(paint(0, 6)); // the stroke comes back over its first cell
    EXPECT_EQ(stroke.size(), 2u);

    stroke.apply(false, true, map, picture, sheet);
    EXPECT_EQ(map, TrackMap{});
    EXPECT_TRUE(picture == blank);
    stroke.apply(true, true, map, picture, sheet);
    EXPECT_EQ(map.read(0, 0), 6);
    EXPECT_EQ(map.read(1, 0), 5);
}

TEST(CellsAreaTest, RunsOfCellsMakeFewRectanglesCoveringExactlyThem)
{
    const auto areaOf = [](const std::vector<MapCell> &cells) {
        QRegion region;
        for (const QRect &r : CellsArea(cells))
            region += r;
        return region;
    };
    std::vector<MapCell> all;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            all.push_back({x, y});
    EXPECT_EQ(CellsArea(all), (std::vector<QRect>{QRect(0, 0, 512, 256)}));

    // An L and a lone cell: the L's foot is a run of its own.
    const std::vector<MapCell> shape{{2, 1}, {2, 2}, {3, 2}, {2, 0}, {63, 31}};
    EXPECT_EQ(CellsArea(shape).size(), 3u);
    EXPECT_EQ(areaOf(shape), QRegion(16, 0, 8, 16) + QRegion(16, 16, 16, 8) + QRegion(504, 248, 8, 8));
    EXPECT_TRUE(CellsArea({}).empty());
}
