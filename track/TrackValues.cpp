#include "track/TrackValues.h"

QStringList TrackSlots()
{
    static const QString suffixes = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QStringList names;
    for (QChar c : suffixes)
        names.append(QStringLiteral("VLTRACK") + c);
    return names;
}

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
    TrackNumbers limited{};
    for (int i = 0; i < NumberCount; ++i)
        limited[i] = LimitToRange(numbers[i], NumberRange(i));
    limited[HeadingIndex] = WrapHeading(limited[HeadingIndex]);
    return limited;
}
