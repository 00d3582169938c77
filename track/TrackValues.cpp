/*
 * Lists the slot names, names a number by its index for messages, and brings numbers into range;
 * the index layout comes from the header's index functions.
 */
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

QString NumberName(int index)
{
    if (index == HeadingIndex)
        return QStringLiteral("the start heading");
    // The tests run up the index order, so each needs only an upper bound.
    if (index < CarYIndex(1))
        return QStringLiteral("car %1's x").arg(index - CarXIndex(1) + 1);
    if (index < HeadingIndex)
        return QStringLiteral("car %1's y").arg(index - CarYIndex(1) + 1);
    static const char *const bounds[] = {"xmin", "xmax", "ymin", "ymax"};
    // Index 23 is 6 past the first checkpoint number: 6 / 4 + 1 = 2 and 6 % 4 = 2, so it is
    // checkpoint 2's ymin.
    const int k = (index - CheckpointXMinIndex(1)) / 4 + 1;
    return QStringLiteral("checkpoint %1's %2").arg(k).arg(QLatin1String(bounds[(index - CheckpointXMinIndex(1)) % 4]));
}

TrackNumbers LimitedNumbers(const TrackNumbers &numbers) noexcept
{
    TrackNumbers limited{};
    for (int i = 0; i < NumberCount; ++i)
        limited[i] = LimitToRange(numbers[i], NumberRange(i));
    limited[HeadingIndex] = WrapHeading(limited[HeadingIndex]);
    return limited;
}
