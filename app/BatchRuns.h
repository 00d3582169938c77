#pragma once

#include "app/CommandLine.h"

#include <QTextStream>

#include <functional>

// The runs of the command line that need no window: --export, --check,
// --import, and --help, --version and a wrong command line. They call
// track/, testdrive/ and packer/ as the window does, and report to the two
// streams; the result is the exit status (ExitStatus.h).
int RunWithoutWindow(const Command &command, QTextStream &out, QTextStream &err);

// --export: the slot's track file of the folder is loaded as "Load" loads
// it, exported as "Export -> .8xp" exports it, and asm.bat is run and
// waited for.
int RunExport(const QString &slot, const QString &folder, QTextStream &err);

// --check: the slot's track drives the test car for `ticks` ticks; a line
// "tick T: checkpoint K" for each box entered, written out at once, then the
// summary of the laps (testdrive/LapSummary.h). With `laps` above 0, fewer laps in
// order than that end it with ExitTooFewLaps.
int RunCheck(const QString &slot, const QString &folder, int64_t ticks, int64_t laps, QTextStream &out,
             QTextStream &err);

// --import: the program file's track is saved as its slot's track file in
// the folder.
int RunImport(const QString &file, const QString &folder, QTextStream &err);

// --send: the program file (`file`, or the slot's of the folder) is checked
// as --import checks it and sent to the calculator on the cable (named, or
// the USB cables probed), its progress on standard error when that is a
// terminal.
int RunSend(const Command &command, QTextStream &err);

// Runs a job of the command line, turning its failure into the message on
// `err` and the exit status.
int RunReported(QTextStream &err, const std::function<void()> &job);
