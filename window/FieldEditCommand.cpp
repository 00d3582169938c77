#include "window/FieldEditCommand.h"

#include "window/mm.h"

namespace {

// Above the ids of the map's steps; one id per field.
constexpr int FirstFieldId = 100;

} // namespace

FieldEditCommand::FieldEditCommand(TForm1 &form, int field, QString before, QString after)
    : TrackCommand(form, true), m_field(field), m_before(std::move(before)), m_after(std::move(after))
{
    setText(QStringLiteral("Edit"));
}

int FieldEditCommand::id() const
{
    return isOpen() ? FirstFieldId + m_field : -1;
}

bool FieldEditCommand::mergeWith(const QUndoCommand *other)
{
    // The same id: the next change of this field, still being edited. An
    // edit that comes back to the text it began with is no step at all.
    m_after = static_cast<const FieldEditCommand *>(other)->m_after;
    setObsolete(m_after == m_before);
    return true;
}

void FieldEditCommand::apply(bool forward)
{
    m_form.SetTrackText(m_field, forward ? m_after : m_before);
}
