// The map view's zoom: the keys wherever the focus is, Ctrl+wheel about the
// pointer, scrolling by the wheel and the middle button, what the view shows,
// and every map tool landing on the cell under the pointer at each zoom.
#include "SelectFixture.h"

#include "window/MapClipboard.h"

namespace {

class ZoomWindow : public SelectFixture {
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        loadCodes(Pattern);
    }
    void zoomTo(int zoom)
    {
        key(Qt::Key_0, Qt::ControlModifier);
        for (int i = 1; i < zoom; ++i)
            key(Qt::Key_Equal, Qt::ControlModifier);
        ASSERT_EQ(form->Zoom.zoom(), zoom);
    }
    // What the view should show: the map picture magnified pixel for pixel
    // and seen from the view's offset.
    static QImage Magnified(const QImage &picture, int zoom, QPoint offset)
    {
        const QImage big = picture.convertToFormat(QImage::Format_RGB32)
                               .scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return big.copy(QRect(offset, QSize(512, 256)));
    }
};

// Each pixel of `small` as a zoom x zoom square.
QImage Replicated(const QImage &small, int zoom)
{
    QImage big(small.size() * zoom, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, small.pixel(x / zoom, y / zoom));
    return big;
}

} // namespace

TEST_F(ZoomWindow, TheKeysStepTheZoomWhereverTheFocusIsKeepingTheCentreAndChangingNothingOfTheTrack)
{
    ASSERT_TRUE(focusOn(form->Edit_name));
    form->Edit_name->setText("Oval");
    const Shown before = shown();
    const int steps = form->History->stack()->count();

    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom.zoom(), 2);
    // Cells 16..47 x 8..23, each pixel a 2 x 2 square.
    EXPECT_EQ(form->Zoom.shownPixels(), QRect(QPoint(16 * 8, 8 * 8), QPoint(48 * 8 - 1, 24 * 8 - 1)));
    EXPECT_TRUE(screen() == Replicated(form->MapPicture.copy(128, 64, 256, 128), 2));
    // The plus sign as a keyboard gives it, shifted; and the keypad's.
    QTest::keyClick(form->windowHandle(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->Zoom.zoom(), 3);
    QTest::keyClick(form->windowHandle(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(form->Zoom.zoom(), 4);
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom.zoom(), 4) << "4 at most";
    EXPECT_TRUE(screen() == Magnified(form->MapPicture, 4, form->Zoom.offset()));
    EXPECT_EQ(form->Zoom.offset(), QPoint(512 * 3 / 2, 256 * 3 / 2)) << "the centre kept";
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom.zoom(), 3);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom.zoom(), 1);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom.zoom(), 1) << "1 at least";

    EXPECT_TRUE(shown() == before);
    EXPECT_EQ(form->Edit_name->text(), "Oval");
    EXPECT_TRUE(form->Edit_name->hasFocus());
    EXPECT_EQ(form->History->stack()->count(), steps);
}

TEST_F(ZoomWindow, CtrlWheelZoomsAboutThePointerAndTheWheelAndMiddleButtonScrollNeverPastTheEdges)
{
    const ::TrackMap loadedMap = form->TrackMap;
    const QPoint at = shownCell(50, 25);
    wheel(at, {0, 120});
    EXPECT_EQ(form->Zoom.offset(), QPoint(0, 0)) << "at zoom 1 the wheel has nothing to scroll";
    wheel(at, {0, 120}, Qt::ControlModifier);
    ASSERT_EQ(form->Zoom.zoom(), 2);
    EXPECT_EQ(form->Zoom.mapPixelAt(at), at) << "the map pixel under the pointer stays";
    move(at);
    EXPECT_EQ(form->Label1->text(), "50,25");
    wheel(at, {0, 120}, Qt::ControlModifier);
    wheel(at, {0, -120}, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom.zoom(), 2);
    EXPECT_EQ(form->Zoom.mapPixelAt(at), at);

    // Wheel down scrolls down, Shift+wheel sideways, up to the edges.
    const QPoint start = form->Zoom.offset();
    wheel(at, {0, -120});
    EXPECT_EQ(form->Zoom.offset(), start + QPoint(0, 32));
    wheel(at, {0, 120}, Qt::ShiftModifier);
    EXPECT_EQ(form->Zoom.offset(), start + QPoint(-32, 32));
    for (int i = 0; i < 40; ++i) {
        wheel(at, {0, -120});
        wheel(at, {0, -120}, Qt::ShiftModifier);
    }
    EXPECT_EQ(form->Zoom.offset(), QPoint(512, 256));
    EXPECT_TRUE(screen() == Replicated(form->MapPicture.copy(256, 128, 256, 128), 2));

    // The middle button holds the map pixel pressed under the pointer.
    pressAt(Qt::MiddleButton, {300, 200});
    const QPoint held = form->Zoom.mapPixelAt(QPoint(300, 200));
    move({340, 230});
    EXPECT_EQ(form->Zoom.mapPixelAt(QPoint(340, 230)), held);
    releaseAt(Qt::MiddleButton, {340, 230});
    // Twice across the view: as far as the top-left corner allows.
    for (int i = 0; i < 2; ++i)
        drag({10, 10}, {500, 250}, Qt::MiddleButton);
    EXPECT_EQ(form->Zoom.offset(), QPoint(0, 0));
    EXPECT_TRUE(screen() == Replicated(form->MapPicture.copy(0, 0, 256, 128), 2));
    EXPECT_EQ(form->TrackMap, loadedMap) << "panning paints nothing";
}

TEST_F(ZoomWindow, EveryToolLandsOnTheCellUnderThePointerAtEachZoom)
{
    for (int zoom = 1; zoom <= 4; ++zoom) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        loadCodes(Pattern);
        zoomTo(zoom);
        // Scrolled off the centre, where there is room.
        wheel(shownCell(30, 15), {-120, -120});
        const QRect cells(form->Zoom.shownPixels().topLeft() / 8 + QPoint(1, 1), QSize(60 / zoom, 28 / zoom));

        const QPoint paint = cells.topLeft() + QPoint(1, 1);
        choose(Qt::LeftButton, 1, 1);
        pressAt(Qt::LeftButton, shownCell(paint.x(), paint.y()));
        releaseAt(Qt::LeftButton, shownCell(paint.x(), paint.y()));
        EXPECT_EQ(form->TrackMap.read(paint.x(), paint.y()), 17);
        EXPECT_EQ(form->TrackMap.read(paint.x() + 1, paint.y()), Pattern(paint.x() + 1, paint.y()));
        EXPECT_EQ(form->Label1->text(), CellReadout({paint.x(), paint.y()}));

        const QPoint pick = cells.bottomRight() - QPoint(1, 1);
        pressAt(Qt::RightButton, shownCell(pick.x(), pick.y()), Qt::ControlModifier);
        releaseAt(Qt::RightButton, shownCell(pick.x(), pick.y()));
        EXPECT_EQ(form->SecondaryTile.code, Pattern(pick.x(), pick.y()));

        // The pattern's neighbours differ: a fill covers the one cell.
        const QPoint fill = cells.topLeft() + QPoint(3, 1);
        pressAt(Qt::RightButton, shownCell(fill.x(), fill.y()), Qt::ShiftModifier);
        releaseAt(Qt::RightButton, shownCell(fill.x(), fill.y()));
        EXPECT_EQ(form->TrackMap.read(fill.x(), fill.y()), Pattern(pick.x(), pick.y()));
        EXPECT_EQ(form->TrackMap.read(fill.x(), fill.y() + 1), Pattern(fill.x(), fill.y() + 1));

        // The stamp of sheet tiles (2, 3) and (3, 3): codes 50 and 51.
        const QPoint stamp = cells.topLeft() + QPoint(1, 3);
        choose(Qt::LeftButton, 2, 3);
        choose(Qt::RightButton, 3, 3);
        clickWidget(form->CheckBox1);
        pressAt(Qt::LeftButton, shownCell(stamp.x(), stamp.y()));
        releaseAt(Qt::LeftButton, shownCell(stamp.x(), stamp.y()));
        EXPECT_EQ(form->TrackMap.read(stamp.x(), stamp.y()), 50);
        EXPECT_EQ(form->TrackMap.read(stamp.x() + 1, stamp.y()), 51);

        const QPoint paste = cells.topLeft() + QPoint(3, 3);
        clipboard()->setText("009");
        move(shownCell(paste.x(), paste.y()));
        key(Qt::Key_V, Qt::ControlModifier);
        pressAt(Qt::LeftButton, shownCell(paste.x(), paste.y()));
        releaseAt(Qt::LeftButton, shownCell(paste.x(), paste.y()));
        EXPECT_EQ(form->TrackMap.read(paste.x(), paste.y()), 9);
        EXPECT_EQ(form->TrackMap.read(paste.x() - 1, paste.y()), 51);

        // Selecting and moving the pasted cell one cell right.
        selectMode(true);
        drag(shownCell(paste.x(), paste.y()), shownCell(paste.x() + 1, paste.y()));
        EXPECT_EQ(form->TrackMap.read(paste.x() + 1, paste.y()), 9);
        EXPECT_EQ(form->TrackMap.read(paste.x(), paste.y()), 0);
        key(Qt::Key_Escape, {});
        dragCells(paint, paint + QPoint(1, 2));
        EXPECT_EQ(form->Selection(), QRect(paint, QSize(2, 3)));
        key(Qt::Key_Escape, {});
        selectMode(false);
        EXPECT_TRUE(form->MapPicture == rendered(form->TrackMap));
    }
}

TEST_F(ZoomWindow, TheOverlayTheTrailAndTheMarksAreMagnifiedWithTheMap)
{
    form->SEx_1->setValue(20);
    form->SEy_1->setValue(10);
    form->SEk1x1->setValue(18);
    form->SEk2x1->setValue(26);
    form->SEk1y1->setValue(8);
    form->SEk2y1->setValue(12);
    clickWidget(form->CB_show);
    // A few dots of trail, kept: the drive stopped without its wipe.
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    QTest::qWait(30);
    form->Timer_mov_car->stop();
    const QImage unzoomed = screen();
    ASSERT_FALSE(unzoomed == form->MapPicture.convertToFormat(QImage::Format_RGB32)) << "the overlay shows";

    for (int zoom = 2; zoom <= 4; ++zoom) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        zoomTo(zoom);
        EXPECT_TRUE(screen() == Magnified(unzoomed, zoom, form->Zoom.offset()));
    }

    // A selection's frame lies on its cells' magnified edges; a floating
    // block shows its tiles magnified.
    zoomTo(2);
    selectMode(true);
    dragCells({20, 10}, {22, 11});
    const QRect frame = form->Zoom.viewRect(QRect(160, 80, 24, 16));
    const QImage shot = screen();
    EXPECT_EQ(form->Selection(), QRect(20, 10, 3, 2));
    EXPECT_EQ(frame, QRect(64, 32, 48, 32));
    EXPECT_EQ(shot.pixel(frame.topLeft()) | 0xff000000, MapMarks::FrameColour);
    EXPECT_NE(shot.pixel(frame.topLeft() - QPoint(1, 1)) | 0xff000000, MapMarks::FrameColour);
    EXPECT_NE(shot.pixel(frame.bottomRight() + QPoint(1, 1)) | 0xff000000, MapMarks::FrameColour);
    EXPECT_NE(shot.pixel(frame.bottomRight()) | 0xff000000, unzoomed.pixel(183, 95) | 0xff000000);
    key(Qt::Key_Escape, {});
    clickWidget(form->CB_show);
    clipboard()->setText("017");
    move(shownCell(21, 11));
    key(Qt::Key_V, Qt::ControlModifier);
    const QRect tile = form->Zoom.viewRect(QRect(168, 88, 8, 8));
    const QImage floating = screen().copy(tile.adjusted(2, 2, -2, -2));
    const QImage sheetTile = form->TileSheet.copy(8, 8, 8, 8);
    EXPECT_TRUE(floating == Replicated(sheetTile, 2).copy(2, 2, 12, 12));
}
