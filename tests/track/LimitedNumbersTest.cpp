/*
 * Sets one number at a time and checks what LimitedNumbers keeps of it: positions are held within
 * 0 to 64, while the heading turns round, so that 251 gives 0 and -1 gives 240.
 */
#include "track/TrackValues.h"

#include <gtest/gtest.h>

namespace {

// What the fields hold once a loaded number is set into them.
TEST(LimitedNumbers, LimitsEachNumberAndWrapsTheHeading)
{
    struct Case {
        int index;
        int32_t set;
        int32_t held;
    };
    const Case cases[] = {
        {CarYIndex(3), 100, 64}, {CarYIndex(3), -7, 0},       {CarXIndex(1), 64, 64},
        {HeadingIndex, 255, 0},  {HeadingIndex, -1, 240},     {HeadingIndex, -300, 240},
        {HeadingIndex, 250, 250}, {HeadingIndex, 251, 0},      {CheckpointYMaxIndex(4), 255, 64},
    };
    for (const Case &c : cases) {
        // The braces zero the other numbers, which are passed along too.
        TrackNumbers numbers{};
        numbers[c.index] = c.set;
        EXPECT_EQ(LimitedNumbers(numbers)[c.index], c.held) << "index " << c.index << " set " << c.set;
    }
}

} // namespace
