// The laps told from the boxes entered: in order only as 1, 2, 3, 4, 1; a
// box entered again at once counts once; what a lap missed or took out of
// order; a bounded record however long the drive.
#include "testdrive/LapRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A drive as the boxes it enters, one a tick from tick 1, then what its
// record must say.
struct Drive {
    const char *name;
    bool startsInBoxOne;
    std::vector<int> boxes;
    int64_t completed, inOrder;
    // Of each completed lap: its route after the start, what it missed,
    // whether it went out of order.
    std::vector<std::vector<int>> routes;
    std::vector<std::vector<int>> missed;
    std::vector<bool> outOfOrder;
    std::vector<int> before;
};

std::vector<int> RouteOf(const Lap &lap)
{
    return std::vector<int>(lap.Route.begin(), lap.Route.begin() + lap.routeLength());
}

TEST(LapRecord, TellsTheLapsInOrderFromTheOthers)
{
    const Drive drives[] = {
        {"no box", false, {}, 0, 0, {}, {}, {}, {}},
        {"one lap", false, {1, 2, 3, 4, 1}, 1, 1, {{2, 3, 4, 1}}, {{}}, {false}, {}},
        {"two laps", false, {1, 2, 3, 4, 1, 2, 3, 4, 1}, 2, 2, {{2, 3, 4, 1}, {2, 3, 4, 1}}, {{}, {}}, {false, false}, {}},
        {"lap under way", false, {1, 2, 3}, 0, 0, {}, {}, {}, {}},
        {"skips 2", false, {1, 3, 4, 1}, 1, 0, {{3, 4, 1}}, {{2}}, {false}, {}},
        {"skips 4", false, {1, 2, 3, 1}, 1, 0, {{2, 3, 1}}, {{4}}, {false}, {}},
        {"straight back", false, {1, 1}, 0, 0, {}, {}, {}, {}},
        {"skips all", false, {1, 2, 1, 1}, 1, 0, {{2, 1}}, {{3, 4}}, {false}, {}},
        {"out of order", false, {1, 3, 2, 4, 1}, 1, 0, {{3, 2, 4, 1}}, {{}}, {true}, {}},
        {"back to 2", false, {1, 2, 3, 2, 3, 4, 1}, 1, 0, {{2, 3, 2, 3, 4, 1}}, {{}}, {true}, {}},
        {"backwards", false, {1, 4, 3, 2, 1}, 1, 0, {{4, 3, 2, 1}}, {{}}, {true}, {}},
        {"wavers on an edge", false, {1, 2, 2, 2, 3, 4, 4, 1}, 1, 1, {{2, 3, 4, 1}}, {{}}, {false}, {}},
        {"starts in box 1", true, {2, 3, 4, 1}, 1, 1, {{2, 3, 4, 1}}, {{}}, {false}, {}},
        {"before the start line", false, {3, 4, 1, 2, 3, 4, 1}, 1, 1, {{2, 3, 4, 1}}, {{}}, {false}, {3, 4}},
        {"never box 1", false, {2, 3, 4, 2}, 0, 0, {}, {}, {}, {2, 3, 4, 2}},
    };
    for (const Drive &d : drives) {
        LapRecord record(d.startsInBoxOne);
        int64_t tick = 0;
        for (int k : d.boxes)
            record.enter(++tick, k);
        SCOPED_TRACE(d.name);
        EXPECT_EQ(record.anyEntered(), !d.boxes.empty());
        EXPECT_EQ(record.lapsCompleted(), d.completed);
        EXPECT_EQ(record.lapsInOrder(), d.inOrder);
        ASSERT_EQ(record.laps().size(), d.routes.size());
        for (std::size_t i = 0; i < d.routes.size(); ++i) {
            const Lap &lap = record.laps()[i];
            EXPECT_EQ(RouteOf(lap), d.routes[i]) << "lap " << i + 1;
            EXPECT_EQ(lap.missed(), d.missed[i]) << "lap " << i + 1;
            EXPECT_EQ(lap.outOfOrder(), d.outOfOrder[i]) << "lap " << i + 1;
            EXPECT_EQ(lap.inOrder(), d.missed[i].empty() && !d.outOfOrder[i]) << "lap " << i + 1;
        }
        EXPECT_EQ(std::vector<int>(record.beforeFirstLap().begin(),
                                   record.beforeFirstLap().begin() + record.entriesBeforeFirstLap()),
                  d.before);
        // A lap is under way from the first checkpoint 1 on.
        const bool begun = d.startsInBoxOne || std::find(d.boxes.begin(), d.boxes.end(), 1) != d.boxes.end();
        EXPECT_EQ(record.current() != nullptr, begun);
    }
}

TEST(LapRecord, ALapRunsFromTheTickItsCheckpoint1WasEntered)
{
    LapRecord record(false);
    record.enter(24, 1);
    record.enter(166, 2);
    record.enter(499, 3);
    record.enter(773, 4);
    record.enter(1009, 1);
    record.enter(1206, 2);
    ASSERT_EQ(record.laps().size(), 1u);
    EXPECT_EQ(record.laps()[0].StartTick, 24);
    EXPECT_EQ(record.laps()[0].EndTick, 1009);
    ASSERT_NE(record.current(), nullptr);
    EXPECT_EQ(record.current()->StartTick, 1009);
    EXPECT_EQ(RouteOf(*record.current()), std::vector<int>{2});

    // A car that stands in box 1 at the start begins its first lap at tick 0.
    LapRecord onTheLine(true);
    ASSERT_NE(onTheLine.current(), nullptr);
    EXPECT_EQ(onTheLine.current()->StartTick, 0);
    EXPECT_FALSE(onTheLine.anyEntered());
}

// A car that wavers between two boxes for ever, and one that laps without
// end: the record holds a bounded route and a bounded list of laps, and
// still counts everything.
TEST(LapRecord, KeepsABoundedRecordOfALongDrive)
{
    LapRecord wavering(false);
    int64_t tick = 0;
    wavering.enter(++tick, 1);
    for (int i = 0; i < 100000; ++i)
        wavering.enter(++tick, 2 + i % 2);
    wavering.enter(++tick, 1);
    ASSERT_EQ(wavering.laps().size(), 1u);
    const Lap &lap = wavering.laps()[0];
    EXPECT_EQ(lap.Entries, 100001);
    EXPECT_EQ(lap.routeLength(), Lap::RouteLimit);
    EXPECT_EQ(lap.missed(), std::vector<int>{4});
    EXPECT_TRUE(lap.outOfOrder());

    LapRecord lapping(false);
    tick = 0;
    lapping.enter(++tick, 1);
    const int64_t laps = int64_t(LapRecord::KeptLaps) + 5000;
    for (int64_t i = 0; i < laps; ++i) {
        // Every third lap skips checkpoint 3.
        lapping.enter(++tick, 2);
        if (i % 3 != 2)
            lapping.enter(++tick, 3);
        lapping.enter(++tick, 4);
        lapping.enter(++tick, 1);
    }
    EXPECT_EQ(lapping.lapsCompleted(), laps);
    EXPECT_EQ(lapping.lapsInOrder(), laps - laps / 3);
    EXPECT_EQ(lapping.laps().size(), LapRecord::KeptLaps);
    EXPECT_TRUE(lapping.laps()[0].inOrder());
    EXPECT_EQ(lapping.laps()[2].missed(), std::vector<int>{3});
}

} // namespace
