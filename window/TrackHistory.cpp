#include "window/TrackHistory.h"

#include "window/FieldEditCommand.h"
#include "window/LoadCommand.h"

#include <utility>

namespace {

// Marks the history as changing the track for as long as it lives.
class Changing {
public:
    explicit Changing(bool &flag)
        : m_flag(flag), m_before(std::exchange(flag, true))
    {
    }
    ~Changing() { m_flag = m_before; }

private:
    bool &m_flag;
    bool m_before;
};

} // namespace

TrackHistory::TrackHistory(TrackTarget target, QObject *parent)
    : QObject(parent), m_target(std::move(target)), m_stack(new QUndoStack(this))
{
    m_stack->setUndoLimit(StepLimit);
    for (int i = 0; i < TrackTextCount; ++i)
        m_texts[i] = m_target.text(i);
}

const QUndoCommand *TrackHistory::newest() const
{
    return m_stack->index() > 0 ? m_stack->command(m_stack->index() - 1) : nullptr;
}

void TrackHistory::undo()
{
    m_growing = nullptr;
    Changing changing(m_changing);
    m_stack->undo();
}

void TrackHistory::redo()
{
    m_growing = nullptr;
    Changing changing(m_changing);
    m_stack->redo();
}

void TrackHistory::record(TrackCommand *command, Continues continues)
{
    const QUndoCommand *before = newest();
    command->m_continues = continues == Continues::Yes && m_growing && m_growing == before;
    const bool continuing = command->m_continues;
    const void *const pushed = command; // told apart from the steps after the push, never used
    {
        Changing changing(m_changing);
        m_stack->push(command); // makes the change; may merge or drop the command
    }
    // The step it made, or the one it grew; a change that changed nothing,
    // or took its step back to where it began, leaves none to continue.
    const QUndoCommand *after = newest();
    m_growing = after == pushed || (continuing && after == before) ? after : nullptr;
}

void TrackHistory::changeCells(MapCellsCommand::Kind kind, CellChanges cells, Continues continues)
{
    if (!cells.empty())
        record(new MapCellsCommand(m_target, kind, std::move(cells)), continues);
}

void TrackHistory::applyTrack(const LoadedTrack &track, std::optional<QString> readout)
{
    record(new LoadCommand(m_target, track, std::move(readout)));
}

void TrackHistory::fieldChanged(int field, Continues continues)
{
    const QString now = m_target.text(field);
    const QString before = std::exchange(m_texts[field], now);
    if (m_changing || before == now)
        return;
    record(new FieldEditCommand(m_target, field, before, now), continues);
}
