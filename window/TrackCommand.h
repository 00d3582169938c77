#pragma once

#include "window/TrackTarget.h"

#include <QUndoCommand>

// The ids of the commands that can grow by merging the next one of the same
// action (QUndoCommand::id); the others have none (-1).
enum TrackCommandId : int {
    StrokeCommandId = 1,
    FieldEditCommandId = 2,
};

// A step of the track's history. Its redo makes its change, the first time
// as every time after an undo; it acts on the target only. A command told
// that it continues the newest step (the next cell of a stroke, the next
// keystroke in a field) merges into it; any other stays a step of its own.
class TrackCommand : public QUndoCommand {
public:
    explicit TrackCommand(TrackTarget &target)
        : m_target(target)
    {
    }

protected:
    // Whether `next` continues this step. The stack offers a command only to
    // the newest step, and the history tells it to continue only that one.
    static bool IsContinuation(const QUndoCommand *next)
    {
        return static_cast<const TrackCommand *>(next)->m_continues;
    }

    TrackTarget &m_target;

private:
    friend class TrackHistory;
    bool m_continues = false; // it continues the newest step
};
