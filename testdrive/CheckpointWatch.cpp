/*
 * Turns a car's position into a map cell and tests that cell against the checkpoint boxes held in
 * the track numbers. WatchCheckpoints starts a car, moves it tick by tick and hands it to a
 * LapWatch after each move; the LapWatch tells an entry from a stay. StartsInCheckpoint asks the
 * same box question of a car that has not moved.
 */
#include "testdrive/CheckpointWatch.h"

#include "testdrive/LapWatch.h"
#include "testdrive/TestDrive.h"

#include <algorithm>
#include <array>

namespace {

// The cell of a position's middle pixel: pixel position div 32 + 7, then
// div 8, both rounding down, so a car left of the map is in column -1.
int32_t CellIndex(int32_t position)
{
    // Position 544 gives 17, then 24, then column 3; position -256 gives -8, then -1, then -1.
    return ((position >> 5) + 7) >> 3;
}

} // namespace

CarCell CellOf(const TestCarState &car) noexcept
{
    return {CellIndex(car.PosX), CellIndex(car.PosY)};
}

bool InCheckpoint(const TrackNumbers &numbers, int k, CarCell cell) noexcept
{
    const int32_t x1 = numbers[CheckpointXMinIndex(k)], x2 = numbers[CheckpointXMaxIndex(k)];
    const int32_t y1 = numbers[CheckpointYMinIndex(k)], y2 = numbers[CheckpointYMaxIndex(k)];
    return cell.Column >= std::min(x1, x2) && cell.Column <= std::max(x1, x2) && cell.Row >= std::min(y1, y2)
           && cell.Row <= std::max(y1, y2);
}

bool StartsInCheckpoint(const TrackNumbers &numbers, int k) noexcept
{
    TestCarState car;
    StartTestCar(car, numbers[CarXIndex(1)], numbers[CarYIndex(1)], numbers[HeadingIndex]);
    return InCheckpoint(numbers, k, CellOf(car));
}

void WatchCheckpoints(const TrackMap &map, const TrackNumbers &numbers, int64_t ticks, TestCarState &car,
                      uint32_t &randomState, const std::function<void(int64_t tick, int k)> &entered)
{
    StartTestCar(car, numbers[CarXIndex(1)], numbers[CarYIndex(1)], numbers[HeadingIndex]);
    // Built between the start and the first tick, since it takes the boxes the car stands in now
    // as already entered.
    LapWatch watch(numbers, car);
    for (int64_t tick = 1; tick <= ticks; ++tick) {
        TestCarTick(map, car, randomState);
        watch.afterTick(car, entered);
    }
}
