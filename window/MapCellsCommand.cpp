#include "window/MapCellsCommand.h"

#include <utility>

namespace {

QString KindText(MapCellsCommand::Kind kind)
{
    switch (kind) {
    case MapCellsCommand::Stroke:
        return QStringLiteral("Paint");
    case MapCellsCommand::Stamp:
        return QStringLiteral("Area");
    case MapCellsCommand::Cut:
        return QStringLiteral("Cut");
    case MapCellsCommand::Delete:
        return QStringLiteral("Delete");
    case MapCellsCommand::Paste:
        return QStringLiteral("Paste");
    case MapCellsCommand::Move:
        return QStringLiteral("Move");
    case MapCellsCommand::Fill:
        break;
    }
    return QStringLiteral("Fill");
}

} // namespace

MapCellsCommand::MapCellsCommand(TrackTarget &target, Kind kind, CellChanges cells, Continues continues)
    : TrackCommand(target, continues), m_kind(kind), m_unchangedToDrop(cells.anyUnchanged()),
      m_drawing(target.wholeMapDrawings), m_cells(std::move(cells))
{
    setText(KindText(kind));
}

void MapCellsCommand::redo()
{
    // Every cell noted is drawn (a trail dot over an unchanged tile goes);
    // only the changed ones are kept, and a change of none is no step.
    m_target.applyCells(m_cells, true, false);
    if (std::exchange(m_unchangedToDrop, false)) {
        m_cells.dropUnchanged();
        setObsolete(m_cells.empty());
    }
}

void MapCellsCommand::undo()
{
    m_target.applyCells(m_cells, false, m_target.wholeMapDrawings == m_drawing);
}

int MapCellsCommand::id() const
{
    return m_kind == Stroke ? StrokeCommandId : -1;
}

bool MapCellsCommand::mergeWith(const QUndoCommand *other)
{
    if (!IsContinuation(other))
        return false;
    m_cells.absorb(static_cast<const MapCellsCommand *>(other)->m_cells);
    return true;
}
