#pragma once

#include "link/LinkProblem.h"
#include "platform/EditorError.h"

#include <QString>

#include <exception>

// The exit statuses of the runs without a window.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitOtherFailure = 1, // anything the others do not name
    ExitUsage = 2,        // the command line is wrong
    ExitInput = 3,        // the folder, the track file or the program file cannot be read
    ExitOutput = 4,       // the listing, the track file or the picture cannot be written
    ExitNoScript = 5,     // asm.bat is not found or does not start
    ExitScriptFailed = 6, // asm.bat fails, runs too long or leaves no new, whole program file
    ExitNotATrack = 7,    // the program file holds no exported track
    ExitTooFewLaps = 8,   // --check --laps N: fewer than N laps in order
    ExitNoDisplay = 9,    // no display to open the window on
    ExitNoCalculator = 10, // no link cable or no calculator found
    ExitRefused = 11,      // the calculator refused the program
    ExitLinkBroken = 12,   // the link broke or timed out
    ExitNoSuchProgram = 13, // the calculator has no program of the name asked for
};

// Each status and what it means, in order: --help is written from this
// table, and the README's table says the same.
struct ExitStatusMeaning {
    ExitStatus status;
    const char *meaning;
};
inline constexpr ExitStatusMeaning ExitStatusTable[] = {
    {ExitSuccess, "done"},
    {ExitOtherFailure, "any other failure"},
    {ExitUsage, "the command line is wrong (an unknown option, a slot that is none of the 36)"},
    {ExitInput, "the folder, the track file or the program file cannot be read (or the track does not load)"},
    {ExitOutput, "the listing, the track file, the picture or a received program file cannot be written"},
    {ExitNoScript, "asm.bat is not found (in FOLDER, on PATH, installed) or does not start"},
    {ExitScriptFailed, "asm.bat fails, runs past its time limit, or leaves no new and whole program file of the "
                       "track (its own messages come first)"},
    {ExitNotATrack, "the program file holds no exported track (another type, another size, no program file), or "
                    "the program received holds none"},
    {ExitTooFewLaps, "--check --laps N: the car did not complete N laps in order"},
    {ExitNoDisplay, "the window finds no display to open on"},
    {ExitNoCalculator, "--send, --list, --receive: no link cable or no calculator found (none answers)"},
    {ExitRefused, "--send: the calculator refused a program (its memory full, a program of that name it will "
                  "not replace)"},
    {ExitLinkBroken, "--send, --list, --receive: the link broke, the calculator answered what no calculator "
                     "sends, or it stopped answering in the middle"},
    {ExitNoSuchProgram, "--receive NAME: the calculator has no program of that name"},
};

// A failure of a run without a window: the message for the user and the
// exit status it ends the program with.
class CommandFailure : public EditorError {
public:
    CommandFailure(ExitStatus status, QString message)
        : EditorError(std::move(message)), m_status(status) {}
    // An error of a lower floor, with the status it ends the program with.
    CommandFailure(ExitStatus status, const EditorError &error)
        : EditorError(error.message(), error.detailed()), m_status(status) {}

    ExitStatus status() const noexcept { return m_status; }

private:
    ExitStatus m_status;
};

// The status a failure ends the program with: its own for a CommandFailure,
// ExitInput or ExitNotATrack for a program file not taken as a track (by its
// kind), else ExitOtherFailure.
ExitStatus StatusOf(const std::exception &failure) noexcept;

// The status a failed transfer with the calculator ends the program with.
ExitStatus StatusOfLinkFailure(LinkFailure failure) noexcept;

// The lines of --help that list the exit statuses, from ExitStatusTable.
QString ExitStatusHelp();
