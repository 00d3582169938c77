#include "window/LoadCommand.h"

#include "window/mm.h"

LoadCommand::LoadCommand(TForm1 &form, CellChanges cells, Texts before, Texts after)
    : TrackCommand(form), m_cells(std::move(cells)), m_before(std::move(before)), m_after(std::move(after))
{
    setText(QStringLiteral("Load"));
    m_cells.shrink();
}

void LoadCommand::apply(bool forward)
{
    // In the load's own order: the readout, the map, the title, the numbers.
    const Texts &texts = forward ? m_after : m_before;
    m_form.Label1->setText(texts.readout);
    m_form.ApplyCellChanges(m_cells, forward);
    m_form.SetTrackText(TrackTextCount - 1, texts.fields.back());
    for (int i = 0; i < TrackTextCount - 1; ++i)
        m_form.SetTrackText(i, texts.fields[i]);
}
