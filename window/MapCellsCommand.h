#pragma once

#include "window/CellChanges.h"
#include "window/TrackCommand.h"

#include <cstdint>

// One stroke, "Area" stamp, fill, cut, delete, paste or move: the map
// cells it changes. A stroke grows
// by each further cell it paints while its button is held.
class MapCellsCommand : public TrackCommand {
public:
    enum Kind : uint8_t { Stroke, Stamp, Fill, Cut, Delete, Paste, Move };

    // `cells`: each cell noted with the code it is to take; `continues`: the
    // next cells of the stroke that is the newest step.
    MapCellsCommand(TrackTarget &target, Kind kind, CellChanges cells, Continues continues = Continues::No);

    void redo() override;
    void undo() override;
    bool mergeWith(const TrackCommand &next) override;

private:
    bool m_made = false; // once made, the cells noted that do not change are dropped
    int m_drawing;          // the target's whole-map drawings when the cells changed
    CellChanges m_cells;
};
