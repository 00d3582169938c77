/*
 * Pins down how track numbers are limited, read from text, indexed and named, without opening a
 * window. Limiting and reading are separate steps: text becomes a number first, and a value
 * outside its range stays so until it is limited.
 */
#include "track/TrackValues.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TrackValues, SettingLimitsToTheFieldsRange)
{
    struct Case {
        // 64 bits wide, so INT_MAX + 1 arrives intact and limits to 64; narrowed to 32 bits first,
        // it would turn negative and give 0.
        int64_t value;
        FieldRange range;
        int32_t limited;
    };
    const Case cases[] = {
        {100, PositionRange, 64}, {-5, PositionRange, 0}, {-7, PositionRange, 0}, {64, PositionRange, 64},
        {33, PositionRange, 33}, {255, HeadingRange, 255}, {257, HeadingRange, 256}, {-1, HeadingRange, -1},
        {-16, HeadingRange, -1}, {int64_t(INT_MAX) + 1, PositionRange, 64}, {INT64_MIN, HeadingRange, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LimitToRange(c.value, c.range), c.limited) << c.value;
}

TEST(TrackValues, ReadingGivesTheMinimumForTextThatIsNoIntegerAndNeverLimits)
{
    struct Case {
        const char *text;
        // Supplies just the fallback minimum here: "100" stays 100 although PositionRange ends at
        // 64.
        FieldRange range;
        int32_t value;
    };
    // A leading blank or plus sign is accepted, a trailing blank spoils the whole text, and "$"
    // marks hexadecimal, so "$10" gives 16.
    const Case cases[] = {
        {"abc", PositionRange, 0}, {"", PositionRange, 0}, {"12 ", PositionRange, 0}, {"", HeadingRange, -1},
        {"-", HeadingRange, -1}, {" 12", PositionRange, 12}, {"+7", PositionRange, 7}, {"100", PositionRange, 100},
        {"-40", PositionRange, -40}, {"300", HeadingRange, 300}, {"$10", HeadingRange, 16},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadFieldValue(QString::fromLatin1(c.text), c.range), c.value) << c.text;
}

TEST(TrackValues, NumbersAreInFileOrder)
{
    // Cars and checkpoints count from 1, indices from 0.
    EXPECT_EQ(CarXIndex(1), 0);
    EXPECT_EQ(CarYIndex(8), 15);
    EXPECT_EQ(CheckpointXMaxIndex(1), 18);
    EXPECT_EQ(CheckpointYMaxIndex(4), NumberCount - 1);
    EXPECT_EQ(NumberRange(HeadingIndex).min, -1);
    EXPECT_EQ(NumberRange(CarYIndex(3)).max, 64);
}

TEST(TrackValues, ThirtySixSlotsInSortedOrder)
{
    const QStringList slotNames = TrackSlots();
    // Stops the test on a wrong size, before the indexing below could run past the end.
    ASSERT_EQ(slotNames.size(), 36);
    EXPECT_EQ(slotNames.front(), "VLTRACK0");
    EXPECT_EQ(slotNames[9], "VLTRACK9");
    // Digits come before letters: 10 + 26 names make 36.
    EXPECT_EQ(slotNames[10], "VLTRACKA");
    EXPECT_EQ(slotNames.back(), "VLTRACKZ");
    QStringList sorted = slotNames;
    sorted.sort();
    EXPECT_EQ(sorted, slotNames);
    // Returns how many entries it removed, so 0 means the names are unique.
    EXPECT_EQ(sorted.removeDuplicates(), 0);
}

} // namespace
