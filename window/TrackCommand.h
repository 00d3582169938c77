#pragma once

#include "window/TrackTarget.h"

#include <QString>

#include <cstdint>

// What a step is called in the Edit menu ("Undo Fill"), one name per kind of
// step.
enum class StepName : uint8_t { Paint, Area, Fill, Cut, Delete, Paste, Move, Edit, Load };

QString StepText(StepName name);

// Whether a change continues the newest step: the next cell of a stroke, the
// next keystroke in the field being edited. Only the window knows what the
// user is doing, so it says so when it makes the change.
enum class Continues { No, Yes };

// A step of the track's history. Its redo makes its change, the first time
// as every time after an undo; it acts on the target only. A command made
// as the continuation of the newest step merges into it; any other stays a
// step of its own. A step that comes to change nothing is obsolete: the
// history drops it.
class TrackCommand {
public:
    TrackCommand(TrackTarget &target, StepName name, Continues continues)
        : m_target(target), m_name(name), m_continues(continues == Continues::Yes)
    {
    }
    virtual ~TrackCommand() = default;
    TrackCommand(const TrackCommand &) = delete;
    TrackCommand &operator=(const TrackCommand &) = delete;

    virtual void redo() = 0;
    virtual void undo() = 0;
    // Takes in `next`, a step of the same name made (and its change made) as
    // this one's continuation; false where it cannot.
    virtual bool mergeWith(const TrackCommand &next)
    {
        (void)next;
        return false;
    }

    StepName name() const { return m_name; }
    QString text() const { return StepText(m_name); }
    // Whether it was made as the continuation of the newest step.
    bool continuesNewest() const { return m_continues; }
    bool isObsolete() const { return m_obsolete; }

protected:
    void setObsolete(bool obsolete) { m_obsolete = obsolete; }

    TrackTarget &m_target;

private:
    // Small, so that a step's own fields fill the rest of its object.
    const StepName m_name;
    const bool m_continues;
    bool m_obsolete = false;
};
