#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The program's command line: what it runs and with what.
//
//   vellomar [FOLDER | FILE.vlt | FILE.8xp]     the window
//   vellomar --export SLOT [FOLDER]             listing and program file
//   vellomar --check SLOT [FOLDER] [--ticks N]  the test car's checkpoints
//   vellomar --import FILE.8xp [FOLDER]         a program back into a track file
//   vellomar --send SLOT [FOLDER] [--cable NAME]  the slot's program file to the calculator
//   vellomar --send FILE.8xp [--cable NAME]       a program file to the calculator
//   vellomar --cable NAME ...                   the window, sending over that cable

// What the program runs: the window, or one job without it.
enum class RunMode { Window, Export, Check, Import, Send, Help, Version, Usage };

inline constexpr int64_t DefaultCheckTicks = 10000;

struct Command {
    RunMode mode = RunMode::Window;
    QString path;   // Window: the folder or file to open, or empty
    QString slot;   // Export, Check, Send of a slot
    QString file;   // Import, Send of a file: the program file
    QString folder; // Export, Check, Import: the track folder, empty for the current one
    int64_t ticks = DefaultCheckTicks;
    QString cable;  // Send, Window: the link cable named, empty to probe the USB cables
    QString error;  // Usage: what is wrong
};

// arguments as main() gets them, the program first.
Command ParseCommandLine(const QStringList &arguments);

// The text of --help, the exit statuses last (needs the application object
// for the program's name).
QString CommandLineHelp();
