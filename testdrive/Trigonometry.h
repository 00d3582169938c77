#pragma once

#include <array>
#include <cstdint>

// Integer trigonometry in heading units: 256 units make a full turn, heading 0
// points down the map (+y), 64 right (+x), 128 up, 192 left.

// One quarter of a sine wave of amplitude 128, one entry per heading unit,
// rounded and limited to 127.
inline constexpr std::array<int32_t, 64> SineTable = {
    0,   3,   6,   9,   13,  16,  19,  22,  25,  28,  31,  34,  37,  40,  43,  46,
    49,  52,  55,  58,  60,  63,  66,  68,  71,  74,  76,  79,  81,  84,  86,  88,
    91,  93,  95,  97,  99,  101, 103, 105, 106, 108, 110, 111, 113, 114, 116, 117,
    118, 119, 121, 122, 122, 123, 124, 125, 126, 126, 127, 127, 127, 127, 127, 127,
};

// The horizontal share (-127..127) of a step at heading `a`. Headings outside
// 0..255 are taken modulo 256, so the table is never read outside its range.
int32_t int_sinus(int32_t a) noexcept;

// The vertical share (-127..127) of a step at heading `a`: int_sinus(a + 64).
int32_t int_cosinus(int32_t a) noexcept;
