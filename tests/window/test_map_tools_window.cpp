// Quick clicks, the tile picker (Ctrl) and the fill (Shift) on the map,
// through the window's mouse, with the map, its picture, the palette and the
// history read back.

#include "MapFixture.h"

#include "window/Palette.h"

#include <QStyleHints>

namespace {

class MapToolsWindow : public MapFixture {
protected:
    // Counts the double-click events the map receives, to be sure a test
    // made one.
    struct DoubleClicks : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::MouseButtonDblClick;
            return false;
        }
    };
};

} // namespace

TEST_F(MapToolsWindow, TwoQuickClicksOnNeighbouringCellsPaintBoth)
{
    ASSERT_GE(QGuiApplication::styleHints()->mouseDoubleClickDistance(), 3);
    DoubleClicks doubles;
    form->Image2->installEventFilter(&doubles);
    choose(Qt::LeftButton, 1, 1);
    choose(Qt::RightButton, 2, 3);

    // 2 pixels apart across a cell boundary: the second press is a double click.
    WindowMouse::QuickClicks(form->Image2, Qt::LeftButton, {39, 20}, {41, 20});
    WindowMouse::QuickClicks(form->Image2, Qt::RightButton, {100, 63}, {100, 65});
    ASSERT_EQ(doubles.count, 2);

    ::TrackMap expected;
    expected.write(4, 2, 17);
    expected.write(5, 2, 17);
    expected.write(12, 7, 50);
    expected.write(12, 8, 50);
    EXPECT_EQ(form->TrackMap, expected);
    EXPECT_EQ(form->History->stack()->count(), 4);
}

TEST_F(MapToolsWindow, TwoQuickClicksOnNeighbouringPaletteTilesChooseTheSecond)
{
    WindowMouse::QuickClicks(form->Image1, Qt::LeftButton, {14, 40}, {17, 40});
    EXPECT_EQ(form->PrimaryTile, SheetTile::at(1, 2));
    EXPECT_TRUE(form->PalettePicture == MarkedPalette(form->TileSheet, SheetTile::at(1, 2), SheetTile::at(0, 0)));
}

TEST_F(MapToolsWindow, ADragBegunRightAfterAClickPaintsEveryCellItCrosses)
{
    choose(Qt::LeftButton, 1, 1);
    // A click, then at once a press (a double click) held and dragged.
    QTest::mouseClick(form->Image2, Qt::LeftButton, {}, inCell(2, 6));
    QTest::mouseDClick(form->Image2, Qt::LeftButton, {}, inCell(2, 6));
    for (int column = 3; column <= 6; ++column)
        QTest::mouseMove(form->Image2, inCell(column, 6));
    QTest::mouseRelease(form->Image2, Qt::LeftButton, {}, inCell(6, 6));

    ::TrackMap expected;
    for (int column = 2; column <= 6; ++column)
        expected.write(column, 6, 17);
    EXPECT_EQ(form->TrackMap, expected);
    EXPECT_TRUE(form->MapPicture.copy(16, 48, 40, 8) == rendered(expected).copy(16, 48, 40, 8));

    // The click and the drag are a step each.
    undo();
    ::TrackMap clicked;
    clicked.write(2, 6, 17);
    EXPECT_EQ(form->TrackMap, clicked);
}

TEST_F(MapToolsWindow, CtrlPressPicksTheCellsTileWithEitherButtonAndPaintsNothing)
{
    // A block of codes 50, 51, 52 over 66, 67, 68 at cell (10, 20).
    choose(Qt::LeftButton, 2, 3);
    choose(Qt::RightButton, 4, 4);
    clickWidget(form->CheckBox1);
    clickCell(Qt::LeftButton, 10, 20);
    choose(Qt::LeftButton, 0, 0);
    choose(Qt::RightButton, 0, 0);
    const Shown before = shown();

    press(Qt::LeftButton, inCell(11, 21), Qt::ControlModifier);
    move(inCell(30, 21)); // held and dragged: still nothing painted
    release(Qt::LeftButton, inCell(30, 21), Qt::ControlModifier);
    EXPECT_EQ(form->PrimaryTile, (SheetTile{67, 3, 4}));
    EXPECT_EQ(form->SecondaryTile, (SheetTile{0, 0, 0}));

    clickCell(Qt::RightButton, 12, 20, Qt::ControlModifier);
    EXPECT_EQ(form->PrimaryTile, (SheetTile{67, 3, 4}));
    EXPECT_EQ(form->SecondaryTile, (SheetTile{52, 4, 3}));

    // The palette is marked as a press there would mark it, on the screen too.
    const QImage marked = MarkedPalette(form->TileSheet, form->PrimaryTile, form->SecondaryTile);
    EXPECT_TRUE(form->PalettePicture == marked);
    const QImage palette = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(palette == marked.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation));

    EXPECT_TRUE(shown() == before);
    EXPECT_EQ(form->History->stack()->count(), 1) << "only the stamp";

    // The picked tiles paint as chosen ones do.
    clickCell(Qt::LeftButton, 0, 0);
    clickCell(Qt::RightButton, 1, 0);
    EXPECT_EQ(form->TrackMap.read(0, 0), 67);
    EXPECT_EQ(form->TrackMap.read(1, 0), 52);
}

TEST_F(MapToolsWindow, ShiftPressFillsAnUntouchedMapWholeInOneStep)
{
    choose(Qt::RightButton, 1, 1);
    const Shown untouched = shown();
    clickCell(Qt::RightButton, 20, 9, Qt::ShiftModifier);

    ::TrackMap filled;
    for (int x = 0; x < TrackMap::Columns; ++x)
        for (int y = 0; y < TrackMap::Rows; ++y)
            filled.write(x, y, 17);
    EXPECT_EQ(form->TrackMap, filled);
    EXPECT_TRUE(form->MapPicture == rendered(filled));
    EXPECT_TRUE(shown().screen == rendered(filled));
    EXPECT_EQ(form->Label1->text(), "20,9");
    EXPECT_EQ(form->History->stack()->count(), 1);

    undo();
    EXPECT_TRUE(shown() == untouched);
}

TEST_F(MapToolsWindow, ShiftPressFillsOnlyTheInsideOfAClosedRingOfWalls)
{
    // A ring of wall tiles (code 96) round the 3 x 2 cells (10..12, 10..11).
    choose(Qt::LeftButton, 0, 6);
    stroke(Qt::LeftButton, {{9, 9}, {10, 9}, {11, 9}, {12, 9}, {13, 9}, {13, 10}, {13, 11}, {13, 12}});
    stroke(Qt::LeftButton, {{12, 12}, {11, 12}, {10, 12}, {9, 12}, {9, 11}, {9, 10}});
    ::TrackMap ring = form->TrackMap;
    ASSERT_EQ(ring.read(9, 10), 96);
    choose(Qt::RightButton, 2, 3);
    clickCell(Qt::LeftButton, 40, 1); // outside, with the wall tile
    ring.write(40, 1, 96);
    const Shown before = shown();

    QTest::qWait(50);
    RepaintRecorder recorder(form->Image2);
    clickCell(Qt::RightButton, 11, 10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }, 2000));
    QTest::qWait(20);

    ::TrackMap expected = ring;
    for (int x = 10; x <= 12; ++x)
        for (int y = 10; y <= 11; ++y)
            expected.write(x, y, 50);
    EXPECT_EQ(form->TrackMap, expected);
    EXPECT_EQ(recorder.painted, QRegion(80, 80, 24, 16)) << "only the inside is repainted";
    // Outside the ring the picture is as it was, blank cells still white.
    QImage picture = form->MapPicture;
    QImage expectedPicture = before.picture;
    for (QImage *image : {&picture, &expectedPicture})
        for (int y = 80; y < 96; ++y)
            for (int x = 80; x < 104; ++x)
                image->setPixel(x, y, 0);
    EXPECT_TRUE(picture == expectedPicture);

    // A fill over the ring itself takes all of its walls but not the lone one.
    clickCell(Qt::RightButton, 9, 9, Qt::ShiftModifier);
    EXPECT_EQ(form->TrackMap.read(13, 12), 50);
    EXPECT_EQ(form->TrackMap.read(9, 9), 50);
    EXPECT_EQ(form->TrackMap.read(40, 1), 96);
    EXPECT_EQ(form->History->stack()->count(), 5);
    undo();
    undo();
    EXPECT_TRUE(shown() == before);
}

TEST_F(MapToolsWindow, AfterAnExportAShiftPressFillsNothing)
{
    choose(Qt::LeftButton, 1, 1);
    clickCell(Qt::LeftButton, 3, 3);
    WindowMouse::Click(form->Button3, form->Button3->rect().center());
    ASSERT_NE(form->RecordCount, 0);
    const Shown before = shown();

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
        clickCell(button, 20, 20, Qt::ShiftModifier);
    EXPECT_TRUE(shown() == before);
    EXPECT_EQ(form->History->stack()->count(), 1);

    // The picker still works: it changes no track.
    clickCell(Qt::RightButton, 3, 3, Qt::ControlModifier);
    EXPECT_EQ(form->SecondaryTile, (SheetTile{17, 1, 1}));
}
