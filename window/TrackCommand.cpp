/*
 * Gives each StepName its menu text, using the enum's value as an index into a table.
 */
#include "window/TrackCommand.h"

#include <array>

QString StepText(StepName name)
{
    // In the order of StepName; shared, never copied out.
    static const std::array<QString, 9> Names = {
        QStringLiteral("Paint"), QStringLiteral("Area"), QStringLiteral("Fill"),
        QStringLiteral("Cut"),   QStringLiteral("Delete"), QStringLiteral("Paste"),
        QStringLiteral("Move"),  QStringLiteral("Edit"), QStringLiteral("Load"),
    };
    // Load is 8, so the table must have nine places.
    static_assert(std::tuple_size_v<decltype(Names)> == size_t(StepName::Load) + 1);
    return Names[size_t(name)];
}
