// From the start of the process to its first frame, under a private X server:
// the editor beside a bare Qt window of the same size, started in turn, and
// the peak memory of each. The figures are medians of the runs.
#include "startup/FirstFrame.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StartupBesideBareWindow(benchmark::State &state)
{
    QTemporaryDir folder;
    FirstFrameClock clock;
    std::vector<double> bareTime, editorTime, bareMemory, editorMemory;
    for (auto _ : state) {
        const FirstFrameClock::Start bare = clock.run(VL_BARE_WINDOW, folder.path().toStdString(), 809, 664);
        const FirstFrameClock::Start editor = clock.run(VL_EDITOR, folder.path().toStdString(), 809, 664);
        state.SetIterationTime(editor.seconds);
        bareTime.push_back(bare.seconds * 1e3);
        editorTime.push_back(editor.seconds * 1e3);
        bareMemory.push_back(bare.peakKiB / 1024.0);
        editorMemory.push_back(editor.peakKiB / 1024.0);
    }
    state.counters["bare_ms"] = Median(bareTime);
    state.counters["editor_ms"] = Median(editorTime);
    state.counters["time_ratio"] = Median(editorTime) / Median(bareTime);
    state.counters["bare_MiB"] = Median(bareMemory);
    state.counters["editor_MiB"] = Median(editorMemory);
    state.counters["memory_ratio"] = Median(editorMemory) / Median(bareMemory);
}
BENCHMARK(BM_StartupBesideBareWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
