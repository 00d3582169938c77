#include "window/FieldEditCommand.h"

FieldEditCommand::FieldEditCommand(TrackTarget &target, int field, QString before, QString after,
                                   Continues continues)
    : TrackCommand(target, StepName::Edit, continues), m_field(field), m_before(std::move(before)),
      m_after(std::move(after))
{
}

void FieldEditCommand::redo()
{
    // The user's own edit is recorded once made: the field shows it already
    // and is left alone (its cursor and selection stay where they are).
    if (m_target.text(m_field) != m_after)
        m_target.setText(m_field, m_after);
}

void FieldEditCommand::undo()
{
    m_target.setText(m_field, m_before);
}

bool FieldEditCommand::mergeWith(const TrackCommand &next)
{
    const auto &edit = static_cast<const FieldEditCommand &>(next);
    if (edit.m_field != m_field || !next.continuesNewest())
        return false;
    // An edit that comes back to the text it began with is no step at all.
    m_after = edit.m_after;
    setObsolete(m_after == m_before);
    return true;
}
