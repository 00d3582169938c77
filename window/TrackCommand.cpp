#include "window/TrackCommand.h"

QString StepText(StepName name)
{
    switch (name) {
    case StepName::Paint:
        return QStringLiteral("Paint");
    case StepName::Area:
        return QStringLiteral("Area");
    case StepName::Fill:
        return QStringLiteral("Fill");
    case StepName::Cut:
        return QStringLiteral("Cut");
    case StepName::Delete:
        return QStringLiteral("Delete");
    case StepName::Paste:
        return QStringLiteral("Paste");
    case StepName::Move:
        return QStringLiteral("Move");
    case StepName::Edit:
        return QStringLiteral("Edit");
    case StepName::Load:
        break;
    }
    return QStringLiteral("Load");
}
