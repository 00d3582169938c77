// Cost of --check: the test car's default 10000 ticks with the four
// checkpoint boxes watched after each, and on the sample circuit with the
// laps recorded and summed up as --check does.
#include "RingRoad.h"
#include "testdrive/LapSummary.h"
#include "app/TrackInput.h"
#include "testdrive/CheckpointWatch.h"
#include "testdrive/LapRecord.h"

#include <QDir>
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

// The sample circuit as --check drives it, bare and with each entry
// recorded as a lap's step and the summary's lines written: the laps cost
// next to nothing beside the ticks.
LimitedTrack SampleTrack()
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(VL_EXAMPLES_DIR));
    const LimitedTrack track = ReadSlotTrack(QStringLiteral("VLTRACK1"));
    QDir::setCurrent(previous);
    return track;
}

void BM_CheckSampleTrack(benchmark::State &state)
{
    const LimitedTrack track = SampleTrack();
    const bool summary = state.range(0) != 0;
    int64_t laps = 0;
    for (auto _ : state) {
        TestCarState car;
        uint32_t randomState = 0;
        LapRecord record(StartsInCheckpoint(track.numbers, 1));
        WatchCheckpoints(track.map, track.numbers, 10000, car, randomState, [&](int64_t tick, int k) {
            if (summary)
                record.enter(tick, k);
        });
        if (summary) {
            const QStringList lines = LapSummary(record, 10000, CellOf(car), track.numbers);
            benchmark::DoNotOptimize(lines.size());
        }
        laps += record.lapsCompleted();
    }
    state.counters["laps"] = benchmark::Counter(double(laps) / double(state.iterations()));
}
BENCHMARK(BM_CheckSampleTrack)->ArgName("summary")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
