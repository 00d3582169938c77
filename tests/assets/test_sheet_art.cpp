// The conventions of the tile sheet's artwork, checked on the decoded sheet:
// what kind of picture stands at which codes.
#include "SheetPixels.h"

#include "track/TileSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace {

// The sheet is decoded on the first call and kept until the program ends, so the tests share one
// image and the returned reference stays valid.
const QImage &Sheet()
{
    static const QImage sheet = LoadBuiltInTileSheet();
    return sheet;
}

// The whole tile has to match: 28 ring pixels in cyan and 36 inner ones in white. One pixel of
// another colour makes it no empty square.
bool IsEmptySquare(const Tile &tile)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool ring = x == 0 || y == 0 || x == 7 || y == 7;
            if (tile.pixel[y][x] != (ring ? Cyan : White))
                return false;
        }
    return true;
}

bool IsListedSquare(int code)
{
    const auto &codes = EmptySquareCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

TEST(SheetArt, OnlyTheFiveArtworkColoursAppear)
{
    const std::set<QRgb> artwork = {Black, White, Red, Yellow, Cyan};
    ASSERT_EQ(Sheet().size(), QSize(128, 128));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_TRUE(artwork.count(Sheet().pixel(x, y))) << "(" << x << ", " << y << ")";
}

// Comparing the two answers checks both directions at once: a listed code without the square
// fails, and so does a square at a code that is not listed.
TEST(SheetArt, EmptySquaresStandAtTheirCodesAndNowhereElse)
{
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(IsEmptySquare(TileOf(Sheet(), code)), IsListedSquare(code)) << "tile " << code;
}

TEST(SheetArt, EachRangeKeepsToItsColours)
{
    struct Range {
        int first, last;
        // allowed is the most a tile may use, required the least. Road pieces require nothing,
        // because a plain tile such as the all-white ground of code 11 has a single colour.
        std::set<QRgb> allowed, required;
    };
    // Codes 61 to 63 are in no range, being empty squares. A change to the list of empty squares
    // may need a change here too.
    const Range ranges[] = {
        {0, 47, {Black, White}, {}},                               // road pieces
        {48, 60, {Yellow, Black}, {Yellow, Black}},                // arrows and digits
        {64, 87, {Black, White}, {Black, White}},                  // rough ground
        {88, 95, {Red, White, Black}, {Red, White, Black}},        // red arrows on it
        {96, 255, {Black, White}, {Black, White}},                 // walls: neither road nor ground
    };
    for (const Range &range : ranges)
        for (int code = range.first; code <= range.last; ++code) {
            // Empty squares also stand inside the ranges, code 73 among the rough ground for
            // example, and their cyan is allowed in none of them.
            if (IsListedSquare(code))
                continue;
            const Tile tile = TileOf(Sheet(), code);
            std::set<QRgb> used;
            for (const auto &row : tile.pixel)
                used.insert(std::begin(row), std::end(row));
            for (const QRgb colour : used)
                EXPECT_TRUE(range.allowed.count(colour)) << "tile " << code << " uses " << std::hex << colour;
            for (const QRgb colour : range.required)
                EXPECT_TRUE(used.count(colour)) << "tile " << code << " lacks " << std::hex << colour;
        }
}

// Arrow k points at heading 64 + 32k (0 down the map, 64 right, 128 up):
// the centre of its ink lies off the tile centre in that direction, within
// half of the 45 degrees to the next arrow.
TEST(SheetArt, ArrowsPointInTheirDirections)
{
    struct Arrows {
        int first;
        QRgb ink;
    };
    for (const Arrows arrows : {Arrows{48, Yellow}, Arrows{88, Red}})
        for (int k = 0; k < 8; ++k) {
            const int code = arrows.first + k;
            const Tile tile = TileOf(Sheet(), code);
            double sumX = 0, sumY = 0;
            int ink = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (tile.pixel[y][x] == arrows.ink) {
                        // Measures from the middle of the pixel to the middle of the tile, so x
                        // runs from -3.5 to 3.5 and ink spread evenly about the centre sums to
                        // zero.
                        sumX += x + 0.5 - 4;
                        sumY += y + 0.5 - 4;
                        ++ink;
                    }
            // Must stop the test here, as the next line divides by the count.
            ASSERT_GT(ink, 0) << "tile " << code;
            const double cx = sumX / ink, cy = sumY / ink;
            // A full turn is 256 units. For k = 0 the heading is 64, a quarter turn, and the sine
            // of 1 picks out cx, to the right. For k = 6, 64 + 192 wraps to 0 and the cosine picks
            // out cy, which grows down the map.
            const double heading = (64 + 32 * k) % 256 * 2 * std::numbers::pi / 256;
            const double along = cx * std::sin(heading) + cy * std::cos(heading);
            // The centre must lie clearly off the middle. Without this a nearly centred blob could
            // pass on a tiny offset that happens to point the right way.
            EXPECT_GT(along, 0.4) << "tile " << code;
            // along is the length of the offset times the cosine of its angle to the heading, so
            // this holds only when that angle is below 22.5 degrees.
            EXPECT_GT(along, std::hypot(cx, cy) * std::cos(std::numbers::pi / 8)) << "tile " << code;
        }
}

TEST(SheetArt, RedArrowsLieOnGroundSprinkledWithDots)
{
    for (int code = 88; code <= 95; ++code) {
        const Tile tile = TileOf(Sheet(), code);
        EXPECT_GE(tile.count(Black), 2) << "tile " << code;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                if (tile.pixel[y][x] != Black)
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // Skips the pixel itself and stays within the tile. Diagonal neighbours
                        // count, but dots that meet across the border of two tiles are not looked
                        // at.
                        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < 8 && ny < 8) {
                            EXPECT_NE(tile.pixel[ny][nx], Black)
                                << "tile " << code << ": a mark, not a dot, at (" << x << ", " << y << ")";
                        }
                    }
            }
    }
}
