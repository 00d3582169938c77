#include "testdrive/RandomGenerator.h"
#include "testdrive/TestDrive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The car as a start from cell (2, 3) heading right leaves it, with TurnPhase 0.
TestCarState carStartedAt2_3()
{
    TestCarState car;
    StartTestCar(car, 2, 3, 64);
    return car;
}

uint32_t stateAfterDraws(int draws)
{
    uint32_t state = 0;
    for (int i = 0; i < draws; ++i)
        NextRandom(state, 9);
    return state;
}

TEST(TestDriveStart, SetsTheStartValuesAndKeepsTurnPhaseAndPrevX)
{
    TestCarState car{.Speed = 55, .SpeedLimit = 72, .Heading = 3, .TargetHeading = 200,
                     .PosX = -9, .PosY = 77777, .PrevX = 1234, .TurnPhase = 1};
    StartTestCar(car, 5, 31, 240);
    const TestCarState expected{.Speed = 0, .SpeedLimit = 20, .Heading = 240, .TargetHeading = 240,
                                .PosX = 1280, .PosY = 7936, .PrevX = 1234, .TurnPhase = 1};
    EXPECT_EQ(car, expected);

    // Field values are used as they are, beyond the map too.
    StartTestCar(car, 64, 64, 0);
    EXPECT_EQ(car.PosX, 16384);
    EXPECT_EQ(car.PosY, 16384);
}

TEST(TestDriveTick, FirstTickFromCell2_3HeadingRight)
{
    TrackMap map;
    TestCarState car = carStartedAt2_3();
    uint32_t randomState = 0;

    const TrailDot dot = TestCarTick(map, car, randomState);

    EXPECT_EQ(car.TurnPhase, 1);
    EXPECT_EQ(car.Speed, 1);
    EXPECT_EQ(car.Heading, 64);
    EXPECT_EQ(car.PrevX, 512);
    EXPECT_EQ(car.PosX, 513);
    EXPECT_EQ(car.PosY, 768);
    EXPECT_EQ(dot, (TrailDot{23, 31, 27, 35, {3, 255, 0}}));
    EXPECT_EQ(randomState, 0u);
}

TEST(TestDriveTick, SpeedRisesToLimitPlusTwoThenCycles)
{
    TrackMap map;
    TestCarState car = carStartedAt2_3();
    uint32_t randomState = 0;
    std::vector<int32_t> speeds, positions;
    for (int i = 0; i < 28; ++i) {
        TestCarTick(map, car, randomState);
        speeds.push_back(car.Speed);
        positions.push_back(car.PosX);
    }
    std::vector<int32_t> expected;
    for (int32_t s = 1; s <= 22; ++s)
        expected.push_back(s);
    expected.insert(expected.end(), {20, 21, 22, 20, 21, 22});
    EXPECT_EQ(speeds, expected);
    EXPECT_EQ(std::vector<int32_t>(positions.begin(), positions.begin() + 4),
              (std::vector<int32_t>{513, 516, 521, 528}));
}

TEST(TestDriveTick, SpeedFallsByTwoWhenAboveItsLimit)
{
    struct Case {
        int32_t speed, limit;
        std::vector<int32_t> series;
    };
    const Case cases[] = {
        {30, 20, {28, 26, 24, 22, 20, 21, 22, 20}},
        {31, 20, {29, 27, 25, 23, 21, 22, 20, 21}},
        {0, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 8, 9}},
    };
    for (const Case &c : cases) {
        TrackMap map;
        TestCarState car{.Speed = c.speed, .SpeedLimit = c.limit};
        uint32_t randomState = 0;
        std::vector<int32_t> speeds;
        for (size_t i = 0; i < c.series.size(); ++i) {
            TestCarTick(map, car, randomState);
            speeds.push_back(car.Speed);
        }
        EXPECT_EQ(speeds, c.series) << "from " << c.speed << " with limit " << c.limit;
    }
}

// Moves round towards zero: left at speed 20 goes back by 39, as right goes on by 39.
TEST(TestDriveTick, MovesRoundTowardsZero)
{
    struct Case {
        int32_t heading;
        int32_t dx, dy;
    };
    const Case cases[] = {{64, 39, 0}, {192, -39, 0}, {0, 0, 39}, {128, 0, -39}, {32, 28, 27}, {160, -28, -27}};
    for (const Case &c : cases) {
        TrackMap map;
        TestCarState car{.Speed = 22, .SpeedLimit = 20, .Heading = c.heading, .TargetHeading = c.heading,
                         .PosX = 10000, .PosY = 5000};
        uint32_t randomState = 0;
        TestCarTick(map, car, randomState);
        ASSERT_EQ(car.Speed, 20);
        EXPECT_EQ(car.PosX - 10000, c.dx) << "heading " << c.heading;
        EXPECT_EQ(car.PosY - 5000, c.dy) << "heading " << c.heading;
    }
}

// Four steering tiles with their targets far apart: the one tested last sets
// the target, and every tile tested draws once.
TEST(TestDriveTick, TestsTopLeftBottomLeftBottomRightTopRight)
{
    struct Tile {
        int dx, dy;
        int32_t code;
    };
    const Tile topLeft{0, 0, 48}, bottomLeft{0, 1, 50}, bottomRight{1, 1, 52}, topRight{1, 0, 55};
    struct Case {
        std::vector<Tile> tiles;
        int32_t target; // base of the last tile plus the draw it got
    };
    // From start-up the draws of 9 run 0, 0, 7, 1.
    const Case cases[] = {
        {{topLeft, bottomLeft, bottomRight, topRight}, 28 + 1},
        {{topLeft, bottomLeft, bottomRight}, 188 + 7},
        {{topLeft, bottomLeft}, 124 + 0},
        {{topLeft}, 60 + 0},
        {{topRight, bottomLeft}, 28 + 0},
        {{bottomRight, topLeft}, 188 + 0},
    };
    for (const Case &c : cases) {
        TrackMap map;
        for (const Tile &t : c.tiles)
            map.write(2 + t.dx, 3 + t.dy, t.code);
        TestCarState car = carStartedAt2_3();
        uint32_t randomState = 0;
        TestCarTick(map, car, randomState);
        EXPECT_EQ(car.TargetHeading, c.target) << c.tiles.size() << " tiles";
        EXPECT_EQ(randomState, stateAfterDraws(static_cast<int>(c.tiles.size())));
    }
}

// The cells are (PosX + 112) div 256 and (PosY + 112) div 256 of the moved car
// and the dot sits at its pixel plus 7, all divisions rounding towards zero.
TEST(TestDriveTick, CellsAndDotFollowThePositionAlsoOffTheMap)
{
    struct Case {
        int32_t posX, posY;
        int cx, cy;
        int32_t dotLeft, dotTop;
    };
    const Case cases[] = {
        {512, 768, 2, 3, 23, 31},
        {143, 0, 0, 0, 11, 7},
        {144, 144, 1, 1, 11, 11},
        {-200, -40, 0, 0, 1, 6},     // rounding towards zero keeps column 0
        {-400, -400, -1, -1, -5, -5}, // only the bottom-right cell is on the map
        {16128, 7936, 63, 31, 511, 255},
        {16240, 0, 63, 0, 514, 7},   // the right column is off the map
        {1 << 30, -(1 << 30), 1 << 22, -(1 << 22) + 1, (1 << 25) + 7, -(1 << 25) + 7},
    };
    for (const Case &c : cases) {
        TrackMap map;
        // A block of steering tiles where the car should test, each a draw.
        int onMap = 0;
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                if (TrackMap::contains(c.cx + dx, c.cy + dy)) {
                    map.write(c.cx + dx, c.cy + dy, 48);
                    ++onMap;
                }
        // A standing car: the speed settles at 0 and it does not move.
        TestCarState car{.Speed = 2, .SpeedLimit = 0, .Heading = 64, .TargetHeading = 64,
                         .PosX = c.posX, .PosY = c.posY};
        uint32_t randomState = 0;
        const TrailDot dot = TestCarTick(map, car, randomState);
        ASSERT_EQ(car.PosX, c.posX);
        EXPECT_EQ(randomState, stateAfterDraws(onMap)) << c.posX << ", " << c.posY;
        EXPECT_EQ(dot, (TrailDot{c.dotLeft, c.dotTop, c.dotLeft + 4, c.dotTop + 4, {0, 255, 0}}))
            << c.posX << ", " << c.posY;
    }
}

// A wall stops the car and sets back its column only; the dot shows that, and
// the cells after the wall are still those of the moved position.
TEST(TestDriveTick, WallSetsBackTheColumnButNotTheCellsTested)
{
    TrackMap map;
    map.write(2, 3, 100);
    TestCarState car = carStartedAt2_3();
    car.Heading = car.TargetHeading = 32;
    car.Speed = car.SpeedLimit = 60;
    uint32_t randomState = 0;
    const TrailDot dot = TestCarTick(map, car, randomState);
    EXPECT_EQ(car.Speed, 0);
    EXPECT_EQ(car.PosX, 512);
    EXPECT_EQ(car.PosY, 851);
    EXPECT_EQ(dot, (TrailDot{23, 33, 27, 37, {0, 255, 0}}));

    // Crossing into column 1, the wall sets PosX back to where column 0 would
    // be tested; the top-right cell is still column 2.
    TrackMap crossing;
    crossing.write(1, 0, 100);
    crossing.write(2, 0, 48);
    TestCarState fast{.Speed = 20, .SpeedLimit = 20, .Heading = 64, .TargetHeading = 64, .PosX = 110};
    TestCarTick(crossing, fast, randomState);
    EXPECT_EQ(fast.PosX, 110);
    EXPECT_EQ(fast.Speed, 0);
    EXPECT_EQ(fast.TargetHeading, 60);
}

TEST(TestDriveTick, EachCellSeesTheCallsBeforeIt)
{
    TrackMap map;
    for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy)
            map.write(40 + dx, 10 + dy, 70);
    TestCarState car{.Speed = 30, .SpeedLimit = 30, .Heading = 0, .TargetHeading = 0,
                     .PosX = 40 * 256, .PosY = 10 * 256 - 40};
    uint32_t randomState = 0;
    const TrailDot dot = TestCarTick(map, car, randomState);
    EXPECT_EQ(car.Speed, 31 - 4 * 5);
    EXPECT_EQ(dot.Colour, (TrailColour{33, 255, 0}));
}

TEST(Steering, HeadingSeries)
{
    struct Case {
        int32_t heading, target;
        std::vector<int32_t> series;
    };
    // Towards the opposite heading: 2, 5, 7, 10, ... 125, 127, 130, 128 (53
    // ticks), then it stays.
    std::vector<int32_t> opposite;
    for (int32_t h = 0, step = 2; h < 127; step = 5 - step) {
        h += step;
        opposite.push_back(h);
    }
    opposite.insert(opposite.end(), {130, 128, 128});
    const Case cases[] = {
        {64, 60, {62, 59, 61, 58, 60, 60, 60}},
        {0, 128, opposite},
        {250, 5, {252, 255, 1, 4, 6, 3, 5, 5}},
        {5, 250, {3, 0, 254, 251, 249, 252, 250, 250}},
    };
    for (const Case &c : cases) {
        TrackMap map;
        TestCarState car{.Heading = c.heading, .TargetHeading = c.target, .TurnPhase = 0};
        uint32_t randomState = 0;
        std::vector<int32_t> headings;
        for (size_t i = 0; i < c.series.size(); ++i) {
            TestCarTick(map, car, randomState);
            headings.push_back(car.Heading);
        }
        EXPECT_EQ(headings, c.series) << c.heading << " towards " << c.target;
    }
}

// From every heading, towards every target, with either step first, the
// heading lands on the target within 54 steps and stays there.
TEST(Steering, LandsOnEveryTargetWithin54Steps)
{
    for (int32_t firstStep : {2, 3})
        for (int32_t start = 0; start < 256; ++start)
            for (int32_t target = 0; target < 256; ++target) {
                int32_t heading = start;
                int32_t step = firstStep;
                int ticks = 0;
                while (heading != target && ticks <= 54) {
                    heading = SteerTowards(heading, target, step);
                    ASSERT_GE(heading, 0);
                    ASSERT_LT(heading, 256);
                    step = 5 - step;
                    ++ticks;
                }
                ASSERT_LE(ticks, 54) << start << " towards " << target << ", first step " << firstStep;
                ASSERT_EQ(SteerTowards(heading, target, step), target);
            }
}

TEST(TrailColours, SpeedColourTable)
{
    struct Case {
        int32_t speed;
        TrailColour colour;
    };
    const Case cases[] = {{0, {0, 255, 0}},    {1, {3, 255, 0}},    {15, {45, 255, 0}}, {16, {48, 252, 0}},
                          {50, {150, 150, 0}}, {84, {252, 48, 0}},  {85, {255, 45, 0}}, {91, {255, 27, 0}},
                          {100, {255, 0, 0}},  {-5, {0, 255, 0}},   {INT32_MAX, {255, 0, 0}},
                          {INT32_MIN, {0, 255, 0}}};
    for (const Case &c : cases)
        EXPECT_EQ(SpeedColour(c.speed), c.colour) << "speed " << c.speed;
}

// A car left running drives on past every edge for as long as it is let.
TEST(TestDriveTick, DrivesOnFarBeyondTheMap)
{
    TrackMap map;
    TestCarState car{.Speed = 0, .SpeedLimit = 89, .Heading = 160, .TargetHeading = 160};
    uint32_t randomState = 0;
    int32_t lastX = 0;
    for (int i = 0; i < 200000; ++i) {
        TestCarTick(map, car, randomState);
        ASSERT_LE(car.PosX, lastX);
        lastX = car.PosX;
    }
    EXPECT_LT(car.PosX, -20000000);
    EXPECT_LT(car.PosY, -20000000);
    EXPECT_EQ(randomState, 0u);
}

} // namespace
