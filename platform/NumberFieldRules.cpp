/*
 * Clamps a field's value in 64 bits before narrowing it, and reads one with range.min as fallback.
 */
#include "platform/NumberFieldRules.h"

#include "platform/IntConversion.h"

#include <algorithm>

int32_t LimitToRange(int64_t value, FieldRange range) noexcept
{
    return int32_t(std::clamp<int64_t>(value, range.min, range.max));
}

int32_t ReadFieldValue(QStringView text, FieldRange range) noexcept
{
    return TryStrToInt(text).value_or(range.min);
}
