#pragma once

#include <QStringView>
#include <cstdint>

// The rules of a number field: its range and the two rules by which its
// value is set and read, beside the integer conversion that reads it. The
// spin field applies them; the track's numbers take their ranges from here.

struct FieldRange {
    int32_t min;
    int32_t max;
    int32_t step;
    int32_t initial;
};

// Setting a value: limited to the range (min <= max).
int32_t LimitToRange(int64_t value, FieldRange range) noexcept;
// Reading a value from a field's text: the integer conversion, the minimum
// for text that is not an integer; never limited.
int32_t ReadFieldValue(QStringView text, FieldRange range) noexcept;
