/*
 * Brings a track's numbers to what the fields hold: each is limited to its own range, then the
 * heading alone is wrapped.
 */
#include "track/HeldValues.h"

int32_t WrapHeading(int32_t heading) noexcept
{
    if (heading > 250)
        return 0;
    if (heading < 0)
        return 240;
    return heading;
}

TrackNumbers LimitedNumbers(const TrackNumbers &numbers) noexcept
{
    TrackNumbers held{};
    for (int i = 0; i < NumberCount; ++i)
        held[i] = LimitToRange(numbers[i], NumberRange(i));
    held[HeadingIndex] = WrapHeading(held[HeadingIndex]);
    return held;
}
