#include "track/TrackValues.h"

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

QStringList TrackSlots()
{
    static const QString suffixes = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QStringList names;
    for (QChar c : suffixes)
        names.append(QStringLiteral("VLTRACK") + c);
    return names;
}
