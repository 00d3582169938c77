// "Calculator view" through the window: the map and the palette as the
// calculator shows the tiles, read back from the screen and held up against
// the sprite listing of the same sheet; painting, fill, undo, Load and the
// test drive in that view; switching changes nothing of the track.
#include "MapFixture.h"
#include "PictureDialog.h"
#include "test_paint_grid.h"

#include "track/CalculatorView.h"
#include "track/TileSheet.h"
#include "window/Overlay.h"
#include "window/Palette.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;

// The sprite listing of a sheet as bits: Bits[code][y][x], 1 for a "1" digit.
using TileBits = std::array<std::array<std::array<bool, 8>, 8>, 256>;

class CalculatorViewTest : public MapFixture {
protected:
    // The box clicked as a user clicks it, on its square.
    void clickCalculatorView() { clickWidget(form->CB_calculator); }
    void showCalculatorView(bool on)
    {
        if (form->CB_calculator->isChecked() != on)
            clickCalculatorView();
        ASSERT_EQ(form->CB_calculator->isChecked(), on);
    }

    // What the screen shows of the map (the overlay over it when shown) and
    // of the palette.
    QImage mapScreen() const
    {
        return form->grab(form->Image2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage paletteScreen() const
    {
        return form->grab(form->Image1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The listing of the sheet in use, by "transphormer l'image".
    TileBits listedBits()
    {
        form->Button2Click(form->Button2);
        TileBits bits{};
        EXPECT_EQ(form->MemoBuffer.count(), 2304);
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(form->MemoBuffer.line(code * 9),
                      QStringLiteral(";(%1,%2)").arg(code % 16).arg(code / 16));
            for (int y = 0; y < 8; ++y) {
                const QString line = form->MemoBuffer.line(code * 9 + 1 + y);
                EXPECT_TRUE(line.startsWith(QStringLiteral("     .db %"))) << line.toStdString();
                for (int x = 0; x < 8; ++x)
                    bits[code][y][x] = line.mid(10 + x, 1) == QStringLiteral("1");
            }
        }
        return bits;
    }

    // The 256 tiles stamped as one block onto cells (0..15, 0..15), with
    // the two corner tiles chosen first.
    void stampWholeSheet()
    {
        choose(Qt::LeftButton, 0, 0);
        choose(Qt::RightButton, 15, 15);
        clickWidget(form->CheckBox1);
        ASSERT_TRUE(form->CheckBox1->isChecked());
        clickCell(Qt::LeftButton, 0, 0);
        ASSERT_FALSE(form->CheckBox1->isChecked());
        for (int code = 0; code < 256; ++code)
            ASSERT_EQ(form->TrackMap.read(code % 16, code / 16), code);
    }

    // Every pixel of every tile on the map's screen (cells 0..15, 0..15)
    // and of the palette's screen (2 x 2 a sheet pixel) is black for a
    // listed 1, white for a 0. `skipMarks` leaves out the pixels of the
    // palette's marks, which are drawn over the view.
    enum Where { MapOnly, PaletteOnly, MapAndPalette };
    void expectTilesAsListed(const TileBits &bits, Where where, bool skipMarks)
    {
        const bool onMap = where != PaletteOnly, onPalette = where != MapOnly;
        const QImage map = mapScreen(), palette = paletteScreen();
        const QImage marksOnly = MarkedPalette(PixelGridBlank(), form->PrimaryTile, form->SecondaryTile);
        int differing = 0;
        for (int code = 0; code < 256; ++code)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const QRgb expected = bits[code][y][x] ? Black : White;
                    const int sx = (code % 16) * 8 + x, sy = (code / 16) * 8 + y;
                    if (onMap)
                        differing += map.pixel(sx, sy) != expected;
                    if (!onPalette || (skipMarks && marksOnly.pixel(sx, sy) != White))
                        continue;
                    for (const QPoint offset : {QPoint(0, 0), QPoint(1, 1)})
                        differing += palette.pixel(QPoint(sx, sy) * 2 + offset) != expected;
                }
        EXPECT_EQ(differing, 0);
    }
    static QImage PixelGridBlank()
    {
        QImage blank(SheetSize, SheetSize, QImage::Format_RGB32);
        blank.fill(White);
        return blank;
    }

    // The screen in the calculator view shows exactly the calculator picture,
    // and that is the map picture by the rule.
    void expectViewInStep()
    {
        EXPECT_TRUE(mapScreen() == form->CalculatorPicture) << "the screen shows something else";
        EXPECT_TRUE(form->CalculatorPicture == CalculatorViewOf(form->MapPicture, form->TrackMap))
            << "the calculator picture lags behind";
    }

    // Lets the event loop run until the timer has ticked `count` more times.
    ::testing::AssertionResult runTicks(int count)
    {
        QSignalSpy ticks(form->Timer_mov_car, &QTimer::timeout);
        QElapsedTimer guard;
        guard.start();
        while (ticks.count() < count) {
            if (guard.elapsed() > 10000)
                return ::testing::AssertionFailure() << "only " << ticks.count() << " ticks came";
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CalculatorViewTest, BoxSitsInFreeSpaceUncheckedAndTakesNoFocus)
{
    QCheckBox *box = form->CB_calculator;
    EXPECT_EQ(box->geometry(), QRect(536, 280, 113, 17));
    EXPECT_EQ(box->text(), "Calculator view");
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(box->font(), form->font());
    EXPECT_LE(box->sizeHint().width(), box->width()) << "the caption is not cut";
    // No shown control of the window lies under it.
    for (QWidget *other : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != box && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(box->geometry()))
                << other->metaObject()->className() << " " << other->objectName().toStdString();
        }
    // At start the map and the palette show the colour pictures.
    EXPECT_EQ(form->Image2->picture(), &form->MapPicture);
    EXPECT_EQ(form->Image1->picture(), &form->PalettePicture);
}

TEST_F(CalculatorViewTest, EveryTileOfTheBuiltInSheetAsTheListingHasIt)
{
    const TileBits bits = listedBits();
    const QImage colourPalette = paletteScreen();

    showCalculatorView(true);
    EXPECT_EQ(form->Image2->picture(), &form->CalculatorPicture);
    EXPECT_EQ(form->Image1->picture(), &form->CalculatorPalette);
    // Before the first press the palette has no marks; the map is blank.
    expectTilesAsListed(bits, PaletteOnly, false);
    EXPECT_TRUE(mapScreen() == NewMapPicture());

    stampWholeSheet();
    expectTilesAsListed(bits, MapAndPalette, true);
    expectViewInStep();
    // The marks are drawn over the view in their own colours.
    const QImage palette = paletteScreen();
    EXPECT_EQ(palette.pixel(0, 0), PrimaryMarkColour);
    EXPECT_EQ(palette.pixel(0, 12), PrimaryMarkColour);
    EXPECT_EQ(palette.pixel(255, 240), SecondaryMarkColour);
    EXPECT_EQ(palette.pixel(242, 255), SecondaryMarkColour);

    // Back in colour, the palette shows the sheet with the same marks.
    showCalculatorView(false);
    EXPECT_TRUE(mapScreen() == form->MapPicture);
    EXPECT_TRUE(form->PalettePicture == MarkedPalette(form->TileSheet, SheetTile::at(0, 0), SheetTile::at(15, 15)));
    EXPECT_FALSE(paletteScreen() == colourPalette) << "marked now";
    EXPECT_TRUE(form->MapPicture.copy(0, 0, 128, 128) == form->TileSheet);
}

// A loaded picture of many colours (the near ones among them), at the
// sheet's size and smaller: the tiles it does not cover list as 1.
TEST_F(CalculatorViewTest, EveryTileOfALoadedPictureAsTheListingHasIt)
{
    const QRgb colours[] = {White, 0xffff0000, Black, 0xffffff00, 0xfffefefe, 0xff800000, 0xfffeffff, 0xff00ffff,
                            0xffff0101, 0xff808080};
    for (const QSize size : {QSize(128, 128), QSize(100, 44)}) {
        SCOPED_TRACE(size.width());
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, colours[(x * 7 + y * 3 + (x ^ y)) % 10]);
        const QString file = path(QStringLiteral("sheet%1.bmp").arg(size.width()));
        ASSERT_TRUE(picture.save(file));
        PictureDialog::Choose(file);
        form->Button1Click(form->Button1);
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        ASSERT_EQ(form->TileSheet, picture);

        const TileBits bits = listedBits();
        showCalculatorView(true);
        // The palette shows the loaded picture stretched over the control;
        // at the sheet's size its pixels are 2 x 2 on the screen.
        const bool sheetSized = size == QSize(128, 128);
        if (sheetSized)
            expectTilesAsListed(bits, PaletteOnly, false);
        EXPECT_TRUE(form->CalculatorPalette == CalculatorSheet(picture));
        stampWholeSheet();
        expectTilesAsListed(bits, sheetSized ? MapAndPalette : MapOnly, true);
        expectViewInStep();
        showCalculatorView(false);
        EXPECT_TRUE(mapScreen() == form->MapPicture);
    }
}

// A painted cell, a fill and their undo and redo in the calculator view, as
// small pictures of the screen.
TEST_F(CalculatorViewTest, PaintFillUndoAndRedoInTheView)
{
    const PixelLegend legend = {{'.', White}, {'#', Black}};
    const PixelGrid blank(8, "........");
    const PixelGrid solid(8, "########");
    const PixelGrid ring = {"########", "#......#", "#......#", "#......#",
                            "#......#", "#......#", "#......#", "########"};
    const auto cellOnScreen = [&](int column, int row) {
        return GridOf(mapScreen(), QRect(column * 8, row * 8, 8, 8), legend);
    };

    showCalculatorView(true);
    choose(Qt::LeftButton, 0, 3);  // tile 48, a yellow arrow on black
    choose(Qt::RightButton, 0, 0); // tile 0, a cyan ring
    clickCell(Qt::LeftButton, 3, 2);
    EXPECT_EQ(cellOnScreen(3, 2), solid);
    EXPECT_EQ(cellOnScreen(4, 2), blank);
    expectViewInStep();

    // Every other cell holds code 0: the fill lays tile 0 on all of them.
    clickCell(Qt::RightButton, 10, 10, Qt::ShiftModifier);
    EXPECT_EQ(cellOnScreen(3, 2), solid);
    for (const QPoint cell : {QPoint(0, 0), QPoint(4, 2), QPoint(63, 31), QPoint(10, 10)})
        EXPECT_EQ(cellOnScreen(cell.x(), cell.y()), ring) << cell.x() << "," << cell.y();
    expectViewInStep();

    undo(); // the fill: the cells are blank again
    EXPECT_EQ(cellOnScreen(4, 2), blank);
    EXPECT_EQ(cellOnScreen(3, 2), solid);
    expectViewInStep();
    undo(); // the painted cell
    EXPECT_TRUE(mapScreen() == NewMapPicture());
    redo();
    redo();
    EXPECT_EQ(cellOnScreen(3, 2), solid);
    EXPECT_EQ(cellOnScreen(63, 31), ring);
    expectViewInStep();

    // Back in colour the screen shows the colour picture exactly.
    showCalculatorView(false);
    EXPECT_TRUE(mapScreen() == form->MapPicture);
    EXPECT_TRUE(form->MapPicture == rendered(form->TrackMap));
}

// The same actions with and without switching between them end in the same
// track, picture and history: switching is no step and changes nothing.
TEST_F(CalculatorViewTest, SwitchingBetweenAnyTwoActionsChangesNothing)
{
    const auto run = [this](bool switching) {
        const std::vector<std::function<void()>> actions = {
            [&] { choose(Qt::LeftButton, 2, 3); },
            [&] { choose(Qt::RightButton, 4, 5); },
            [&] { press(Qt::LeftButton, inCell(1, 1)); },
            [&] { move(inCell(2, 1)); }, // mid-stroke
            [&] { move(inCell(3, 2)); },
            [&] { release(Qt::LeftButton, inCell(3, 2)); },
            [&] { clickWidget(form->CheckBox1); },
            [&] { clickCell(Qt::LeftButton, 20, 10); }, // the stamp
            [&] { clickCell(Qt::RightButton, 40, 20, Qt::ShiftModifier); }, // a fill
            [&] { clickCell(Qt::RightButton, 21, 10, Qt::ControlModifier); }, // the picker
            [&] { clickCell(Qt::RightButton, 50, 5); },
            [&] { undo(); },
            [&] { undo(); },
            [&] { redo(); },
            [&] { form->SEx_1->setValue(7); },
        };
        for (const auto &action : actions) {
            action();
            // By the program: a click on the box would land on the map
            // while a button is held there.
            if (switching) {
                form->CB_calculator->click();
                expectViewInStep();
                form->CB_calculator->click();
            }
        }
    };
    run(false);
    const Shown without = shown();
    const int steps = form->History->stack()->count(), index = form->History->stack()->index();
    const SheetTile primary = form->PrimaryTile, secondary = form->SecondaryTile;

    // A fresh window in the same folder.
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    run(true);
    EXPECT_TRUE(shown() == without);
    EXPECT_EQ(form->History->stack()->count(), steps);
    EXPECT_EQ(form->History->stack()->index(), index);
    EXPECT_EQ(form->PrimaryTile, primary);
    EXPECT_EQ(form->SecondaryTile, secondary);
    EXPECT_EQ(form->SEx_1->value(), 7);
}

TEST_F(CalculatorViewTest, SwitchingRepaintsAtOnceAndLeavesAFieldEditGoing)
{
    clickCell(Qt::LeftButton, 5, 5);
    ASSERT_TRUE(focusOn(form->SEx_2));
    QTest::keyClick(form->SEx_2, Qt::Key_Right);
    QTest::keyClick(form->SEx_2, Qt::Key_1); // "01": one field edit begins
    const int steps = form->History->stack()->count();
    const QImage picture = form->MapPicture;
    const ::TrackMap map = form->TrackMap;

    RepaintRecorder mapRepaints(form->Image2), paletteRepaints(form->Image1);
    clickCalculatorView();
    QApplication::processEvents();
    EXPECT_TRUE((QRegion(form->Image2->rect()) - mapRepaints.painted).isEmpty());
    EXPECT_TRUE((QRegion(form->Image1->rect()) - paletteRepaints.painted).isEmpty());
    EXPECT_TRUE(form->SEx_2->hasFocus()) << "the box takes no focus";
    EXPECT_EQ(form->History->stack()->count(), steps);
    EXPECT_TRUE(form->MapPicture == picture);
    EXPECT_EQ(form->TrackMap, map);

    // The edit goes on as one step, and one undo takes it back whole.
    QTest::keyClick(form->SEx_2, Qt::Key_2);
    EXPECT_EQ(form->SEx_2->text(), "012");
    EXPECT_EQ(form->History->stack()->count(), steps);
    undo();
    EXPECT_EQ(form->SEx_2->text(), "0");
    EXPECT_TRUE(form->CB_calculator->isChecked()) << "undo leaves the view alone";
}

// The overlay and the readout are drawn as usual over the calculator view.
TEST_F(CalculatorViewTest, OverlayAndReadoutOverTheView)
{
    showCalculatorView(true);
    choose(Qt::LeftButton, 0, 3);
    clickCell(Qt::LeftButton, 2, 2); // solid black in the view
    form->SEx_1->setValue(2);
    form->SEy_1->setValue(2);
    clickWidget(form->CB_show);
    ASSERT_TRUE(form->Image_element->isVisible());

    const QImage screen = mapScreen();
    const QImage overlay = form->OverlayPicture;
    int overlayPixels = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const QRgb over = overlay.pixel(x, y);
            const QRgb expected = over != OverlayWhite ? over : form->CalculatorPicture.pixel(x, y);
            ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
            overlayPixels += over != OverlayWhite;
        }
    EXPECT_GT(overlayPixels, 0);
    EXPECT_EQ(screen.pixel(17, 17), CarFill) << "car 1's box over the black cell";

    move(inCell(12, 5));
    EXPECT_EQ(form->Label1->text(), "12,5");
}

// Load in the view: every cell by the listing, a code without a tile keeps
// the editor's mark for it.
TEST_F(CalculatorViewTest, LoadShowsTheLoadedMapInTheView)
{
    for (int y = 0; y < ::TrackMap::Rows; ++y)
        for (int x = 0; x < ::TrackMap::Columns; ++x)
            form->TrackMap.write(x, y, (x * 5 + y * 11) % 256);
    form->TrackMap.write(7, 3, 300);
    form->TrackMap.write(8, 3, -5);
    form->Button5Click(form->Button5);
    const ::TrackMap saved = form->TrackMap;
    form->TrackMap.clear();

    const TileBits bits = listedBits();
    showCalculatorView(true);
    form->Button4Click(form->Button4);
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    ASSERT_EQ(form->TrackMap, saved);

    const QImage screen = mapScreen();
    int differing = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const int32_t code = *saved.read(x / 8, y / 8);
            const QRgb expected = code < 0 || code > 255 ? NoTileColour
                                  : bits[code][y % 8][x % 8] ? Black
                                                             : White;
            differing += screen.pixel(x, y) != expected;
        }
    EXPECT_EQ(differing, 0);
    expectViewInStep();

    // Undoing the load shows the blank map again, in the view too.
    undo();
    EXPECT_TRUE(mapScreen() == NewMapPicture());
    showCalculatorView(false);
    EXPECT_TRUE(mapScreen() == NewMapPicture());
}

// The trail is drawn into both pictures in its own colours, whichever view
// is shown, and survives switching; the test drive's end wipes it in both.
TEST_F(CalculatorViewTest, TrailShowsOverTheViewAndSurvivesSwitching)
{
    choose(Qt::LeftButton, 0, 3);
    for (int column = 0; column < 64; ++column)
        clickCell(Qt::LeftButton, column, 4); // a black row in the view
    form->SEx_1->setValue(2);
    form->SEy_1->setValue(3);
    form->SE_dir->setValue(64);

    showCalculatorView(true);
    clickWidget(form->SpeedButton1);
    ASSERT_TRUE(form->Timer_mov_car->isActive());
    ASSERT_TRUE(runTicks(20));
    showCalculatorView(false);
    ASSERT_TRUE(runTicks(20));
    showCalculatorView(true);
    ASSERT_TRUE(runTicks(5));

    // Where the colour picture differs from the map alone lies the trail;
    // the view shows it there in the same colours, elsewhere the tiles by
    // the rule.
    const QImage tiles = rendered(form->TrackMap);
    const QImage tilesView = CalculatorViewOf(tiles, form->TrackMap);
    const QImage screen = mapScreen();
    int trailPixels = 0, differing = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const bool trail = form->MapPicture.pixel(x, y) != tiles.pixel(x, y);
            trailPixels += trail;
            const QRgb expected = trail ? form->MapPicture.pixel(x, y) : tilesView.pixel(x, y);
            differing += form->CalculatorPicture.pixel(x, y) != expected;
            differing += screen.pixel(x, y) != expected;
        }
    EXPECT_GT(trailPixels, 16) << "dots of both views";
    EXPECT_EQ(differing, 0);

    showCalculatorView(false);
    EXPECT_TRUE(mapScreen() == form->MapPicture);

    // The test drive's end draws the whole map again: no trail in either.
    clickWidget(form->SpeedButton1);
    EXPECT_FALSE(form->Timer_mov_car->isActive());
    EXPECT_TRUE(form->MapPicture == tiles);
    EXPECT_TRUE(form->CalculatorPictureNow() == tilesView);
}

// While the view is not shown its picture is brought up to date only when
// it is switched on: then it is exactly what drawing it at every change
// gives, the tiles by the rule and the trail in its colours. The last two
// changes lie in two far corners, so an area drawn again too widely (their
// bounding box) would turn the trail between them black and white.
TEST_F(CalculatorViewTest, ViewSwitchedOnLateIsTheViewKeptAtEveryChange)
{
    ASSERT_FALSE(form->CB_calculator->isChecked());
    choose(Qt::LeftButton, 0, 3);
    for (int column = 0; column < 64; ++column)
        clickCell(Qt::LeftButton, column, 4); // a black row in the view
    clickCell(Qt::RightButton, 40, 20, Qt::ShiftModifier); // a fill of the blank part
    undo();
    form->SEx_1->setValue(2);
    form->SEy_1->setValue(3);
    form->SE_dir->setValue(64);
    clickWidget(form->SpeedButton1);
    ASSERT_TRUE(form->Timer_mov_car->isActive());
    ASSERT_TRUE(runTicks(20));
    form->Timer_mov_car->stop(); // the trail stays as drawn
    clickCell(Qt::LeftButton, 0, 0);
    clickCell(Qt::LeftButton, 63, 31);

    const QImage tiles = rendered(form->TrackMap);
    QImage expected = CalculatorViewOf(form->MapPicture, form->TrackMap);
    int trailPixels = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            if (form->MapPicture.pixel(x, y) != tiles.pixel(x, y)) {
                expected.setPixel(x, y, form->MapPicture.pixel(x, y));
                ++trailPixels;
            }
    ASSERT_GT(trailPixels, 16) << "a trail between the corners";

    showCalculatorView(true);
    int differing = 0;
    const QImage screen = mapScreen();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            differing += form->CalculatorPicture.pixel(x, y) != expected.pixel(x, y);
            differing += screen.pixel(x, y) != expected.pixel(x, y);
        }
    EXPECT_EQ(differing, 0);
}

} // namespace
