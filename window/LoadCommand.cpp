#include "window/LoadCommand.h"

#include "window/mm.h"

LoadCommand::LoadCommand(TForm1 &form, CellChanges cells, Texts before, Texts after, int drawingBefore)
    : TrackCommand(form), m_cells(std::move(cells)), m_before(std::move(before)), m_after(std::move(after)),
      m_drawingBefore(drawingBefore), m_drawingAfter(form.WholeMapDrawings)
{
    setText(QStringLiteral("Load"));
    m_cells.shrink();
}

void LoadCommand::apply(bool forward)
{
    // In the load's own order: the readout, the map, the title, the numbers.
    const Texts &texts = forward ? m_after : m_before;
    m_form.Label1->setText(texts.readout);
    if (forward) {
        // Every cell the load drew and the map lacks is drawn again.
        m_form.ApplyCellChanges(m_cells, true, false);
        m_form.WholeMapDrawings = m_drawingAfter;
    } else {
        // Unless the whole map has been drawn since, the map is shown again
        // as the load found it, blank cells included.
        const bool asFound = m_form.WholeMapDrawings == m_drawingAfter;
        m_form.ApplyCellChanges(m_cells, false, asFound);
        if (asFound)
            m_form.WholeMapDrawings = m_drawingBefore;
    }
    m_form.SetTrackText(TrackTextCount - 1, texts.fields.back());
    for (int i = 0; i < TrackTextCount - 1; ++i)
        m_form.SetTrackText(i, texts.fields[i]);
}
