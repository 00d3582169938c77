// The road pieces of codes 0..47: black road two tiles wide on white ground;
// bends that turn it through a quarter circle and meet straights exactly at
// tile borders.
#include "SheetPixels.h"

#include "track/TileSheet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Which pixels of a block of tiles are road: black pixels joined to another
// black pixel, so the isolated dots of the ground are left out.
using Mask = std::vector<std::vector<bool>>;

Mask RoadOf(const std::vector<std::vector<int>> &codes)
{
    static const QImage sheet = LoadBuiltInTileSheet();
    const int rows = static_cast<int>(codes.size()) * 8, cols = static_cast<int>(codes[0].size()) * 8;
    auto black = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= cols || y >= rows)
            return false;
        return TileOf(sheet, codes[y / 8][x / 8]).pixel[y % 8][x % 8] == Black;
    };
    Mask road(rows, std::vector<bool>(cols));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            road[y][x] = black(x, y) && (black(x - 1, y) || black(x + 1, y) || black(x, y - 1) || black(x, y + 1));
    return road;
}

Mask Mirrored(Mask mask, bool leftRight, bool upDown)
{
    if (upDown)
        std::reverse(mask.begin(), mask.end());
    if (leftRight)
        for (auto &row : mask)
            std::reverse(row.begin(), row.end());
    return mask;
}

// The bends by the corner of the road they make ("nw": from going up to
// going right), each as the block of codes a user lays down for it.
struct Bends {
    std::vector<std::vector<int>> nw, ne, sw, se;
};

const Bends Wide = {
    {{6, 7, 8}, {22, 23, 24}, {38, 39, 40}},
    {{8, 9, 10}, {24, 25, 26}, {41, 42, 42}},
    {{1, 2, 3}, {17, 18, 19}, {33, 34, 35}},
    {{4, 42, 42}, {19, 20, 21}, {35, 36, 37}},
};
const Bends Tight = {{{16}}, {{27}}, {{32}}, {{43}}};

} // namespace

TEST(RoadPieces, EachBendIsTheMirrorImageOfTheOthers)
{
    for (const Bends *bends : {&Wide, &Tight}) {
        const Mask nw = RoadOf(bends->nw);
        EXPECT_EQ(RoadOf(bends->ne), Mirrored(nw, true, false)) << (bends == &Wide ? "wide" : "tight");
        EXPECT_EQ(RoadOf(bends->sw), Mirrored(nw, false, true)) << (bends == &Wide ? "wide" : "tight");
        EXPECT_EQ(RoadOf(bends->se), Mirrored(nw, true, true)) << (bends == &Wide ? "wide" : "tight");
    }
}

// Where a bend meets a straight, its road covers exactly the two tiles of
// the straight: the bend from going up to going right leaves through its
// bottom edge and its right edge.
TEST(RoadPieces, BendsMeetStraightsAtTileBorders)
{
    struct Case {
        const char *name;
        Mask road;
        int roadStart, roadEnd; // the road's span along both edges, in pixels
    };
    const Case cases[] = {
        {"wide", RoadOf(Wide.nw), 0, 16},
        {"tight", RoadOf(Tight.nw), 0, 8}, // the corner tile; the road's other tile is plain black
    };
    for (const Case &c : cases) {
        const int size = static_cast<int>(c.road.size());
        for (int i = 0; i < size; ++i) {
            const bool inRoad = i >= c.roadStart && i < c.roadEnd;
            EXPECT_EQ(c.road[size - 1][i], inRoad) << c.name << ", bottom edge, x " << i;
            EXPECT_EQ(c.road[i][size - 1], inRoad) << c.name << ", right edge, y " << i;
        }
    }
}

TEST(RoadPieces, StraightsAreWholeTilesOfRoadAndGround)
{
    const Mask road = RoadOf({{42}});
    for (const auto &row : road)
        for (const bool pixel : row)
            EXPECT_TRUE(pixel);
    const Tile ground = TileOf(LoadBuiltInTileSheet(), 11);
    EXPECT_EQ(ground.count(White), 64);
}
