#pragma once

#include "window/CellChanges.h"
#include "window/TrackCommand.h"

#include <QString>
#include <QStringList>

// One "Load": the map cells it changed, the title and the 33 numbers (all
// their texts, before and after) and the readout it set.
class LoadCommand : public TrackCommand {
public:
    struct Texts {
        QStringList fields; // the 33 numbers in file order, then the title
        QString readout;
    };

    // `drawingBefore`: the form's WholeMapDrawings before the load drew the
    // whole map.
    LoadCommand(TForm1 &form, CellChanges cells, Texts before, Texts after, int drawingBefore);

protected:
    void apply(bool forward) override;

private:
    CellChanges m_cells;
    Texts m_before;
    Texts m_after;
    int m_drawingBefore;
    int m_drawingAfter;
};
