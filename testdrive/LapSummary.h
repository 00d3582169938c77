#pragma once

#include "testdrive/CheckpointWatch.h"
#include "testdrive/LapRecord.h"

#include <QString>
#include <QStringList>

// The summary that ends --check, a line each:
//
//   laps completed: 8, in order: 6
//   lap 1: ticks 24 to 1009 (985 ticks), in order
//   lap 5: ticks 4335 to 5528 (1193 ticks), checkpoint 2 missed: 1 -> 3 -> 4 -> 1
//   end: tick 10000, car in column 14, row 5, lap 9 under way since tick 9089: 1 -> 2 -> 3 -> 4
//
// or "no checkpoint was entered" in place of the laps when the car entered
// no box at all. The end line names the boxes the car stands in, if any.
QStringList LapSummary(const LapRecord &record, int64_t ticks, CarCell end, const TrackNumbers &numbers);
