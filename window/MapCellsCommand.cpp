#include "window/MapCellsCommand.h"

#include "window/mm.h"

namespace {

constexpr int OpenStrokeId = 1;

QString KindText(MapCellsCommand::Kind kind)
{
    switch (kind) {
    case MapCellsCommand::Stroke:
        return QStringLiteral("Paint");
    case MapCellsCommand::Stamp:
        return QStringLiteral("Area");
    case MapCellsCommand::Fill:
        break;
    }
    return QStringLiteral("Fill");
}

} // namespace

MapCellsCommand::MapCellsCommand(TForm1 &form, Kind kind, CellChanges cells)
    : TrackCommand(form, kind == Stroke), m_cells(std::move(cells)), m_drawing(form.WholeMapDrawings)
{
    setText(KindText(kind));
}

int MapCellsCommand::id() const
{
    return isOpen() ? OpenStrokeId : -1;
}

bool MapCellsCommand::mergeWith(const QUndoCommand *other)
{
    // Only an open stroke has this id, so `other` is the stroke's next cell.
    m_cells.absorb(static_cast<const MapCellsCommand *>(other)->m_cells);
    return true;
}

void MapCellsCommand::close()
{
    TrackCommand::close();
    m_cells.shrink();
}

void MapCellsCommand::apply(bool forward)
{
    m_form.ApplyCellChanges(m_cells, forward, m_form.WholeMapDrawings == m_drawing);
}
