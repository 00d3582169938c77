#pragma once

#include "platform/LineBuffer.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"

#include <QString>
#include <array>
#include <cstdint>

// The 66-line track file "<slot>.vlt" of the current folder.

QString TrackFileName(const QString &slot);

// A cell's code as the track file writes it, in three characters: 0..999
// with leading zeros, -99..-1 right-aligned (" -5", "-12") so that they read
// back. The editor never stores a code outside -99..999 and no file can
// bring one; should one appear it is written as the nearest of those,
// keeping a row at three characters a cell so that every other cell still
// reads back.
QString CodeField(int32_t code);

// Save: fills the buffer with the 66 lines and writes the file atomically.
// Raises EditorError with the file layer's messages.
void SaveTrack(const QString &slot, LineBuffer &buffer, const TrackMap &map,
               const QString &title, const TrackNumbers &numbers);

// What a track file holds, read and converted whole before anything is
// applied. codes is row by row: cell (x, y) at TrackMap::CellIndex(x, y).
struct LoadedTrack {
    QString label;                                  // line 1, for the readout
    std::array<int32_t, TrackMap::CellCount> codes; // row-major
    QString title;
    TrackNumbers numbers;                           // as read, not limited
};

// Load, first half: reads and converts the whole file into the buffer and
// the result. Raises EditorError ("Impossible d'ouvrir le fichier <name>",
// "Le texte dépasse la capacité du mémo" over 1 MiB, or the conversion
// message for the first field that is not an integer) and then nothing of
// the track may be changed by the caller.
LoadedTrack ReadTrack(const QString &slot, LineBuffer &buffer);

// The largest track file that loads; a larger one does not fit the buffer.
inline constexpr qint64 TrackFileSizeLimit = 1024 * 1024;

// The map of a loaded track, for those who hold it without a picture.
TrackMap LoadedMap(const LoadedTrack &track);
