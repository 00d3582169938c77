#pragma once

#include "track/TrackValues.h"

#include <cstdint>

// The numbers as the window's fields hold them once set, for the runs
// that take a track in without a window.

// The window's heading wrap: above 250 is 0, below 0 is 240.
int32_t WrapHeading(int32_t heading) noexcept;

// Each number limited to its range, then the heading wrapped.
TrackNumbers LimitedNumbers(const TrackNumbers &numbers) noexcept;
