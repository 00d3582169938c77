#pragma once

#include "track/TrackFile.h"
#include "window/CellChanges.h"
#include "window/HistoryStack.h"
#include "window/MapCellsCommand.h"
#include "window/TrackTarget.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// What recording a change came to, for the window, which keeps what the
// user is doing: the change is the newest step, made or grown (the action's
// next change may continue it); it left no step to continue (it changed
// nothing, or brought its step back to where it began); or nothing was
// recorded at all (no cells, a text as it was, or one the history set).
enum class Recorded { Step, NoStep, Nothing };

// The track's history (undo and redo): one step per stroke, stamp, fill,
// field edit and track that comes in, the last StepLimit of them kept. Every
// change of the track is recorded through record(), whose command makes the
// change; while the history itself changes the track (recording, undoing,
// redoing) the change events it raises record nothing.
class TrackHistory : public QObject {
public:
    static constexpr int StepLimit = 1000;

    // The texts as the fields show them now are the ones the first field
    // edit begins from.
    TrackHistory(TrackTarget target, QObject *parent);

    void undo();
    void redo();

    // The one way a change comes in: the command's redo makes it and it
    // becomes the newest step, or part of it where it was made to continue
    // it.
    Recorded record(std::unique_ptr<TrackCommand> command);

    // A stroke's next cell, a stamp or a fill: `cells` noted with the codes
    // they are to take. Nothing for no cells.
    Recorded changeCells(MapCellsCommand::Kind kind, CellChanges cells, Continues continues);
    // A track that comes in whole, as "Load" applies a track file; the
    // readout takes `readout` unless it is nothing.
    void applyTrack(const LoadedTrack &track, std::optional<QString> readout);
    // A field's text has changed: a step of its own (or part of the newest
    // where it continues it) unless the history set it.
    Recorded fieldChanged(int field, Continues continues);
    // The whole map has been drawn anew (the test drive's wipe).
    void mapRedrawn() { ++m_target.wholeMapDrawings; }

    // The steps, the position among them and the clean state, with their
    // change signals.
    const HistoryStack *stack() const { return m_stack; }
    HistoryStack *stack() { return m_stack; }

private:
    const TrackCommand *newest() const;

    TrackTarget m_target;
    HistoryStack *m_stack;
    bool m_changing = false; // the history is changing the track itself
    std::array<QString, TrackTextCount> m_texts; // as the fields last showed them
};
