#pragma once

#include "testdrive/CheckpointWatch.h"
#include "testdrive/LapRecord.h"
#include "testdrive/TestCar.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"

#include <QStringList>

#include <array>

#include <atomic>
#include <cstdint>
#include <functional>

// The laps of one test drive as it goes, tick by tick: the boxes the car
// enters, told to a LapRecord. The window's drive and --check count them
// alike, so the same track driven the same number of ticks gives the same
// laps in both.
class LapWatch {
public:
    // The car has just been started (StartTestCar) for a drive over a track
    // with these numbers.
    LapWatch(const TrackNumbers &numbers, const TestCarState &startedCar);

    // The car has made its next tick: the boxes it has entered are recorded,
    // and told to `entered` (tick from 1, box 1..4) when given.
    void afterTick(const TestCarState &car, const std::function<void(int64_t tick, int k)> &entered = {});

    const LapRecord &record() const noexcept { return m_record; }
    int64_t ticks() const noexcept { return m_ticks; }
    const TrackNumbers &numbers() const noexcept { return m_numbers; }
    // The ticks of the last lap completed, or -1 before the first.
    int64_t lastLapTicks() const noexcept { return m_lastLapTicks; }

private:
    TrackNumbers m_numbers;
    LapRecord m_record;
    std::array<bool, 4> m_inside{};
    int64_t m_ticks = 0;
    int64_t m_lastLapTicks = -1;
};

// What a lap check came to: the summary --check ends with, or a cancel.
struct LapCheckResult {
    QStringList summary; // LapSummary's lines; empty when cancelled
    int64_t ticks = 0;   // the ticks driven
    bool cancelled = false;
};

// --check's lap check over a track held in memory: the car of a freshly
// started editor's first drive, `ticks` ticks. `cancel` is looked at every
// few thousand ticks; `progress` (when given) takes the ticks done at the
// same moments.
LapCheckResult CheckLaps(const TrackMap &map, const TrackNumbers &numbers, int64_t ticks,
                         const std::atomic<bool> &cancel, const std::function<void(int64_t done)> &progress = {});
