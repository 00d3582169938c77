#include "window/LoadCommand.h"

#include "track/TileSheet.h"

#include <QStringList>

namespace {

// Texts kept as one string, each after its length in two characters.
QString Packed(const QStringList &texts)
{
    QString packed;
    for (const QString &text : texts) {
        const auto length = uint32_t(text.size());
        packed += QChar(char16_t(length >> 16));
        packed += QChar(char16_t(length & 0xffff));
        packed += text;
    }
    packed.squeeze();
    return packed;
}

QStringList Unpacked(const QString &packed)
{
    QStringList texts;
    for (qsizetype at = 0; at + 2 <= packed.size();) {
        const qsizetype length = qsizetype(uint32_t(packed[at].unicode()) << 16 | packed[at + 1].unicode());
        texts << packed.mid(at + 2, length);
        at += 2 + length;
    }
    return texts;
}

} // namespace

LoadCommand::LoadCommand(TrackTarget &target, const LoadedTrack &track, std::optional<QString> readout)
    : TrackCommand(target, StepName::Load, Continues::No), m_readout(std::move(readout)),
      m_readoutBefore(target.readout()), m_title(track.title), m_numbers(track.numbers),
      m_drawingBefore(target.wholeMapDrawings)
{
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            m_cells.note(target.map, target.picture, {x, y}, track.codes[TrackMap::CellIndex(x, y)]);
    // A cell drawn with the code it has keeps nothing: the load draws it
    // again, as it draws every cell, from the map.
    m_cells.dropUnchanged();
    QStringList texts;
    for (int i = 0; i < TrackTextCount; ++i)
        texts << target.text(i);
    m_textsBefore = Packed(texts);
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
        // The cells it changes take their codes; every other one has its
        // code already.
        m_cells.write(true, m_target.map);
        RenderMap(m_target.picture, m_target.map, m_target.sheet);
        m_target.repaint(QRect(0, 0, TrackMap::Columns * TileSize, TrackMap::Rows * TileSize)
                         & m_target.picture.rect());
        m_drawingAfter = ++m_target.wholeMapDrawings;
        m_target.setText(TitleText, m_title);
        for (int i = 0; i < NumberCount; ++i)
            m_target.setNumber(i, m_numbers[size_t(i)]);
    });
}

void LoadCommand::undo()
{
    const QStringList textsBefore = Unpacked(m_textsBefore);
    m_target.setFieldsAtOnce([&] {
        if (m_readout)
            m_target.setReadout(m_readoutBefore);
        // Unless the whole map has been drawn since, the map is shown again
        // as the load found it, blank cells included.
        const bool asFound = m_target.wholeMapDrawings == m_drawingAfter;
        m_target.applyCells(m_cells, false, asFound);
        if (asFound)
            m_target.wholeMapDrawings = m_drawingBefore;
        m_target.setText(TitleText, textsBefore.value(TitleText));
        for (int i = 0; i < NumberCount; ++i)
            m_target.setText(i, textsBefore.value(i));
    });
}
