// Cost of one tick of the test car: steer, move, four cell tests, the dot.
#include "testdrive/TestDrive.h"

#include <benchmark/benchmark.h>

namespace {

// A map walled at its edges with a road of arrows, speed limits and slow-down
// tiles, so ticks meet tiles of every class rather than empty cells only.
TrackMap ringRoad()
{
    TrackMap map;
    for (int x = 0; x < TrackMap::Columns; ++x)
        for (int y = 0; y < TrackMap::Rows; ++y) {
            const bool edge = x < 2 || y < 2 || x >= TrackMap::Columns - 2 || y >= TrackMap::Rows - 2;
            map.write(x, y, edge ? 100 : 0);
        }
    for (int y = 4; y < 28; ++y) {
        map.write(60, y, 50);  // up on the right
        map.write(3, y, 54);   // down on the left
    }
    for (int x = 4; x < 60; ++x) {
        map.write(x, 3, 52);   // left along the top
        map.write(x, 28, 48);  // right along the bottom
        map.write(x, 27, x % 8 == 0 ? 60 : 70);
    }
    return map;
}

void BM_TestCarTick(benchmark::State &state)
{
    const TrackMap map = ringRoad();
    TestCarState car;
    StartTestCar(car, 10, 27, 64);
    uint32_t randomState = 0;
    for (auto _ : state) {
        TrailDot dot = TestCarTick(map, car, randomState);
        benchmark::DoNotOptimize(dot);
    }
}
BENCHMARK(BM_TestCarTick);

} // namespace
