#pragma once

#include "track/TrackFile.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The block of bytes the export's listing defines, as the calculator program
// holds it: the title zero-filled to 22 bytes, car x 1..8, car y 1..8, the
// start heading, checkpoints 1..4 (xmin, xmax, ymin, ymax), then the map row
// by row, 64 cells a row.

inline constexpr int TitleBlockBytes = 22;
inline constexpr int TitleMaxBytes = TitleBlockBytes - 1;
inline constexpr int ExportBlockBytes = TitleBlockBytes + NumberCount + TrackMap::CellCount; // 2103

// The title's bytes in the block: Windows-1252, cut to 21.
QByteArray TitleBlockBytesOf(const QString &title);

// The block the listing of this track defines, every value taken as its
// low byte (the packer refuses a listing with values outside 0..255).
QByteArray ExportBlock(const QString &title, const TrackMap &map, const TrackNumbers &numbers);

// The block read back: the title up to its first zero byte, the numbers and
// the map (row by row, as a track file brings it). The label stays empty.
// Raises EditorError when the block is not 2103 bytes.
LoadedTrack ReadExportBlock(QByteArrayView block);
