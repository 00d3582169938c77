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
    if (marked) {
        PalettePicture = MarkedPalette(sheet, PrimaryTile, SecondaryTile);
        CalculatorPalette = MarkedPalette(CalculatorSheet(sheet), PrimaryTile, SecondaryTile);
    } else {
        PalettePicture = sheet;
        CalculatorPalette = CalculatorSheet(sheet);
    }
    Image1->update();
}

void TForm1::Image2MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // Every press begins a new step.
    closeOpenStep();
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
    const std::vector<MapCell> region = FillRegion(TrackMap, cell);
    for (const MapCell &c : region)
        cells.noteBefore(TrackMap, MapPicture, c);
    for (const MapCell &c : region)
        PaintTile(MapPicture, TrackMap, c, tile, TileSheet);
    for (const QRect &drawn : CellsArea(region))
        MapPictureChanged(drawn);
    cells.settle(TrackMap);
    if (!cells.empty())
        UndoStack->push(new MapCellsCommand(*this, MapCellsCommand::Fill, std::move(cells)));
}

void TForm1::Image2MouseMove(QObject *, Qt::KeyboardModifiers, int X, int Y)
{
    const MapCell cell = CellAt(X, Y);
    Label1->setText(CellReadout(cell));

    QRect changed;
    CellChanges cells;
    MapCellsCommand::Kind kind = MapCellsCommand::Stroke;
    if (!CheckBox1->isChecked()) {
        if (PaintButton == 0 || PaintButton == 1) {
            cells.noteBefore(TrackMap, MapPicture, cell);
            changed = PaintTile(MapPicture, TrackMap, cell, PaintButton == 0 ? PrimaryTile : SecondaryTile, TileSheet);
        }
    } else if (PaintButton == 0) {
        // One stamp per arming, even when the block turns out empty.
        CheckBox1->setChecked(false);
        kind = MapCellsCommand::Stamp;
        for (int i = 0; i <= SecondaryTile.column - PrimaryTile.column; ++i)
            for (int j = 0; j <= SecondaryTile.row - PrimaryTile.row; ++j)
                cells.noteBefore(TrackMap, MapPicture, {cell.column + i, cell.row + j});
        changed = StampBlock(MapPicture, TrackMap, cell, PrimaryTile, SecondaryTile, TileSheet);
    }
    MapPictureChanged(changed);

    cells.settle(TrackMap);
    if (!cells.empty())
        UndoStack->push(new MapCellsCommand(*this, kind, std::move(cells)));
}

void TForm1::Image2MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PaintButton = 2;
    closeOpenStep();
}
