// Cost of one tick of the test car: steer, move, four cell tests, the dot.
#include "RingRoad.h"
#include "testdrive/TestDrive.h"

#include <benchmark/benchmark.h>

namespace {

// The ring road with speed limits and slow-down tiles beside the bottom lane,
// so ticks meet tiles of every class rather than empty cells only.
TrackMap RingRoadWithSpeeds()
{
    TrackMap map = RingRoad();
    for (int x = 4; x < 60; ++x)
        map.write(x, 27, x % 8 == 0 ? 60 : 70);
    return map;
}

void BM_TestCarTick(benchmark::State &state)
{
    const TrackMap map = RingRoadWithSpeeds();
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
