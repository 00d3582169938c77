#include "testdrive/RandomGenerator.h"

int32_t NextRandom(uint32_t &state, int32_t n) noexcept
{
    state = state * 134775813u + 1u;
    if (n < 1)
        return 0;
    // The high half of the 64-bit product spreads the state evenly over 0..n-1.
    return static_cast<int32_t>((static_cast<uint64_t>(n) * state) >> 32);
}
