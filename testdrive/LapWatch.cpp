/*
 * Finds the moments the car enters a box by comparing the boxes it is in after a tick with those
 * it was in before, and passes them to the LapRecord. CheckLaps runs a whole drive through this,
 * stopping now and then to report progress or give up, and ends with the summary.
 */
#include "testdrive/LapWatch.h"

#include "testdrive/LapSummary.h"
#include "testdrive/TestDrive.h"

LapWatch::LapWatch(const TrackNumbers &numbers, const TestCarState &startedCar)
    : m_numbers(numbers), m_record(InCheckpoint(numbers, 1, CellOf(startedCar)))
{
    // A box the car starts in yields no entry until the car has left it and come back.
    for (int k = 1; k <= 4; ++k)
        m_inside[k - 1] = InCheckpoint(numbers, k, CellOf(startedCar));
}

void LapWatch::afterTick(const TestCarState &car, const std::function<void(int64_t tick, int k)> &entered)
{
    ++m_ticks;
    const CarCell cell = CellOf(car);
    for (int k = 1; k <= 4; ++k) {
        const bool now = InCheckpoint(m_numbers, k, cell);
        if (now && !m_inside[k - 1]) {
            // Count and start tick are copied before enter(), which can end this lap and begin the
            // next. A lap begun at 24 and ended at 1009 took 985 ticks.
            const int64_t completed = m_record.lapsCompleted();
            const Lap *current = m_record.current();
            const int64_t started = current ? current->StartTick : 0;
            m_record.enter(m_ticks, k);
            if (m_record.lapsCompleted() > completed)
                m_lastLapTicks = m_ticks - started;
            if (entered)
                entered(m_ticks, k);
        }
        m_inside[k - 1] = now;
    }
}

LapCheckResult CheckLaps(const TrackMap &map, const TrackNumbers &numbers, int64_t ticks,
                         const std::atomic<bool> &cancel, const std::function<void(int64_t done)> &progress)
{
    constexpr int64_t LookEvery = 4096;
    TestCarState car;
    // A new car and a zero random state make each check of the same track repeat exactly.
    uint32_t randomState = 0;
    StartTestCar(car, numbers[CarXIndex(1)], numbers[CarYIndex(1)], numbers[HeadingIndex]);
    LapWatch watch(numbers, car);
    LapCheckResult result;
    for (int64_t tick = 1; tick <= ticks; ++tick) {
        // Looks before the tick is driven, so the first report is 4095; a shorter run never looks
        // at cancel.
        if (tick % LookEvery == 0) {
            if (cancel.load(std::memory_order_relaxed)) {
                result.ticks = watch.ticks();
                result.cancelled = true;
                return result;
            }
            if (progress)
                progress(watch.ticks());
        }
        TestCarTick(map, car, randomState);
        watch.afterTick(car);
    }
    result.ticks = watch.ticks();
    result.summary = LapSummary(watch.record(), ticks, CellOf(car), numbers);
    return result;
}
