#pragma once

#include "track/TrackFile.h"
#include "window/CellChanges.h"
#include "window/TrackCommand.h"

#include <QString>

#include <optional>

// A whole track that comes in (a track file's "Load", a track file or a
// program file opened at start): the map, the title, the 33 numbers and, for
// a track file, the readout its first line sets. The step keeps only what it
// changes: the cells whose code changes or whose picture was still blank, the
// texts as it found them and the title and numbers it sets; never the whole
// track.
class LoadCommand : public TrackCommand {
public:
    // `readout`: the text the readout takes, or nothing to leave it alone.
    LoadCommand(TrackTarget &target, const LoadedTrack &track, std::optional<QString> readout);

    void redo() override;
    void undo() override;

private:
    CellChanges m_cells;
    std::optional<QString> m_readout;
    QString m_readoutBefore;
    QString m_textsBefore; // the 33 numbers in file order, then the title, each after its length
    QString m_title;
    TrackNumbers m_numbers; // as read, not limited: the fields limit them as they take them
    int m_drawingBefore;
    int m_drawingAfter = 0;
};
