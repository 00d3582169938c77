// The tile palette and painting on the map.
#include "window/mm.h"

#include "window/Painting.h"
#include "window/Palette.h"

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
    const SheetTile chosen = PaletteTileAt(X, Y);
    if (Button == Qt::LeftButton)
        PrimaryTile = chosen;
    else
        SecondaryTile = chosen;
    PalettePicture = MarkedPalette(TileSheet, PrimaryTile, SecondaryTile);
    Image1->update();
}

void TForm1::Image2MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // Once the track has been exported the map takes no more presses.
    if (RecordCount != 0)
        return;
    PaintButton = PaintButtonOf(Button);
    Image2MouseMove(Sender, Shift, X, Y);
}

void TForm1::Image2MouseMove(QObject *, Qt::KeyboardModifiers, int X, int Y)
{
    const MapCell cell = CellAt(X, Y);
    Label1->setText(CellReadout(cell));

    QRect changed;
    if (!CheckBox1->isChecked()) {
        if (PaintButton == 0)
            changed = PaintTile(MapPicture, TrackMap, cell, PrimaryTile, TileSheet);
        else if (PaintButton == 1)
            changed = PaintTile(MapPicture, TrackMap, cell, SecondaryTile, TileSheet);
    } else if (PaintButton == 0) {
        // One stamp per arming, even when the block turns out empty.
        CheckBox1->setChecked(false);
        changed = StampBlock(MapPicture, TrackMap, cell, PrimaryTile, SecondaryTile, TileSheet);
    }
    Image2->update(changed);
}

void TForm1::Image2MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PaintButton = 2;
}
