#include "testdrive/Trigonometry.h"

int32_t int_sinus(int32_t a) noexcept
{
    // Wrapping through unsigned keeps every argument safe; 0..255 is unchanged.
    const uint32_t heading = static_cast<uint32_t>(a) & 255u;
    // The descending half of each lobe mirrors the table about 63.5, so the
    // index stays within 0..63.
    if (heading < 64)
        return SineTable[heading];
    if (heading < 128)
        return SineTable[127 - heading];
    if (heading < 192)
        return -SineTable[heading - 128];
    return -SineTable[255 - heading];
}

int32_t int_cosinus(int32_t a) noexcept
{
    return int_sinus(static_cast<int32_t>(static_cast<uint32_t>(a) + 64u));
}
