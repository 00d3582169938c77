// Choosing tiles and painting the map through the window: presses, drags and
// releases go through the window as a real mouse's do (the pressed control
// keeps the mouse, the overlay on top takes it when shown), and the results
// are read back from the map, the pictures and the screen.

#include "FormFixture.h"
#include "test_paint_grid.h"
#include "test_paint_mouse.h"

#include "track/TileSheet.h"
#include "window/Palette.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <vector>

namespace {

// The code is the sheet tile's number, counted along rows of sixteen: the tile in column 2, row 3
// has code 3 * 16 + 2 = 50. Column and row count map cells of 8 x 8 picture pixels.
struct PaintedCell {
    int column, row;
    int32_t code;
};

// Two scales meet in these helpers: a palette tile covers 16 x 16 control pixels because the sheet
// is shown doubled, while a map cell covers 8 x 8. A test that passes raw pixels has to know which
// control it addresses.
class PaintWindow : public FormFixture {
protected:
    // Press and release go as a pair so that no button stays down; a held button would keep the
    // mouse on the palette, and the map would miss the events that follow.
    void pressPalette(Qt::MouseButton button, int x, int y)
    {
        WindowMouse::Press(form->Image1, button, QPoint(x, y));
        WindowMouse::Release(form->Image1, button, QPoint(x, y));
    }
    // The offset of 9 lands inside a tile, clear of its borders: column 2, row 4 gives (41, 73),
    // and 41 / 16 = 2, 73 / 16 = 4.
    void choose(Qt::MouseButton button, int column, int row) { pressPalette(button, column * 16 + 9, row * 16 + 9); }

    // Positions are in the map picture's pixels.
    void press(Qt::MouseButton button, QPoint at) { WindowMouse::Press(form->Image2, button, at); }
    void move(QPoint at) { WindowMouse::Move(form->Image2, at); }
    void release(Qt::MouseButton button, QPoint at) { WindowMouse::Release(form->Image2, button, at); }
    // The offsets keep the point clear of the cell's borders: cell (10, 5) gives (83, 44), and 83
    // / 8 = 10, 44 / 8 = 5.
    static QPoint inCell(int column, int row) { return {column * 8 + 3, row * 8 + 4}; }

    // A click on a check box's square.
    static void clickBox(QCheckBox *box) { WindowMouse::Click(box, QPoint(7, box->height() / 2)); }

    void showOverlay()
    {
        // Going through the check box lets the form show the overlay by its own handler, as a user
        // would make it do.
        clickBox(form->CB_show);
        ASSERT_TRUE(form->Image_element->isVisible());
        // The overlay is what lies under the pointer on the map.
        ASSERT_EQ(form->childAt(form->Image2->geometry().center()), form->Image_element);
    }

    // The palette's marks on one sheet tile: '.' where the palette shows the
    // sheet's own pixel, G and B for the green and blue marks.
    PixelGrid marksOn(int column, int row) const
    {
        PixelGrid grid;
        for (int y = row * 8; y < row * 8 + 8; ++y) {
            std::string line;
            for (int x = column * 8; x < column * 8 + 8; ++x) {
                const QRgb shown = form->PalettePicture.pixel(x, y);
                // The sheet's own pixel is compared first, so a mark counts only where it changes
                // the picture. A '?' stands for a colour that is neither the sheet's nor a mark's.
                line += shown == form->TileSheet.pixel(x, y) ? '.'
                        : shown == PrimaryMarkColour         ? 'G'
                        : shown == SecondaryMarkColour       ? 'B'
                                                             : '?';
            }
            grid.push_back(line);
        }
        return grid;
    }

    // The map and its picture hold exactly these cells; all else is code 0
    // and white.
    void expectPainted(const std::vector<PaintedCell> &cells) const
    {
        ::TrackMap map;
        QImage picture = NewMapPicture();
        // Replays the cells in list order on a blank map and picture, so a cell listed twice would
        // end with its last code. PaintCell draws the expected picture, so this comparison tells
        // which cells hold which tile; how a tile looks on the screen is checked in
        // ASinglePressPaintsOneCellWithTheButtonsTile.
        for (const PaintedCell &cell : cells) {
            map.write(cell.column, cell.row, cell.code);
            PaintCell(picture, cell.column, cell.row, cell.code, form->TileSheet);
        }
        EXPECT_EQ(form->TrackMap, map);
        EXPECT_TRUE(form->MapPicture == picture) << "the map picture differs";
    }

    // What the screen shows in the map's place, overlay included.
    QImage mapOnScreen() const
    {
        // The grab is taken from the form because grabbing Image2 alone would leave out a widget
        // that is merely stacked above it. The fixed format matters too: QImage counts two
        // pictures of different formats as unequal.
        return form->grab(form->Image2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

const PixelGrid NoMarks(8, "........");
const PixelGrid PrimaryMark{"GGGGGGGG", "G.......", "G.......", "G.......",
                            "G.......", "G.......", "G.......", "........"};
const PixelGrid SecondaryMark{".......B", ".......B", ".......B", ".......B",
                              ".......B", ".......B", ".......B", ".BBBBBBB"};
// The two marks share a single pixel, the top right corner. It is blue here because the secondary
// mark is drawn over the primary one.
const PixelGrid BothMarks{"GGGGGGGB", "G......B", "G......B", "G......B",
                          "G......B", "G......B", "G......B", ".BBBBBBB"};

} // namespace

TEST_F(PaintWindow, PalettePressChoosesTheTileAndShowsBothMarksAtTwiceTheSize)
{
    // A separately loaded sheet serves as the reference at the end, where the form's own copy must
    // still equal it.
    const QImage sheet = LoadBuiltInTileSheet();
    ASSERT_TRUE(form->PalettePicture == form->TileSheet) << "no marks before the first press";

    // 37 / 16 = 2 and 70 / 16 = 4, so this is the tile in column 2, row 4, with code 4 * 16 + 2 =
    // 66.
    pressPalette(Qt::LeftButton, 37, 70);

    EXPECT_EQ(form->PrimaryTile, (SheetTile{66, 2, 4}));
    EXPECT_EQ(form->SecondaryTile, (SheetTile{0, 0, 0}));
    EXPECT_EQ(marksOn(2, 4), PrimaryMark);
    EXPECT_EQ(marksOn(0, 0), SecondaryMark);
    // In sheet pixels tile (2, 4) starts at (16, 32). The next two points are the right end of the
    // mark's top line and the lower end of its left line.
    EXPECT_EQ(form->PalettePicture.pixel(16, 32), PrimaryMarkColour);
    EXPECT_EQ(form->PalettePicture.pixel(23, 32), PrimaryMarkColour);
    EXPECT_EQ(form->PalettePicture.pixel(16, 38), PrimaryMarkColour);

    // Every sheet pixel is 2 x 2 pixels on the screen.
    const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == form->PalettePicture.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Screen pixel (33, 65) halves to sheet pixel (16, 32), the corner of the green mark.
    EXPECT_EQ(shown.pixel(33, 65), PrimaryMarkColour);

    // The sheet itself is never drawn on.
    EXPECT_TRUE(form->TileSheet == sheet);
}

TEST_F(PaintWindow, SameTileWithBothButtonsShowsGreenThenBlue)
{
    // The middle button chooses the secondary tile just as the right one does, so both must give
    // the same result.
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(other == Qt::RightButton ? "right" : "middle");
        pressPalette(Qt::LeftButton, 37, 70);
        pressPalette(other, 40, 65);
        EXPECT_EQ(form->SecondaryTile, (SheetTile{66, 2, 4}));
        EXPECT_EQ(marksOn(2, 4), BothMarks);
        EXPECT_EQ(marksOn(0, 0), NoMarks);
        // Moves the secondary tile back to tile 0, so that the next pass cannot succeed on what
        // this one left behind.
        choose(Qt::RightButton, 0, 0);
    }
}

TEST_F(PaintWindow, PalettePressOnTileBoundaries)
{
    struct Case {
        int x, y;
        int column, row;
    };
    // The pairs sit on either side of a border: 15 / 16 = 0 but 16 / 16 = 1, and 255 / 16 = 15 is
    // the last column and row. The last case must stay last, since the mark checks after the loop
    // look at tile (15, 15).
    const Case cases[] = {{15, 15, 0, 0}, {16, 16, 1, 1}, {255, 15, 15, 0}, {15, 255, 0, 15}, {255, 255, 15, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "X = " << c.x << ", Y = " << c.y);
        pressPalette(Qt::RightButton, c.x, c.y);
        EXPECT_EQ(form->SecondaryTile, SheetTile::at(c.column, c.row));
    }
    // The last tile's mark lies on the sheet's edge and is shown whole.
    EXPECT_EQ(marksOn(15, 15), SecondaryMark);
    const QImage shown = form->Image1->grab().toImage();
    // These are the two ends of the blue right-hand line: screen rows 240 and 255 halve to sheet
    // rows 120 and 127. Forcing the alpha bits on leaves just the colour to compare, whatever
    // alpha the grabbed picture carries.
    EXPECT_EQ(shown.pixel(255, 255) | 0xff000000, SecondaryMarkColour);
    EXPECT_EQ(shown.pixel(255, 240) | 0xff000000, SecondaryMarkColour);
}

TEST_F(PaintWindow, FirstRightPressMarksTileZeroGreenAndNoMarkOutlivesItsPress)
{
    // The point is (50, 45), so 50 / 16 = 3 and 45 / 16 = 2, giving code 2 * 16 + 3 = 35. The
    // primary tile has not been chosen yet and is tile 0, which is why green appears there.
    pressPalette(Qt::RightButton, 3 * 16 + 2, 2 * 16 + 13);
    EXPECT_EQ(form->SecondaryTile, (SheetTile{35, 3, 2}));
    EXPECT_EQ(marksOn(0, 0), PrimaryMark);
    EXPECT_EQ(marksOn(3, 2), SecondaryMark);

    // Both marks move away from their tiles, and the old places must show the plain sheet again.
    choose(Qt::RightButton, 9, 7);
    choose(Qt::LeftButton, 4, 1);
    EXPECT_EQ(marksOn(3, 2), NoMarks);
    EXPECT_EQ(marksOn(0, 0), NoMarks);
    EXPECT_EQ(marksOn(9, 7), SecondaryMark);
    EXPECT_EQ(marksOn(4, 1), PrimaryMark);
}

// The painting cases run once with the overlay hidden and once shown over
// the map: the results must be the same.
class PaintOnMap : public PaintWindow, public ::testing::WithParamInterface<bool> {
protected:
    // The base SetUp goes first because showOverlay clicks in the form. If an ASSERT fails in
    // there, googletest counts it as a fatal failure of SetUp and skips the test body, so no
    // painting case runs with the overlay in the wrong state.
    void SetUp() override
    {
        PaintWindow::SetUp();
        if (GetParam())
            showOverlay();
    }
};

INSTANTIATE_TEST_SUITE_P(Overlay, PaintOnMap, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Shown" : "Hidden"; });

TEST_P(PaintOnMap, ASinglePressPaintsOneCellWithTheButtonsTile)
{
    // Before any choice both tiles are tile 0.
    press(Qt::LeftButton, inCell(3, 3));
    release(Qt::LeftButton, inCell(3, 3));
    // An untouched cell has code 0 as well, so the map itself cannot reveal this paint; the
    // comparison of the pictures has to.
    expectPainted({{3, 3, 0}});

    choose(Qt::LeftButton, 1, 1);
    choose(Qt::RightButton, 2, 3);
    press(Qt::LeftButton, inCell(10, 5));
    release(Qt::LeftButton, inCell(10, 5));
    press(Qt::RightButton, inCell(63, 31));
    release(Qt::RightButton, inCell(63, 31));
    expectPainted({{3, 3, 0}, {10, 5, 17}, {63, 31, 50}});
    // The value 2 means that no painting is under way: the form holds it after a release and after
    // a middle press that stops a drag.
    EXPECT_EQ(form->PaintButton, 2);

    const QImage screen = mapOnScreen();
    // Cell (10, 5) starts at picture pixel (80, 40), and code 17 is the tile at sheet pixel (8,
    // 8). In the run with the overlay shown, this also proves that the painted cell is visible
    // through it.
    EXPECT_TRUE(screen.copy(80, 40, 8, 8) == form->TileSheet.copy(8, 8, 8, 8));
    EXPECT_TRUE(screen.copy(504, 248, 8, 8) == form->TileSheet.copy(16, 24, 8, 8));
}

TEST_P(PaintOnMap, MiddlePressPaintsNothingAndStopsALeftDrag)
{
    choose(Qt::LeftButton, 1, 1);
    press(Qt::MiddleButton, inCell(8, 8));
    release(Qt::MiddleButton, inCell(8, 8));
    expectPainted({});

    press(Qt::LeftButton, inCell(1, 1));
    move(inCell(2, 1));
    // Cell (2, 1) was already painted by the move before this press. From here on the drag is
    // over, and neither releasing the middle button nor the left one still being held revives it.
    press(Qt::MiddleButton, inCell(2, 1));
    EXPECT_EQ(form->PaintButton, 2);
    move(inCell(3, 1));
    release(Qt::MiddleButton, inCell(3, 1));
    move(inCell(4, 1)); // the left button is still down
    release(Qt::LeftButton, inCell(4, 1));
    expectPainted({{1, 1, 17}, {2, 1, 17}});
}

TEST_P(PaintOnMap, RightPressDuringALeftDragPaintsTheSecondaryTileUntilEitherRelease)
{
    choose(Qt::LeftButton, 1, 1);
    choose(Qt::RightButton, 2, 3);
    press(Qt::LeftButton, inCell(1, 2));
    move(inCell(2, 2));
    // The right press takes the drag over: it paints its own cell with code 50, and the next move
    // continues with that tile. The left release then ends the painting although the right button
    // started this part.
    press(Qt::RightButton, inCell(3, 2));
    move(inCell(4, 2));
    release(Qt::LeftButton, inCell(4, 2));
    move(inCell(5, 2)); // the right button is still down
    release(Qt::RightButton, inCell(5, 2));
    expectPainted({{1, 2, 17}, {2, 2, 17}, {3, 2, 50}, {4, 2, 50}});
}

TEST_P(PaintOnMap, ADragBeyondTheMapFollowsInTheReadoutAndPaintsOnlyCellsOnIt)
{
    choose(Qt::LeftButton, 1, 1);
    press(Qt::LeftButton, {20, 44});
    EXPECT_EQ(form->Label1->text(), "2,5");

    struct Step {
        QPoint at;
        const char *readout;
    };
    // Pixels are divided by 8 with the fraction dropped towards zero: -3 / 8 gives 0, -9 / 8 gives
    // -1 and -20 / 8 gives -2. So a pointer up to 7 pixels left of the map still counts as column
    // 0.
    const Step steps[] = {{{-3, 44}, "0,5"}, {{-9, 44}, "-1,5"}, {{-9, -20}, "-1,-2"}, {{600, 44}, "75,5"}};
    for (const Step &step : steps) {
        move(step.at);
        EXPECT_EQ(form->Label1->text(), step.readout);
    }
    // The label is as wide as its text, so its geometry changes with the readout;
    // APaintAndItsReadoutRepaintOnlyWhatChanged has to allow for that.
    EXPECT_EQ(form->Label1->width(), QFontMetrics(form->Label1->font()).horizontalAdvance("75,5"));
    release(Qt::LeftButton, {600, 44});
    // Cell (0, 5) comes from the move to x = -3. Cell (1, 5) stays empty although the pointer
    // jumped across it, because a move paints the cell it ends in and does not fill the gap.
    expectPainted({{2, 5, 17}, {0, 5, 17}});

    // Without a button the readout still follows; nothing is painted.
    move({100, 47});
    EXPECT_EQ(form->Label1->text(), "12,5");
    expectPainted({{2, 5, 17}, {0, 5, 17}});
}

TEST_F(PaintWindow, AreaStampTable)
{
    struct Case {
        const char *name;
        QPoint topLeft, bottomRight; // sheet columns and rows
        std::vector<PaintedCell> stamped;
    };
    // The stamp copies the sheet rectangle from the primary to the secondary tile, both included,
    // with its top left at the pressed cell. For the block, columns 2 to 4 of sheet row 3 are
    // codes 50 to 52, and row 4 gives 66 to 68. A secondary tile left of or above the primary one
    // stamps nothing.
    const Case cases[] = {
        {"block", {2, 3}, {4, 4}, {{10, 20, 50}, {11, 20, 51}, {12, 20, 52}, {10, 21, 66}, {11, 21, 67}, {12, 21, 68}}},
        {"one tile", {5, 5}, {5, 5}, {{10, 20, 85}}},
        {"secondary left", {4, 4}, {3, 5}, {}},
        {"secondary above", {4, 4}, {5, 3}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form gives each case a blank map and an unarmed stamp. It must be exposed before
        // the presses, which are sent to its native window.
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        choose(Qt::LeftButton, c.topLeft.x(), c.topLeft.y());
        choose(Qt::RightButton, c.bottomRight.x(), c.bottomRight.y());
        clickBox(form->CheckBox1);
        ASSERT_TRUE(form->CheckBox1->isChecked());

        press(Qt::LeftButton, inCell(10, 20));
        release(Qt::LeftButton, inCell(10, 20));
        // The stamp is disarmed even when the rectangle was reversed and nothing was painted.
        EXPECT_FALSE(form->CheckBox1->isChecked());
        expectPainted(c.stamped);
    }
}

TEST_F(PaintWindow, StampHappensOncePerArmingAndWaitsThroughARightPress)
{
    choose(Qt::LeftButton, 2, 3);
    choose(Qt::RightButton, 4, 4);
    clickBox(form->CheckBox1);

    // While the stamp is armed a right press neither stamps nor paints, and moving with the button
    // held does not paint either. The arming survives for the left press below.
    press(Qt::RightButton, inCell(10, 20));
    move(inCell(11, 20));
    release(Qt::RightButton, inCell(11, 20));
    EXPECT_TRUE(form->CheckBox1->isChecked());
    expectPainted({});

    press(Qt::LeftButton, inCell(40, 2));
    release(Qt::LeftButton, inCell(40, 2));
    const std::vector<PaintedCell> block{{40, 2, 50}, {41, 2, 51}, {42, 2, 52},
                                         {40, 3, 66}, {41, 3, 67}, {42, 3, 68}};
    expectPainted(block);
    EXPECT_FALSE(form->CheckBox1->isChecked());

    // Disarmed: the next press paints one cell with the primary tile.
    press(Qt::LeftButton, inCell(5, 5));
    release(Qt::LeftButton, inCell(5, 5));
    std::vector<PaintedCell> then = block;
    then.push_back({5, 5, 50});
    expectPainted(then);
}

TEST_F(PaintWindow, APaintAndItsReadoutRepaintOnlyWhatChanged)
{
    // Records every paint event of the window and its controls, in the
    // window's coordinates.
    struct PaintRecorder : QObject {
        QWidget *window;
        QRegion painted;
        QRegion mapPainted;
        QWidget *map;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *widget = qobject_cast<QWidget *>(watched);
            // The filter sits on the application and sees events of all objects, so paints of
            // other windows have to be sorted out here.
            if (event->type() == QEvent::Paint && widget && (widget == window || window->isAncestorOf(widget))) {
                const QRegion region = static_cast<QPaintEvent *>(event)->region();
                painted += region.translated(widget->mapTo(window, QPoint(0, 0)));
                if (widget == map)
                    mapPainted += region;
            }
            // Returning false lets the event go on to its receiver; otherwise the controls would
            // not paint at all.
            return false;
        }
    } recorder;
    recorder.window = form.get();
    recorder.map = form->Image2;

    choose(Qt::LeftButton, 1, 1);
    // Choosing a tile repaints the palette. That has to be finished before recording starts, or it
    // would count as painting beyond the cell.
    QTest::qWait(50);
    const QRect labelBefore = form->Label1->geometry();
    qApp->installEventFilter(&recorder);
    press(Qt::LeftButton, inCell(20, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.mapPainted.isEmpty(); }, 2000));
    release(Qt::LeftButton, inCell(20, 10));
    // Gives late repaints time to arrive, so that an unwanted one is still recorded.
    QTest::qWait(50);
    qApp->removeEventFilter(&recorder);

    EXPECT_EQ(recorder.mapPainted, QRegion(160, 80, 8, 8));
    // The readout may change its width, so the place it covered before and the place it covers now
    // may both be repainted.
    const QRegion allowed = QRegion(form->Image2->geometry().topLeft().x() + 160,
                                    form->Image2->geometry().topLeft().y() + 80, 8, 8) +
                            labelBefore + form->Label1->geometry();
    EXPECT_TRUE((recorder.painted - allowed).isEmpty())
        << "painted beyond the cell and the readout: " << (recorder.painted - allowed).boundingRect().x() << ", "
        << (recorder.painted - allowed).boundingRect().y();
}

class PaintAfterExport : public FolderFixture {
protected:
    // A press alone, without the move a platform sends first when the pointer
    // comes from elsewhere.
    void pressOnly(Qt::MouseButton button, QPoint at)
    {
        // Sending the event straight to the control bypasses the window, so no move comes first
        // that would change the readout by itself.
        QMouseEvent event(QEvent::MouseButtonPress, at, form->Image2->mapToGlobal(at), button, button, {});
        QApplication::sendEvent(form->Image2, &event);
    }
};

TEST_F(PaintAfterExport, PressesPaintNothingWhileMovesStillShowTheCell)
{
    WindowMouse::Click(form->Button3, form->Button3->rect().center());
    ASSERT_NE(form->RecordCount, 0);
    // Both are copies, so later painting in the form would not change them and would show up in
    // the comparison at the end.
    const ::TrackMap mapBefore = form->TrackMap;
    const QImage pictureBefore = form->MapPicture;

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        const QString readoutBefore = form->Label1->text();
        // The point lies in cell (5, 5). In the second pass the readout stands at "12,12" from the
        // last move, so a press that updated it would be noticed.
        pressOnly(button, {43, 44});
        // A press does nothing at all, not even the readout.
        EXPECT_EQ(form->Label1->text(), readoutBefore);
        EXPECT_EQ(form->PaintButton, 2);
        WindowMouse::Press(form->Image2, button, QPoint(51, 44));
        // The button is held during this move, yet just the readout follows: 60 / 8 = 7 and 44 / 8
        // = 5. The map comparison after the loop shows that the drag painted nothing.
        WindowMouse::Move(form->Image2, QPoint(60, 44));
        EXPECT_EQ(form->Label1->text(), "7,5");
        WindowMouse::Release(form->Image2, button, QPoint(60, 44));
        WindowMouse::Move(form->Image2, QPoint(100, 100));
        EXPECT_EQ(form->Label1->text(), "12,12");
    }
    EXPECT_EQ(form->TrackMap, mapBefore);
    EXPECT_TRUE(form->MapPicture == pictureBefore);
}
