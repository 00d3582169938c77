#pragma once

#include "platform/LineBuffer.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"

#include <QString>
#include <cstdint>
#include <functional>

// The calculator export: the 181-line listing "<slot>.asm", after which the
// companion script asm.bat is started.

QString ListingFileName(const QString &slot);
// The calculator program file asm.bat makes of the listing: "<slot>.8xp".
QString ProgramFileName(const QString &slot);

// Line 1: ".db \"<title>\"" and ",0" until the title block is 22 bytes.
// A title over 21 characters is cut; a double quote, a control character or
// a character outside printable ASCII is written as its Windows-1252 byte
// value between string pieces.
QString ListingTitleLine(const QString &title);

// What a line of the listing (from 1) holds: numbers of the track (the
// index in TrackNumbers of the first and how many), map cells (a row and its
// first column, 16 cells), or neither (the title, a row's comment, ".END",
// a line past the end).
struct ListingLine {
    enum class Kind { Other, Numbers, MapCells };
    Kind kind = Kind::Other;
    int first = 0; // Numbers: the first index; MapCells: the first column
    int count = 0;
    int row = 0;   // MapCells
};
ListingLine ListingLineContent(int line);
inline constexpr int ListingLineCount = 181;

// Whether a number is written as a byte that stands for itself: 0..255 (the
// calculator's assembler wraps any other, so asm.bat refuses it).
constexpr bool FitsListingByte(int32_t value) noexcept { return value >= 0 && value <= 255; }

// The export up to the written listing, without starting the script (the
// command line runs the script itself and waits for it).
void WriteExportListing(const QString &slot, LineBuffer &buffer, const TrackMap &map,
                        const QString &title, const TrackNumbers &numbers, int32_t &recordCount);

// The whole export in its order: the buffer is emptied and filled,
// recordCount is set to 1 once the header lines are in, the listing is
// written, and then `startScript` is called with the slot (the window starts
// asm.bat there). Raises EditorError from the file layer (then the script is
// not started).
void ExportTrack(const QString &slot, LineBuffer &buffer, const TrackMap &map, const QString &title,
                 const TrackNumbers &numbers, int32_t &recordCount,
                 const std::function<void(const QString &slot)> &startScript);
