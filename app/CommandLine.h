#pragma once

#include "link/LinkCable.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The program's command line: what it runs and with what.
//
//   vellomar [FOLDER | FILE.vlt | FILE.8xp]     the window
//   vellomar --export SLOT [FOLDER]             listing and program file
//   vellomar --check SLOT [FOLDER] [--ticks N] [--laps N]
//                                               the test car's checkpoints and laps
//   vellomar --import FILE.8xp [FOLDER]         a program back into a track file
//   vellomar --picture SLOT FILE.png [FOLDER] [--calculator] [--elements] [--zoom N]
//                                               the map as a picture file
//   vellomar --send SLOT [FOLDER] [--cable NAME]  the slot's program file to the calculator
//   vellomar --send SLOT SLOT... [FOLDER]         several slots' program files, in one link session
//   vellomar --send all [FOLDER]                  every slot's program file of the folder, in one session
//   vellomar --send FILE.8xp [--cable NAME]       a program file to the calculator
//   vellomar --list [--cable NAME]                the calculator's programs and its free memory
//   vellomar --receive NAME|all [FOLDER]          a program (every track program) from the calculator
//   vellomar --cable NAME ...                   the window, sending over that cable

// What the program runs: the window, or one job without it.
enum class RunMode { Window, Export, Check, Import, Picture, Send, List, Receive, Help, Version, Usage };

inline constexpr int64_t DefaultCheckTicks = 10000;
// Half a minute of driving or so on today's machines (ten million ticks take
// a third of a second); more is a mistake rather than a check.
inline constexpr int64_t MaxCheckTicks = 1000000000;

// The largest zoom of --picture, the window's largest.
inline constexpr int MaxPictureZoom = 4;

struct Command {
    RunMode mode = RunMode::Window;
    QString path;   // Window: the folder or file to open, or empty
    QString slot;   // Export, Check, Picture, Send of a slot
    QStringList sendSlots; // Send of several slots (or of every slot of the folder, with allSlots)
    bool allSlots = false;
    QString program; // Receive: the calculator program's name, or "all"
    QString file;   // Import, Send of a file: the program file; Picture: the picture file
    QString folder; // Export, Check, Import, Picture, Send of a slot: the track folder, empty for the current one
    int64_t ticks = DefaultCheckTicks;
    int64_t laps = 0;        // Check: the laps in order asked for, 0 for none
    bool calculator = false; // Picture: the calculator view
    bool elements = false;   // Picture: the element overlay over the map
    int zoom = 1;            // Picture: screen pixels a map pixel, each way
    const LinkCable *cable = nullptr; // Send, List, Receive, Window: the link cable named, null for the default (the USB cables, probed)
    QString error;  // Usage: what is wrong
};

// arguments as main() gets them, the program first.
Command ParseCommandLine(const QStringList &arguments);

// The text of --help, the exit statuses last (needs the application object
// for the program's name).
QString CommandLineHelp();
