#pragma once

#include <QString>

#include <exception>

// How the program names itself and its errors on standard error.

// The program's name as it was started ("vellomar").
QString ProgramName();

// The message as the program writes it to standard error, after its name.
QString StandardErrorLine(const QString &message);

// An error's message for the user: an EditorError's own, else what the
// exception says.
QString ErrorMessage(const std::exception &error);
