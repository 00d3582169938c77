#pragma once

#include <cstdint>

// The test drive's linear congruential generator. The caller holds the state
// (the window's `RandomState`, 0 at start-up and never reseeded).

// Advances `state` one step and returns a number in 0..n-1 (0 when n < 1).
int32_t NextRandom(uint32_t &state, int32_t n) noexcept;
