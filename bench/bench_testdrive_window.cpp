// The test drive as the user sees it: "test IA" pressed in a shown window and
// the event loop left to run. Reports the ticks the timer really delivers per
// second and the process's CPU seconds per second of running.
#include "window/mm.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Walls round the map's edge keep the car on the picture, so every tick
// draws and repaints a dot.
void WallTheEdges(TForm1 &form)
{
    for (int x = 0; x < TrackMap::Columns; ++x)
        for (int y = 0; y < TrackMap::Rows; ++y)
            if (x == 0 || y == 0 || x == TrackMap::Columns - 1 || y == TrackMap::Rows - 1)
                form.TrackMap.write(x, y, 100);
}

void BM_TestDriveRun(benchmark::State &state)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    WallTheEdges(form);
    form.SEx_1->setValue(10);
    form.SEy_1->setValue(10);
    form.SE_dir->setValue(32);
    form.ScrollBar1->setValue(int(state.range(0)));

    long ticks = 0;
    QObject::connect(form.Timer_mov_car, &QTimer::timeout, [&ticks] { ++ticks; });
    constexpr int RunMilliseconds = 3000;
    double wallSeconds = 0, cpuSeconds = 0;

    for (auto _ : state) {
        form.SpeedButton1->click();
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        QEventLoop loop;
        QTimer::singleShot(RunMilliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
        form.SpeedButton1->click();
    }
    state.counters["ticks_per_s"] = double(ticks) / wallSeconds;
    state.counters["cpu_s_per_s"] = cpuSeconds / wallSeconds;
}
BENCHMARK(BM_TestDriveRun)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
