#include "track/TrackValues.h"

QStringList TrackSlots()
{
    static const QString suffixes = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QStringList names;
    for (QChar c : suffixes)
        names.append(QStringLiteral("VLTRACK") + c);
    return names;
}
