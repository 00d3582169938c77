#pragma once

#include "app/CommandLine.h"

#include <QTextStream>

// The runs of the command line that talk with the calculator in one link
// session: --list, --receive and --send of several slots. They report to
// the two streams; the result is the exit status (ExitStatus.h).

// --list: the calculator's programs (name, size, archived or in RAM, the
// track's title where one holds a track), then its free memory.
int RunList(const Command &command, QTextStream &out, QTextStream &err);

// --receive NAME|all: NAME.8xp (every track program) written into the
// folder through the program-file writer, each checked as a track's program
// before it takes its name; a summary of what was written and skipped.
int RunReceive(const Command &command, QTextStream &err);

// --send SLOT SLOT... / --send all: every slot's program file checked first,
// then all sent in one session, the progress counting programs and bytes; a
// refusal stops the rest and names what was sent and what was not.
int RunSendMany(const Command &command, QTextStream &err);
