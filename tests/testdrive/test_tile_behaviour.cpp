/*
 * Checks, one tile at a time, what collision_test does to a car on a coded cell, and the random
 * generator those tiles draw from. The NextRandom tests pin the generator down first, because
 * later cases pick a starting state to get a known draw. The fixture holds the map, the car and
 * the generator state: place writes a code into cell (10, 5), and test runs collision_test on that
 * cell, changing car and state in place. The tile tests compare the car for the effect and the
 * state for the number of draws, as a draw steps the state exactly once.
 */
#include "testdrive/RandomGenerator.h"
#include "testdrive/TileBehaviour.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// States from which NextRandom(9) draws 4 and 8.
constexpr uint32_t StateDrawing4Of9 = 1459285629u;
// Both constants are states before the step: NextRandom advances the state first and scales the
// new value, so they cannot be read as fractions of the range themselves.
constexpr uint32_t StateDrawing8Of9 = 2269480391u;

TEST(NextRandom, TwelveDrawsOfNineFromStartUp)
{
    uint32_t state = 0;
    std::vector<int32_t> draws;
    for (int i = 0; i < 12; ++i)
        draws.push_back(NextRandom(state, 9));
    EXPECT_EQ(draws, (std::vector<int32_t>{0, 0, 7, 1, 2, 6, 2, 1, 3, 3, 0, 4}));
}

TEST(NextRandom, FirstTwoDrawsAreZeroForSmallRanges)
{
    // 31 is the last range for which this holds. The second state is 134775814, and 31 times that
    // is 4178050234, still below 2^32, so the upper half of the product is 0; with 32 it would
    // pass 2^32 and draw 1.
    for (int32_t n = 1; n <= 31; ++n) {
        uint32_t state = 0;
        EXPECT_EQ(NextRandom(state, n), 0) << n;
        EXPECT_EQ(state, 1u);
        EXPECT_EQ(NextRandom(state, n), 0) << n;
        EXPECT_EQ(state, 134775814u);
    }
}

TEST(NextRandom, StaysWithinRangeAndAdvancesAsTheCongruence)
{
    // Besides the edge values these are the ranges the tiles draw from: 9 for steering, and 2, 6,
    // 10, 14 and 18 for the speed limits. INT32_MAX needs the product taken in 64 bits.
    const int32_t ranges[] = {1, 2, 6, 9, 10, 14, 18, INT32_MAX};
    for (int32_t n : ranges) {
        uint32_t state = 0xdeadbeefu;
        for (int i = 0; i < 1000; ++i) {
            const uint32_t expected = state * 134775813u + 1u;
            const int32_t draw = NextRandom(state, n);
            ASSERT_EQ(state, expected);
            ASSERT_GE(draw, 0);
            ASSERT_LT(draw, n);
        }
    }
    // The stepped state is 4160191484, about 0.969 of 2^32, so nine times that gives 8.7 and the
    // draw is 8, the highest of the range.
    uint32_t state = 0xffffffffu;
    EXPECT_EQ(NextRandom(state, 9), static_cast<int32_t>((9ull * state) >> 32));
}

TEST(NextRandom, EmptyRangeDrawsZero)
{
    // The state still steps when there is nothing to draw from, so a draw costs one step whatever
    // its range.
    for (int32_t n : {0, -1, INT32_MIN}) {
        uint32_t state = 5;
        EXPECT_EQ(NextRandom(state, n), 0);
        EXPECT_EQ(state, 5u * 134775813u + 1u);
    }
}

// A map with one coded cell at (10, 5) and a car in a known state.
class TileBehaviour : public ::testing::Test {
protected:
    void place(int32_t code) { map.write(10, 5, code); }
    void test() { collision_test(map, car, randomState, 10, 5); }

    TrackMap map;
    // The position belongs to the cell under test: (2600 + 112) / 256 is 10 and (1300 + 112) / 256
    // is 5. Speed 30 is above the braking threshold, and PrevX differs from PosX so that a
    // set-back shows.
    TestCarState car{.Speed = 30, .SpeedLimit = 20, .Heading = 64, .TargetHeading = 64,
                     .PosX = 2600, .PosY = 1300, .PrevX = 2560, .TurnPhase = 1};
    uint32_t randomState = 0;
};

TEST_F(TileBehaviour, SteeringTilesSetTheirBasePlusADraw)
{
    struct Case {
        int32_t code;
        uint32_t state;
        int32_t target;
    };
    // Bases lie 32 apart from 60 at code 48, and the sum wraps at 256: code 55 has 60 + 7 * 32 =
    // 284, which is 28, and code 54 with a draw of 4 has 252 + 4, which is 0. Codes 88 to 95
    // repeat the bases of 48 to 55.
    const Case cases[] = {
        {48, 0, 60},   {49, 0, 92},   {50, 0, 124}, {51, 0, 156},  {52, 0, 188},
        {53, 0, 220},  {54, 0, 252},  {55, 0, 28},  {48, StateDrawing8Of9, 68},
        {54, StateDrawing4Of9, 0},    {54, StateDrawing8Of9, 4},   {52, StateDrawing4Of9, 192},
        {88, 0, 60},   {94, StateDrawing4Of9, 0},   {95, StateDrawing8Of9, 36},
    };
    for (const Case &c : cases) {
        place(c.code);
        randomState = c.state;
        car.Speed = 10; // below the slow-down threshold
        test();
        EXPECT_EQ(car.TargetHeading, c.target) << "code " << c.code;
        EXPECT_EQ(randomState, c.state * 134775813u + 1u) << "code " << c.code;
        EXPECT_EQ(car.Speed, 10) << "code " << c.code;
        EXPECT_EQ(car.Heading, 64);
    }
}

TEST_F(TileBehaviour, SpeedLimitTilesSetTheirBasePlusADraw)
{
    struct Case {
        int32_t code;
        uint32_t state;
        int32_t limit;
    };
    // 0xffffffff steps to 0xffffffff * 134775813 + 1 = 0xf7f7f7fc: the draw is
    // just under n.
    const Case cases[] = {
        {56, 0, 8},          {57, 0, 24},          {58, 0, 40},          {59, 0, 56},
        {60, 0, 72},         {56, 0xffffffffu, 9}, {57, 0xffffffffu, 29}, {58, 0xffffffffu, 49},
        {59, 0xffffffffu, 69}, {60, 0xffffffffu, 89},
    };
    // The two states give the lowest and highest limit of a tile. For code 60 the range is 18, so
    // the draw is 0 or 17 and the limit 72 or 89.
    for (const Case &c : cases) {
        place(c.code);
        randomState = c.state;
        test();
        EXPECT_EQ(car.SpeedLimit, c.limit) << "code " << c.code << " state " << c.state;
        EXPECT_EQ(randomState, c.state * 134775813u + 1u);
        EXPECT_EQ(car.Speed, 30);
        EXPECT_EQ(car.TargetHeading, 64);
    }
}

TEST_F(TileBehaviour, SlowDownBrakesOnlyAbove12)
{
    struct Case {
        int32_t code;
        int32_t speed;
        std::vector<int32_t> afterEachTest;
    };
    const Case cases[] = {
        {64, 12, {12}},
        {64, 13, {8}},
        {64, 30, {25, 20, 15, 10}},
        {87, 22, {17, 12, 12, 12}},
        {75, 0, {0}},
    };
    // The car is tested repeatedly without a reset, so each speed follows from the last. The
    // threshold is compared before the 5 is taken off: 13 goes to 8, below 12, while 22 goes to
    // 17, then 12, and stays.
    for (const Case &c : cases) {
        place(c.code);
        car.Speed = c.speed;
        std::vector<int32_t> speeds;
        for (size_t i = 0; i < c.afterEachTest.size(); ++i) {
            test();
            speeds.push_back(car.Speed);
        }
        EXPECT_EQ(speeds, c.afterEachTest) << "code " << c.code << " from " << c.speed;
        EXPECT_EQ(randomState, 0u) << "a slow-down tile draws nothing";
    }
}

// The steering slow-down tile draws whether or not the car is fast enough to brake.
TEST_F(TileBehaviour, SteeringSlowDownSteersThenBrakes)
{
    struct Case {
        int32_t code;
        int32_t speed;
        int32_t speedAfter;
        int32_t target;
    };
    const Case cases[] = {{88, 12, 12, 60}, {88, 13, 8, 60}, {92, 40, 35, 188}, {89, 0, 0, 92}};
    for (const Case &c : cases) {
        place(c.code);
        car.Speed = c.speed;
        randomState = 0;
        test();
        EXPECT_EQ(car.Speed, c.speedAfter) << "code " << c.code;
        EXPECT_EQ(car.TargetHeading, c.target) << "code " << c.code;
        EXPECT_EQ(randomState, 1u) << "exactly one draw for code " << c.code;
    }
}

TEST_F(TileBehaviour, WallStopsAndSetsBackOnlyTheHorizontalPosition)
{
    // The car has moved 39 to the right since PrevX. The cell is passed in separately, so changing
    // PosX and PosY here does not change which tile is read.
    for (int32_t code : {96, 150, 255}) {
        place(code);
        car.Speed = 30;
        car.PrevX = 1000;
        car.PosX = 1039;
        car.PosY = 600;
        test();
        EXPECT_EQ(car.PosX, 1000) << code;
        EXPECT_EQ(car.PosY, 600) << code;
        EXPECT_EQ(car.Speed, 0) << code;
        EXPECT_EQ(randomState, 0u);
    }
}

TEST_F(TileBehaviour, CodesWithoutEffectChangeNothing)
{
    // These sit just outside the coded groups: 47 before the steering tiles, 61 to 63 between
    // speed limits and slow-downs, 256 after the last wall code.
    for (int32_t code : {0, 47, 61, 62, 63, 256, 999, -1, -99}) {
        place(code);
        randomState = 77;
        const TestCarState before = car;
        test();
        EXPECT_EQ(car, before) << "code " << code;
        EXPECT_EQ(randomState, 77u) << "code " << code;
    }
}

TEST_F(TileBehaviour, CellsOffTheMapChangeNothing)
{
    // Walls everywhere, so any read that landed on the map would stop the car.
    for (int x = 0; x < TrackMap::Columns; ++x)
        for (int y = 0; y < TrackMap::Rows; ++y)
            map.write(x, y, 100);
    struct Cell {
        int32_t column, row;
    };
    const Cell cells[] = {{-1, 0}, {0, -1}, {64, 0}, {0, 32}, {64, 32}, {-1, -1},
                          {INT32_MIN, 5}, {5, INT32_MAX}, {1000000, 1000000}};
    for (const Cell &cell : cells) {
        randomState = 3;
        const TestCarState before = car;
        collision_test(map, car, randomState, cell.column, cell.row);
        EXPECT_EQ(car, before) << cell.column << ", " << cell.row;
        EXPECT_EQ(randomState, 3u);
    }
    // The control for the cases above: the same wall-filled map does stop the car at the last
    // valid cell, so their unchanged cars come from the bounds test and not from an empty map.
    collision_test(map, car, randomState, 63, 31);
    EXPECT_EQ(car.Speed, 0) << "the corner cell is on the map";
}

} // namespace
