/*
 * Checks the integer sine and cosine that take a heading of 256 steps to the turn and return -127
 * to 127. Both read a quarter wave of 64 entries, SineTable, and fold the other three quarters
 * onto it, so the tests cover the table itself, then the folding, then headings outside one turn.
 * The folding mirrors about 63.5 and not 64, which gives each zero and peak an even width and
 * makes the values differ slightly from a rounded true sine.
 */
#include "testdrive/Trigonometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct HeadingValue {
    int32_t heading;
    int32_t value;
};

TEST(Trigonometry, SinusAtListedHeadings)
{
    // Heading 96 shows the mirror: it reads entry 127 - 96 = 31, which is 88, while heading 32
    // reads entry 32, which is 91.
    const HeadingValue cases[] = {{0, 0},     {1, 3},      {32, 91},    {63, 127},   {64, 127},
                                  {65, 127},  {96, 88},    {127, 0},    {128, 0},    {129, -3},
                                  {160, -91}, {191, -127}, {192, -127}, {224, -88},  {254, -3},
                                  {255, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(int_sinus(c.heading), c.value) << "heading " << c.heading;
}

TEST(Trigonometry, CosinusAtListedHeadings)
{
    const HeadingValue cases[] = {{0, 127},    {32, 88},   {63, 0},   {64, 0},   {65, -3},
                                  {96, -91},   {127, -127}, {128, -127}, {160, -88}, {192, 0},
                                  {193, 3},    {224, 91},  {255, 127}};
    for (const auto &c : cases)
        EXPECT_EQ(int_cosinus(c.heading), c.value) << "heading " << c.heading;
}

// Each entry is 128 sin(2 pi i / 256) to the nearest integer, at most 127.
TEST(Trigonometry, TableIsAQuarterSineWave)
{
    for (int i = 0; i < 64; ++i) {
        const long rounded = std::lround(128.0 * std::sin(2.0 * std::numbers::pi * i / 256.0));
        // The cap matters for entries 61 to 63, which would round to 128.
        EXPECT_EQ(SineTable[i], std::min(rounded, 127L)) << "entry " << i;
    }
}

// The folding mirrors each lobe about 63.5 and negates the second half turn.
TEST(Trigonometry, FoldingSymmetries)
{
    for (int32_t a = 0; a < 128; ++a) {
        EXPECT_EQ(int_sinus(a), int_sinus(127 - a)) << a;
        EXPECT_EQ(int_sinus(a + 128), -int_sinus(a)) << a;
    }
    for (int32_t a = 0; a < 64; ++a) {
        EXPECT_EQ(int_sinus(a), SineTable[a]) << a;
        // Cosine is sine 64 steps on, so a quarter turn reads the table backwards: heading 0 takes
        // entry 63, which is 127, and heading 63 takes entry 0.
        EXPECT_EQ(int_cosinus(a), SineTable[63 - a]) << a;
    }
    for (int32_t a = 0; a < 256; ++a) {
        EXPECT_EQ(int_cosinus(a), int_sinus((a + 64) % 256)) << a;
        EXPECT_LE(int_sinus(a), 127);
        EXPECT_GE(int_sinus(a), -127);
    }
}

TEST(Trigonometry, ZerosAndPeaks)
{
    std::vector<int32_t> sinusZeros, cosinusZeros, sinusPeaks, sinusTroughs, cosinusPeaks, cosinusTroughs;
    for (int32_t a = 0; a < 256; ++a) {
        if (int_sinus(a) == 0) sinusZeros.push_back(a);
        if (int_cosinus(a) == 0) cosinusZeros.push_back(a);
        if (int_sinus(a) == 127) sinusPeaks.push_back(a);
        if (int_sinus(a) == -127) sinusTroughs.push_back(a);
        if (int_cosinus(a) == 127) cosinusPeaks.push_back(a);
        if (int_cosinus(a) == -127) cosinusTroughs.push_back(a);
    }
    auto range = [](int32_t from, int32_t to) {
        std::vector<int32_t> r;
        for (int32_t a = from; a <= to; ++a)
            r.push_back(a);
        return r;
    };
    // Entry 0 is the only zero in the table and is read from both sides of each fold, so zeros
    // come in pairs: 127 and 128 in the middle, 255 and 0 across the wrap.
    EXPECT_EQ(sinusZeros, (std::vector<int32_t>{0, 127, 128, 255}));
    EXPECT_EQ(cosinusZeros, (std::vector<int32_t>{63, 64, 191, 192}));
    EXPECT_EQ(sinusPeaks, range(58, 69));
    EXPECT_EQ(sinusTroughs, range(186, 197));
    // The sine peak 58 to 69 moved back by 64 runs from -6 to 5, so it splits into 250 to 255 and
    // 0 to 5; the parts are joined in ascending order, as the scan collects them.
    std::vector<int32_t> wrappedPeaks = range(0, 5);
    const std::vector<int32_t> highPeaks = range(250, 255);
    wrappedPeaks.insert(wrappedPeaks.end(), highPeaks.begin(), highPeaks.end());
    EXPECT_EQ(cosinusPeaks, wrappedPeaks);
    EXPECT_EQ(cosinusTroughs, range(122, 133));
}

// Headings outside 0..255 wrap modulo 256 instead of reading past the table.
TEST(Trigonometry, HeadingsOutsideATurnWrap)
{
    const int32_t headings[] = {-1, -64, -65, -256, 256, 300, 511, INT32_MIN, INT32_MAX};
    for (int32_t a : headings) {
        // The cast to unsigned comes before the remainder because a signed remainder keeps the
        // sign: -1 % 256 is -1, whereas the unsigned form gives 255.
        const int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(a) % 256u);
        EXPECT_EQ(int_sinus(a), int_sinus(wrapped)) << a;
        EXPECT_EQ(int_cosinus(a), int_cosinus(wrapped)) << a;
    }
    EXPECT_EQ(int_sinus(-1), 0);
    EXPECT_EQ(int_sinus(-64), -127);
    EXPECT_EQ(int_cosinus(-64), 0);
    EXPECT_EQ(int_cosinus(-128), -127);
}

} // namespace
