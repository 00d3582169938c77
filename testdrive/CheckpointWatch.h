#pragma once

#include "testdrive/TestCar.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"

#include <cstdint>
#include <functional>

// A test drive without a window that watches the four checkpoint boxes, so
// a track can be checked in a script.

// The cell a car stands on: the cell of its middle pixel. The car covers
// 15 x 15 pixels from its position (the overlay's car box) and its middle
// pixel, 7 right of and 7 below the position's pixel, is where its trail dot
// begins. A car left of or above the map lies in column or row -1 and
// beyond, never in column or row 0.
struct CarCell {
    int32_t Column = 0;
    int32_t Row = 0;
};
CarCell CellOf(const TestCarState &car) noexcept;

// Whether a cell lies in checkpoint k's box (1..4): columns xmin..xmax and
// rows ymin..ymax, both ends included, whichever way round they are given.
bool InCheckpoint(const TrackNumbers &numbers, int k, CarCell cell) noexcept;

// Whether the car, started as WatchCheckpoints starts it, stands in box k.
bool StartsInCheckpoint(const TrackNumbers &numbers, int k) noexcept;

// Starts the car from car 1's start with the start heading, as "test IA"
// does, and runs `ticks` ticks over the map. After tick t (from 1) it calls
// entered(t, k) for each box k, in the order 1..4, that the car's cell lies
// in and did not lie in before that tick.
void WatchCheckpoints(const TrackMap &map, const TrackNumbers &numbers, int64_t ticks, TestCarState &car,
                      uint32_t &randomState, const std::function<void(int64_t tick, int k)> &entered);
