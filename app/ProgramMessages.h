#pragma once

#include <QString>

#include <exception>

// How the program names itself and its errors on standard error.

// The program's name as it was started ("vellomar").
QString ProgramName();

// The message as the program writes it to standard error, after its name.
QString StandardErrorLine(const QString &message);

// An error's message on the command line: an EditorError's detailed text
// (the file with its folder, the reason), else what the exception says.
QString ErrorMessage(const std::exception &error);

// An error's message in the window's error box: an EditorError's own text,
// else what the exception says.
QString ErrorBoxMessage(const std::exception &error);
