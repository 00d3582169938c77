#include "window/LoadCommand.h"

LoadCommand::LoadCommand(TrackTarget &target, const LoadedTrack &track, std::optional<QString> readout)
    : TrackCommand(target, Continues::No), m_track(track), m_readout(std::move(readout)), m_drawingBefore(target.wholeMapDrawings)
{
    setText(QStringLiteral("Load"));
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            m_cells.note(target.map, target.picture, {x, y}, track.codes[TrackMap::CellIndex(x, y)]);
    for (int i = 0; i < TrackTextCount; ++i)
        m_textsBefore.push_back(target.text(i));
    m_readoutBefore = target.readout();
}

void LoadCommand::redo()
{
    // In the order of a load: the readout, the map (every cell drawn), the
    // title, then the numbers, each field raising its change event where its
    // text changes and limiting its number as it does for any setting; what
    // the window draws from the fields is drawn once, at the end.
    m_target.setFieldsAtOnce([this] {
        if (m_readout)
            m_target.setReadout(*m_readout);
        m_target.repaint(ApplyLoadedMap(m_track, m_target.map, m_target.picture, m_target.sheet));
        m_drawingAfter = ++m_target.wholeMapDrawings;
        m_target.setText(TitleText, m_track.title);
        for (int i = 0; i < NumberCount; ++i)
            m_target.setNumber(i, m_track.numbers[i]);
    });
    m_cells.dropUnchanged();
}

void LoadCommand::undo()
{
    m_target.setFieldsAtOnce([this] {
        if (m_readout)
            m_target.setReadout(m_readoutBefore);
        // Unless the whole map has been drawn since, the map is shown again
        // as the load found it, blank cells included.
        const bool asFound = m_target.wholeMapDrawings == m_drawingAfter;
        m_target.applyCells(m_cells, false, asFound);
        if (asFound)
            m_target.wholeMapDrawings = m_drawingBefore;
        m_target.setText(TitleText, m_textsBefore.back());
        for (int i = 0; i < NumberCount; ++i)
            m_target.setText(i, m_textsBefore[i]);
    });
}
