#pragma once

#include "track/TrackFile.h"
#include "window/CellChanges.h"
#include "window/TrackCommand.h"

#include <QString>
#include <QStringList>

#include <optional>

// A whole track that comes in (a track file's "Load", a track file or a
// program file opened at start): the map, the title, the 33 numbers and, for
// a track file, the readout its first line sets. The step keeps the cells it
// changed and every text as it found them.
class LoadCommand : public TrackCommand {
public:
    // `readout`: the text the readout takes, or nothing to leave it alone.
    LoadCommand(TrackTarget &target, const LoadedTrack &track, std::optional<QString> readout);

    void redo() override;
    void undo() override;

private:
    LoadedTrack m_track;
    std::optional<QString> m_readout;
    CellChanges m_cells;
    QStringList m_textsBefore; // the 33 numbers in file order, then the title
    QString m_readoutBefore;
    int m_drawingBefore;
    int m_drawingAfter = 0;
};
