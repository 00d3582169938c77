#pragma once

#include "platform/LineBuffer.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"

#include <QString>
#include <cstdint>

// The calculator export: the 181-line listing "<slot>.asm" and the start of
// the companion script asm.bat.

QString ListingFileName(const QString &slot);

// Line 1: ".db \"<title>\"" and ",0" until the title block is 22 bytes.
// A title over 21 characters is cut; a double quote, a control character or
// a character outside printable ASCII is written as its Windows-1252 byte
// value between string pieces.
QString ListingTitleLine(const QString &title);

// The export up to the written listing, without starting the script (the
// command line runs the script itself and waits for it).
void WriteExportListing(const QString &slot, LineBuffer &buffer, const TrackMap &map,
                        const QString &title, const TrackNumbers &numbers, int32_t &recordCount);

// The whole export in its order: the buffer is emptied and filled,
// recordCount is set to 1 once the header lines are in, the listing is
// written, and asm.bat is started with the slot. Raises EditorError from the
// file layer (then the script is not started).
void ExportTrack(const QString &slot, LineBuffer &buffer, const TrackMap &map,
                 const QString &title, const TrackNumbers &numbers, int32_t &recordCount);

// Starts "asm.bat <slot>" detached in the current folder, without a shell,
// the script FindAsmScript finds from the current folder and the installed
// folder. A missing script is no error. Returns whether a process was started.
bool StartAsmScript(const QString &slot);

// The runnable asm.bat of currentFolder, else the first one on PATH, else the
// one of installedFolder, else an empty string.
QString FindAsmScript(const QString &currentFolder, const QString &installedFolder);

// The folder an installed editor keeps asm.bat and vellomar-pack in: the
// package's libexec folder, found from the program's own folder so that an
// install under any prefix or root finds its own. Empty without an
// application object.
QString InstalledAsmFolder();
