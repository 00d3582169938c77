// The picture control: 1:1 and stretched, white transparency, repainting
// only a changed rectangle, and the mouse kept while a button is held.
#include "FormFixture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>

namespace {

// A red background with a picture control over it, recording what the
// control repaints.
class Backdrop : public QWidget {
public:
    // The picture is 4 x 4 and the control 8 x 8, so at 1:1 it fills only the top-left quarter and
    // stretched each pixel becomes a 2 x 2 square. The control is handed a pointer to `picture`,
    // which is why a test can change a pixel afterwards and only has to ask for an update.
    Backdrop()
    {
        resize(40, 40);
        picture = QImage(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixel(1, 0, qRgb(0, 0, 0));
        picture.setPixel(2, 3, qRgb(0, 0, 255));
        // One step short of white in red alone: it tells a control that drops exactly white from
        // one that drops nearly white pixels too.
        picture.setPixel(3, 3, qRgb(254, 255, 255));
        control = new Recording(this);
        control->setGeometry(10, 10, 8, 8);
        control->setPicture(&picture);
    }

    // Stands in for the plain control and notes the rectangle of each paint event before passing
    // it on, so the drawing itself stays that of PictureControl.
    struct Recording : PictureControl {
        using PictureControl::PictureControl;
        void paintEvent(QPaintEvent *event) override
        {
            // United rather than assigned, so a repaint split over several events still counts
            // whole. A test must empty `painted` before the change it wants to measure.
            painted |= event->rect();
            PictureControl::paintEvent(event);
        }
        QRect painted;
    };

    // Opaque red, a colour the picture does not hold: wherever the control paints nothing, the
    // grid shows '.'.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(255, 0, 0)); }

    QImage picture;
    Recording *control;
};

// The control's pixels as a grid: '.' red (beneath), 'W' white, 'K' black,
// 'B' blue, 'w' near-white.
std::vector<std::string> Grid(QWidget *w, QRect area)
{
    // Grabbing the backdrop rather than the control brings in what lies beneath, which the
    // transparency test needs. `area` is in the pixels of the widget passed in, so the control's
    // own (0, 0) is (10, 10) here.
    const QImage shot = w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<std::string> rows;
    for (int y = 0; y < shot.height(); ++y) {
        std::string row;
        for (int x = 0; x < shot.width(); ++x) {
            // The mask drops the alpha byte. A colour outside the five, such as a blend from
            // smooth scaling, becomes '?' and fails the comparison.
            switch (shot.pixel(x, y) & 0xffffff) {
            case 0xff0000: row += '.'; break;
            case 0xffffff: row += 'W'; break;
            case 0x000000: row += 'K'; break;
            case 0x0000ff: row += 'B'; break;
            case 0xfeffff: row += 'w'; break;
            default: row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// The black pixel (1, 0) shows once at 1:1, as the K in "WKWW". Stretched by 8 / 4 = 2 it covers
// columns 2 and 3 of rows 0 and 1. The control area beyond the unstretched picture stays red, so
// it must not be filled.
TEST(PictureControlTest, ShowsThePictureAtItsSizeOrStretched)
{
    Backdrop backdrop;
    const QRect area(10, 10, 8, 8);
    EXPECT_EQ(Grid(&backdrop, area), (std::vector<std::string>{
                                         "WKWW....",
                                         "WWWW....",
                                         "WWWW....",
                                         "WWBw....",
                                         "........",
                                         "........",
                                         "........",
                                         "........",
                                     }));
    backdrop.control->setStretch(true);
    EXPECT_EQ(Grid(&backdrop, area), (std::vector<std::string>{
                                         "WWKKWWWW",
                                         "WWKKWWWW",
                                         "WWWWWWWW",
                                         "WWWWWWWW",
                                         "WWWWWWWW",
                                         "WWWWWWWW",
                                         "WWWWBBww",
                                         "WWWWBBww",
                                     }));
}

// The same stretched picture as before, with each white square now red. The near-white pixel (3,
// 3) still shows as 'w', so only exact white is left out. Without a picture the control paints
// nothing at all.
TEST(PictureControlTest, WhiteLetsWhatLiesBeneathShowWhenTransparent)
{
    Backdrop backdrop;
    backdrop.control->setTransparent(true);
    backdrop.control->setStretch(true);
    EXPECT_EQ(Grid(&backdrop, {10, 10, 8, 8}), (std::vector<std::string>{
                                                   "..KK....",
                                                   "..KK....",
                                                   "........",
                                                   "........",
                                                   "........",
                                                   "........",
                                                   "....BBww",
                                                   "....BBww",
                                               }));
    backdrop.control->setPicture(nullptr);
    EXPECT_EQ(Grid(&backdrop, {10, 10, 2, 1}), (std::vector<std::string>{".."}));
}

TEST(PictureControlTest, RepaintsOnlyTheChangedPixels)
{
    Backdrop backdrop;
    backdrop.show();
    // An update of a window that is not yet exposed brings no paint event, so the test has to wait
    // here before it can record one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    auto *control = backdrop.control;
    control->setStretch(true);

    // Stretched by 2, a changed rectangle doubles in position and size. The last row reaches past
    // the picture: (3, 3, 5, 5) doubles to (6, 6, 10, 10), and only (6, 6, 2, 2) of that lies in
    // the 8 x 8 control.
    const struct {
        QRect changed; // picture pixels
        QRect repainted; // control pixels
    } table[] = {{{1, 0, 1, 1}, {2, 0, 2, 2}}, {{2, 2, 2, 2}, {4, 4, 4, 4}}, {{3, 3, 5, 5}, {6, 6, 2, 2}}};
    for (const auto &row : table) {
        // Repaints still pending from showing, stretching or the previous row are let through
        // first; otherwise they would be added to `painted` and make it too large.
        QApplication::processEvents();
        control->painted = {};
        backdrop.picture.setPixel(row.changed.topLeft(), qRgb(0, 0, 0));
        control->update(row.changed);
        EXPECT_EQ(control->controlRect(row.changed), row.repainted);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control->painted.isEmpty(); }, 1000));
        EXPECT_EQ(control->painted, row.repainted);
    }
    // Window (14, 14) is control (4, 4), which shows picture pixel (2, 2). The second row of the
    // table blackened it, so the new pixels were really drawn and not just the right rectangle.
    EXPECT_EQ(Grid(&backdrop, {14, 14, 2, 2}), (std::vector<std::string>{"KK", "KK"}));
}

TEST(PictureControlTest, ZoomedItShowsEachPixelAsASquareFromItsOffsetAndReportsPicturePixels)
{
    Backdrop backdrop;
    // With zoom 2 and offset (1, 1), control pixel c shows picture pixel floor((c + 1) / 2).
    // Column 0 is the second half of pixel 0, columns 1 and 2 are pixel 1, and column 7 would be
    // pixel 4, which does not exist, so it stays red.
    backdrop.control->setView(2, {1, 1});
    EXPECT_EQ(Grid(&backdrop, {10, 10, 8, 8}), (std::vector<std::string>{
                                                   "WKKWWWW.",
                                                   "WWWWWWW.",
                                                   "WWWWWWW.",
                                                   "WWWWWWW.",
                                                   "WWWWWWW.",
                                                   "WWWBBww.",
                                                   "WWWBBww.",
                                                   "........",
                                               }));
    // Floored: the pixel left of the control's first is the picture's (0, 0)
    // or (-1, ...) as the offset has it.
    const struct {
        // For (-2, -3) the sums are (-2 + 1) / 2 = -0.5 and (-3 + 1) / 2 = -1, floored to (-1,
        // -1); truncation would give column 0 and take a position off the picture for one on it.
        QPointF at;
        QPoint pixel;
    } table[] = {{{0, 0}, {0, 0}}, {{0.5, 2.9}, {0, 1}}, {{1, 1}, {1, 1}}, {{6, 6}, {3, 3}},
                 {{-1, -1}, {0, 0}}, {{-2, -3}, {-1, -1}}, {{-0.5, 0}, {0, 0}}};
    for (const auto &row : table)
        EXPECT_EQ(backdrop.control->pictureAt(row.at), row.pixel) << row.at.x() << "," << row.at.y();
    // A changed pixel repaints its square.
    EXPECT_EQ(backdrop.control->controlRect({1, 0, 1, 1}), QRect(1, 0, 2, 1));
    // Start 2 * 2 - 1 = 3 and size 2 * 2 = 4. In the line before, the square would begin at row
    // -1, so it is cut to the one row inside the control.
    EXPECT_EQ(backdrop.control->controlRect({2, 2, 2, 2}), QRect(3, 3, 4, 4));
}

using MapMouseTest = FormFixture;

// Subtracting the map's place (16, 8) gives the expected values: (116, 58) is (100, 50), (13, 300)
// is (-3, 292) and (2, 1) is (-14, -7). Positions left of or above the map must arrive negative,
// neither clamped nor lost.
TEST_F(MapMouseTest, TheMapKeepsTheMouseWhileAButtonIsHeld)
{
    QWindow *window = form->windowHandle();
    QSignalSpy presses(form->Image2, &PictureControl::mousePressed);
    QSignalSpy moves(form->Image2, &PictureControl::mouseMoved);
    QSignalSpy releases(form->Image2, &PictureControl::mouseReleased);

    // Window (16, 8) is the map's (0, 0).
    QTest::mouseMove(window, {116, 58});
    QTest::mousePress(window, Qt::RightButton, {}, {116, 58});
    QTest::mouseMove(window, {13, 300});
    QTest::mouseMove(window, {2, 1});
    QTest::mouseRelease(window, Qt::RightButton, {}, {2, 1});
    // Sent after the release, when the map no longer holds the mouse. It would read (-11, 292),
    // and the check of the last recorded move shows that it was not delivered.
    QTest::mouseMove(window, {5, 300});

    ASSERT_EQ(presses.count(), 1);
    EXPECT_EQ(presses[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(presses[0][2].toInt(), 100);
    EXPECT_EQ(presses[0][3].toInt(), 50);
    ASSERT_GE(moves.count(), 3);
    // Counted from the end, since the number of moves before the drag is left open by the check
    // for at least three.
    const auto at = [&](int i) { return QPoint(moves[i][1].toInt(), moves[i][2].toInt()); };
    EXPECT_EQ(at(moves.count() - 2), QPoint(-3, 292));
    EXPECT_EQ(at(moves.count() - 1), QPoint(-14, -7));
    ASSERT_EQ(releases.count(), 1);
    EXPECT_EQ(releases[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(releases[0][2].toInt(), -14);
    EXPECT_EQ(releases[0][3].toInt(), -7);
}

TEST_F(MapMouseTest, ADoubleClickIsTwoPresses)
{
    QSignalSpy presses(form->Image2, &PictureControl::mousePressed);
    QSignalSpy releases(form->Image2, &PictureControl::mouseReleased);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, {116, 58});
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, {116, 58});
    EXPECT_EQ(presses.count(), 2);
    EXPECT_EQ(releases.count(), 2);
}

TEST_F(MapMouseTest, TheSecondPressOfADoubleClickIsAPressToo)
{
    // Qt makes the second press of a quick pair a double-click event in
    // place of a press; map and palette report it as the press it is.
    for (PictureControl *control : {form->Image2, form->Image1}) {
        QSignalSpy presses(control, &PictureControl::mousePressed);
        QSignalSpy releases(control, &PictureControl::mouseReleased);
        // Both controls are clicked at their own (30, 20), so the same coordinates are expected
        // from each wherever it stands in the form.
        const QPoint at = control->mapTo(form.get(), QPoint(30, 20));
        QTest::mouseDClick(form->windowHandle(), Qt::RightButton, {}, at);
        ASSERT_EQ(presses.count(), 2);
        EXPECT_EQ(presses[1][0].value<Qt::MouseButton>(), Qt::RightButton);
        EXPECT_EQ(presses[1][2].toInt(), 30);
        EXPECT_EQ(presses[1][3].toInt(), 20);
        EXPECT_EQ(releases.count(), 2);
    }
}

// The overlay must report (100, 50) for window (116, 58), just as the map does alone, so a handler
// can treat a press on either in the same way. The map itself must hear nothing, or one click
// would count twice.
TEST_F(MapMouseTest, TheShownOverlayTakesTheMouseWithTheSameCoordinates)
{
    form->Image_element->show();
    QWindow *window = form->windowHandle();
    QSignalSpy mapPresses(form->Image2, &PictureControl::mousePressed);
    QSignalSpy overlayPresses(form->Image_element, &PictureControl::mousePressed);
    QTest::mouseClick(window, Qt::LeftButton, {}, {116, 58});
    EXPECT_EQ(mapPresses.count(), 0);
    ASSERT_EQ(overlayPresses.count(), 1);
    EXPECT_EQ(overlayPresses[0][2].toInt(), 100);
    EXPECT_EQ(overlayPresses[0][3].toInt(), 50);
}
