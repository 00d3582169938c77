/*
 * Builds error texts: the program's name set before a line, and an exception's message in a
 * detailed or a plain form.
 */
#include "app/ProgramMessages.h"

#include "platform/EditorError.h"
#include "platform/SystemNames.h"

#include <QFileInfo>

QString ProgramName()
{
    return QFileInfo(RunningProgramPath()).fileName();
}

QString StandardErrorLine(const QString &message)
{
    return ProgramName() + QStringLiteral(": ") + message;
}

QString ErrorMessage(const std::exception &error)
{
    // The cast looks at the run-time type, so an EditorError caught as std::exception still gives
    // its detailed text.
    if (const auto *editorError = dynamic_cast<const EditorError *>(&error))
        return editorError->detailed();
    return QString::fromLocal8Bit(error.what());
}

QString ErrorBoxMessage(const std::exception &error)
{
    if (const auto *editorError = dynamic_cast<const EditorError *>(&error))
        return editorError->message();
    return QString::fromLocal8Bit(error.what());
}
