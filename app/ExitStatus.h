#pragma once

#include "platform/EditorError.h"

#include <QString>

// The exit statuses of the forms without a window; the README lists them.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitOtherFailure = 1, // anything the others do not name
    ExitUsage = 2,        // the command line is wrong
    ExitInput = 3,        // the folder, the track file or the program file cannot be read
    ExitOutput = 4,       // the listing or the track file cannot be written
    ExitNoScript = 5,     // asm.bat is not found or does not start
    ExitScriptFailed = 6, // asm.bat fails, runs too long or leaves no new, whole program file
    ExitNotATrack = 7,    // the program file holds no exported track
};

// A failure of a command-line form: the message for the user and the exit
// status it ends the program with.
class CommandFailure : public EditorError {
public:
    CommandFailure(ExitStatus status, QString message)
        : EditorError(std::move(message)), m_status(status) {}

    ExitStatus status() const noexcept { return m_status; }

private:
    ExitStatus m_status;
};

// The message as the program writes it to standard error, after its name.
QString StandardErrorLine(const QString &message);
