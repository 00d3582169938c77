#include "window/MapCellsCommand.h"

#include <utility>

namespace {

StepName NameOf(MapCellsCommand::Kind kind)
{
    switch (kind) {
    case MapCellsCommand::Stroke:
        return StepName::Paint;
    case MapCellsCommand::Stamp:
        return StepName::Area;
    case MapCellsCommand::Cut:
        return StepName::Cut;
    case MapCellsCommand::Delete:
        return StepName::Delete;
    case MapCellsCommand::Paste:
        return StepName::Paste;
    case MapCellsCommand::Move:
        return StepName::Move;
    case MapCellsCommand::Fill:
        break;
    }
    return StepName::Fill;
}

} // namespace

MapCellsCommand::MapCellsCommand(TrackTarget &target, Kind kind, CellChanges cells, Continues continues)
    : TrackCommand(target, NameOf(kind), continues), m_drawing(target.wholeMapDrawings), m_cells(std::move(cells))
{
}

void MapCellsCommand::redo()
{
    // Every cell noted is drawn (a trail dot over an unchanged tile goes);
    // only the changed ones are kept, and a change of none is no step.
    m_target.applyCells(m_cells, true, false);
    if (!std::exchange(m_made, true)) {
        m_cells.dropUnchanged();
        setObsolete(m_cells.empty());
    }
}

void MapCellsCommand::undo()
{
    m_target.applyCells(m_cells, false, m_target.wholeMapDrawings == m_drawing);
}

bool MapCellsCommand::mergeWith(const TrackCommand &next)
{
    // Only a stroke grows; the history offers it only a step of its name.
    if (name() != StepName::Paint || !next.continuesNewest())
        return false;
    m_cells.absorb(static_cast<const MapCellsCommand &>(next).m_cells);
    return true;
}
