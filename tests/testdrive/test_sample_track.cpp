#include "platform/EditorError.h"
#include "testdrive/TestDrive.h"
#include "track/TrackFile.h"
#include "track/TrackValues.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The sample circuit shipped in examples/, read through the track file
// reader from a copy in a temporary folder (the reader works in the current
// folder).
LoadedTrack readSampleTrack()
{
    const QString sample = QDir::cleanPath(QStringLiteral(VL_TEST_DATA_DIR "/../../../examples/VLTRACK1.vlt"));
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    EXPECT_TRUE(QFile::copy(sample, folder.filePath(QStringLiteral("VLTRACK1.vlt")))) << sample.toStdString();

    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    LineBuffer buffer;
    LoadedTrack track{};
    try {
        track = ReadTrack(QStringLiteral("VLTRACK1"), buffer);
    } catch (const EditorError &error) {
        ADD_FAILURE() << error.what();
    }
    QDir::setCurrent(previous);
    return track;
}

struct CellBox {
    int32_t xmin, xmax, ymin, ymax;
};

CellBox checkpoint(const TrackNumbers &numbers, int k)
{
    return {numbers[CheckpointXMinIndex(k)], numbers[CheckpointXMaxIndex(k)], numbers[CheckpointYMinIndex(k)],
            numbers[CheckpointYMaxIndex(k)]};
}

// Whether the 2 x 2 cells under the car (the cells its tick tests) touch the box.
bool carTouches(const TestCarState &car, const CellBox &box)
{
    const int32_t cx = (car.PosX + 112) / 256;
    const int32_t cy = (car.PosY + 112) / 256;
    return cx + 1 >= box.xmin && cx <= box.xmax && cy + 1 >= box.ymin && cy <= box.ymax;
}

TEST(SampleTrack, LoadsWithEveryValueInRange)
{
    const LoadedTrack track = readSampleTrack();

    EXPECT_EQ(track.title, QStringLiteral("Vellomar Ring"));
    EXPECT_LE(track.title.size(), TrackNameTypingLimit);
    for (int32_t code : track.codes)
        ASSERT_TRUE(code >= 0 && code <= 255) << code;
    for (int i = 0; i < NumberCount; ++i) {
        const FieldRange range = NumberRange(i);
        EXPECT_EQ(LimitToRange(track.numbers[i], range), track.numbers[i]) << "number " << i;
    }
    // Every car and checkpoint lies on the map, boxes the right way round.
    for (int car = 1; car <= 8; ++car)
        EXPECT_TRUE(TrackMap::contains(track.numbers[CarXIndex(car)] + 1, track.numbers[CarYIndex(car)] + 1));
    for (int k = 1; k <= 4; ++k) {
        const CellBox box = checkpoint(track.numbers, k);
        EXPECT_TRUE(box.xmin <= box.xmax && box.ymin <= box.ymax) << "checkpoint " << k;
        EXPECT_TRUE(TrackMap::contains(box.xmax, box.ymax)) << "checkpoint " << k;
    }
    EXPECT_LE(track.numbers[HeadingIndex], 250);
}

// The test car from car 1, as a fresh editor starts it, drives two whole laps:
// through checkpoints 2, 3, 4 and the finish lane in turn, never standing at
// a wall for more than a few ticks. About 1100 ticks a lap were measured.
TEST(SampleTrack, TestCarDrivesTwoLapsWithoutStopping)
{
    const LoadedTrack track = readSampleTrack();
    const TrackMap map = LoadedMap(track);

    TestCarState car;
    uint32_t randomState = 0;
    StartTestCar(car, track.numbers[CarXIndex(1)], track.numbers[CarYIndex(1)], track.numbers[HeadingIndex]);

    constexpr int TickLimit = 3000;
    constexpr int LapsWanted = 2;
    int next = 2;
    int laps = 0;
    int standing = 0;
    int longestStand = 0;
    int tick = 0;
    for (; tick < TickLimit && laps < LapsWanted; ++tick) {
        TestCarTick(map, car, randomState);
        standing = car.Speed == 0 ? standing + 1 : 0;
        longestStand = std::max(longestStand, standing);
        if (carTouches(car, checkpoint(track.numbers, next))) {
            if (next == 1)
                ++laps;
            next = next % 4 + 1;
        }
    }
    EXPECT_EQ(laps, LapsWanted) << "next checkpoint " << next << " after " << tick << " ticks";
    EXPECT_LE(longestStand, 3);
}

} // namespace
