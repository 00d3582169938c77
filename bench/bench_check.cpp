// Cost of --check: the test car's default 10000 ticks with the four
// checkpoint boxes watched after each.
#include "RingRoad.h"
#include "testdrive/CheckpointWatch.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CheckDefaultTicks(benchmark::State &state)
{
    const TrackMap map = RingRoad();
    TrackNumbers numbers{};
    numbers[CarXIndex(1)] = 10;
    numbers[CarYIndex(1)] = 27;
    numbers[HeadingIndex] = 64;
    // A box on each side of the ring.
    const int32_t boxes[4][4] = {{30, 30, 24, 29}, {55, 62, 15, 15}, {30, 30, 2, 6}, {2, 6, 15, 15}};
    for (int k = 1; k <= 4; ++k) {
        numbers[CheckpointXMinIndex(k)] = boxes[k - 1][0];
        numbers[CheckpointXMaxIndex(k)] = boxes[k - 1][1];
        numbers[CheckpointYMinIndex(k)] = boxes[k - 1][2];
        numbers[CheckpointYMaxIndex(k)] = boxes[k - 1][3];
    }
    int64_t entries = 0;
    for (auto _ : state) {
        TestCarState car;
        uint32_t randomState = 0;
        WatchCheckpoints(map, numbers, 10000, car, randomState, [&](int64_t, int) { ++entries; });
        benchmark::DoNotOptimize(car);
    }
    state.counters["entries"] = benchmark::Counter(double(entries) / double(state.iterations()));
}
BENCHMARK(BM_CheckDefaultTicks)->Unit(benchmark::kMicrosecond);

} // namespace
