// The tile palette, painting on the map, and the map's picker and fill.
#include "window/mm.h"

#include "window/MapCellsCommand.h"
#include "window/MapTools.h"
#include "window/Painting.h"
#include "window/Palette.h"

#include "track/CalculatorView.h"

namespace {

// The painting kind of a pressed button: left 0, right 1, any other none (2).
int32_t PaintButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 0;
    case Qt::RightButton:
        return 1;
    default:
        return 2;
    }
}

} // namespace

void TForm1::Image1MouseDown(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    // Pasting, cutting, deleting and moving, stopped by an export, go on.
    m_editsStopped = false;
    ChooseTile(Button, PaletteTileAt(X, Y));
}

void TForm1::ChooseTile(Qt::MouseButton Button, const SheetTile &tile)
{
    if (Button == Qt::LeftButton)
        PrimaryTile = tile;
    else
        SecondaryTile = tile;
    ShowPalette(TileSheet, true);
}

void TForm1::ShowPalette(const QImage &sheet, bool marked)
{
    const QImage calculator = CalculatorSheet(sheet);
    PalettePicture = marked ? MarkedPalette(sheet, PrimaryTile, SecondaryTile) : sheet;
    CalculatorPalette = marked ? MarkedPalette(calculator, PrimaryTile, SecondaryTile) : calculator;
    Image1->update();
}

void TForm1::Image2MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // Every press begins a new step.
    m_action = NoAction;
    PanPress(Button, X, Y);
    // A floating block, and the map while "Select" is checked, take the
    // press from painting.
    if (SelectPress(Button, Shift, CellAt(X, Y))) {
        Label1->setText(CellReadout(CellAt(X, Y)));
        return;
    }
    // Ctrl picks a tile; it changes no track, so it works after an export too.
    if (Shift & Qt::ControlModifier) {
        PickTileAt(Button, X, Y);
        return;
    }
    // Once the track has been exported the map takes no more presses.
    if (RecordCount != 0)
        return;
    if (Shift & Qt::ShiftModifier) {
        FillAt(Button, X, Y);
        return;
    }
    PaintButton = PaintButtonOf(Button);
    Image2MouseMove(Sender, Shift, X, Y);
}

void TForm1::PickTileAt(Qt::MouseButton Button, int X, int Y)
{
    const MapCell cell = CellAt(X, Y);
    Label1->setText(CellReadout(cell));
    PaintButton = 2;
    if (const std::optional<SheetTile> tile = PickTile(TrackMap, cell))
        ChooseTile(Button, *tile);
}

void TForm1::FillAt(Qt::MouseButton Button, int X, int Y)
{
    const MapCell cell = CellAt(X, Y);
    Label1->setText(CellReadout(cell));
    PaintButton = 2;
    if (Button != Qt::LeftButton && Button != Qt::RightButton)
        return;
    const SheetTile &tile = Button == Qt::LeftButton ? PrimaryTile : SecondaryTile;
    CellChanges cells;
    for (const MapCell &c : FillRegion(TrackMap, cell))
        cells.note(TrackMap, MapPicture, c, tile.code);
    History->changeCells(MapCellsCommand::Fill, std::move(cells), Continues::No);
}

void TForm1::Image2MouseMove(QObject *, Qt::KeyboardModifiers, int X, int Y)
{
    PanMove(X, Y);
    const MapCell cell = CellAt(X, Y);
    Label1->setText(CellReadout(cell));
    m_pointer = cell;
    m_pointerSeen = true;
    if (SelectMove(cell))
        return;

    CellChanges cells;
    if (!CheckBox1->isChecked()) {
        if (PaintButton == 0 || PaintButton == 1) {
            const SheetTile &tile = PaintButton == 0 ? PrimaryTile : SecondaryTile;
            cells.note(TrackMap, MapPicture, cell, tile.code);
            RecordAction(StrokeAction, [&](Continues continues) {
                return History->changeCells(MapCellsCommand::Stroke, std::move(cells), continues);
            });
        }
    } else if (PaintButton == 0) {
        // One stamp per arming, even when the block turns out empty.
        CheckBox1->setChecked(false);
        for (const CellCode &c : StampedCells(cell, PrimaryTile, SecondaryTile))
            cells.note(TrackMap, MapPicture, c.cell, c.code);
        History->changeCells(MapCellsCommand::Stamp, std::move(cells), Continues::No);
    }
}

void TForm1::Image2MouseUp(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    PanRelease(Button);
    SelectRelease(Button);
    PaintButton = 2;
    m_action = NoAction;
}
