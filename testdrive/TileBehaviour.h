#pragma once

#include "testdrive/TestCar.h"
#include "track/TrackMap.h"

#include <cstdint>

// What one map cell does to the test car: steering tiles (48..55) set a new
// target heading, speed-limit tiles (56..60) a new limit, slow-down tiles
// (64..87) brake, steering slow-down tiles (88..95) do both, and walls
// (96..255) stop the car and set back its horizontal position. Any other code,
// and a cell off the map, does nothing. At most one random number is drawn.
void collision_test(const TrackMap &map, TestCarState &car, uint32_t &randomState, int32_t column,
                    int32_t row) noexcept;
