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
    : QObject(parent), m_target(std::move(target)), m_stack(new HistoryStack(StepLimit, this))
{
    for (int i = 0; i < TrackTextCount; ++i)
        m_texts[i] = m_target.text(i);
}

const TrackCommand *TrackHistory::newest() const
{
    return m_stack->step(m_stack->index() - 1);
}

void TrackHistory::undo()
{
    Changing changing(m_changing);
    m_stack->undo();
}

void TrackHistory::redo()
{
    Changing changing(m_changing);
    m_stack->redo();
}

Recorded TrackHistory::record(std::unique_ptr<TrackCommand> command)
{
    const TrackCommand *before = newest();
    const bool continuing = command->continuesNewest();
    const void *const pushed = command.get(); // told apart from the steps after the push, never used
    {
        Changing changing(m_changing);
        m_stack->push(std::move(command)); // makes the change; may merge or drop the command
    }
    // The step it made, or the one it grew; a change that changed nothing,
    // or took its step back to where it began, leaves none to continue.
    const TrackCommand *after = newest();
    return after == pushed || (continuing && after == before) ? Recorded::Step : Recorded::NoStep;
}

Recorded TrackHistory::changeCells(MapCellsCommand::Kind kind, CellChanges cells, Continues continues)
{
    if (cells.empty())
        return Recorded::Nothing;
    return record(std::make_unique<MapCellsCommand>(m_target, kind, std::move(cells), continues));
}

void TrackHistory::applyTrack(const LoadedTrack &track, std::optional<QString> readout)
{
    record(std::make_unique<LoadCommand>(m_target, track, std::move(readout)));
}

Recorded TrackHistory::fieldChanged(int field, Continues continues)
{
    const QString now = m_target.text(field);
    const QString before = std::exchange(m_texts[field], now);
    if (m_changing || before == now)
        return Recorded::Nothing;
    return record(std::make_unique<FieldEditCommand>(m_target, field, before, now, continues));
}
