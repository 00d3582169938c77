#pragma once

#include "window/CellChanges.h"
#include "window/TrackCommand.h"

// One stroke, "Area" stamp or fill: the map cells it changed. A stroke stays
// open, taking in each further cell it paints, until its button goes up.
class MapCellsCommand : public TrackCommand {
public:
    enum Kind { Stroke, Stamp, Fill };

    MapCellsCommand(TForm1 &form, Kind kind, CellChanges cells);

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;
    void close() override;

protected:
    void apply(bool forward) override;

private:
    CellChanges m_cells;
    int m_drawing; // the form's WholeMapDrawings when the cells changed
};
