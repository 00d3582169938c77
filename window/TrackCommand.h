#pragma once

#include "window/TrackTarget.h"

#include <QUndoCommand>

// The ids of the commands that can grow by merging the next one of the same
// action (QUndoCommand::id); the others have none (-1).
enum TrackCommandId : int {
    StrokeCommandId = 1,
    FieldEditCommandId = 2,
};

// Whether a change continues the newest step: the next cell of a stroke, the
// next keystroke in the field being edited. Only the window knows what the
// user is doing, so it says so when it makes the change.
enum class Continues { No, Yes };

// A step of the track's history. Its redo makes its change, the first time
// as every time after an undo; it acts on the target only. A command made
// as the continuation of the newest step merges into it; any other stays a
// step of its own.
class TrackCommand : public QUndoCommand {
public:
    TrackCommand(TrackTarget &target, Continues continues)
        : m_target(target), m_continues(continues == Continues::Yes)
    {
    }

    // Whether it was made as the continuation of the newest step.
    bool continuesNewest() const { return m_continues; }

protected:
    // Whether `next` continues this step (the stack offers a command only to
    // the newest step).
    static bool IsContinuation(const QUndoCommand *next)
    {
        return static_cast<const TrackCommand *>(next)->continuesNewest();
    }

    TrackTarget &m_target;

private:
    const bool m_continues;
};
