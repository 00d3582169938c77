#pragma once

#include <QString>

#include <functional>

class TForm1;

// What the command line opens in the window at start: `vellomar FOLDER`,
// `vellomar FILE.vlt` and `vellomar FILE.8xp`. A failure is reported twice: as a line
// for standard error and in the usual error box; the window then starts as
// it would without an argument.

using ErrorLineWriter = std::function<void(const QString &line)>;

// Opens what the command line names in a window not yet shown: a folder
// becomes the current folder at once; a file is opened once the window has
// been activated for the first time (after it has selected the first slot).
// Any other name is taken as a track file.
void OpenFromCommandLine(TForm1 &form, const QString &path, ErrorLineWriter writeError);

// A slot's track file: the current folder becomes the file's folder, its
// slot is selected and "Load" runs.
void OpenTrackFile(TForm1 &form, const QString &path);

// A calculator program file: the current folder becomes the file's folder,
// the slot is the program's (else the first one) and the track is applied
// as "Load" applies a file, unsaved, as one step of the history.
void OpenProgramFile(TForm1 &form, const QString &path);

// A file the user opens in the running window (Open..., a recent file): a
// program file by its ".8xp", else a track file, as at start.
void OpenInWindow(TForm1 &form, const QString &path);
