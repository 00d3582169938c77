// The test drive in the window: "test IA" pressed with the mouse, the timer
// ticking in the event loop, the trail read back from the map picture.

#include "track/TileSheet.h"
#include "window/mm.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using PixelGrid = std::vector<std::string>;

namespace {

constexpr QRgb FirstTickGreen = qRgb(3, 255, 0);
constexpr QRgb StandingGreen = qRgb(0, 255, 0);

class TestDriveWindow : public ::testing::Test {
protected:
    void SetUp() override { form = std::make_unique<TForm1>(); }

    void setStart(int column, int row, int heading)
    {
        form->SEx_1->setValue(column);
        form->SEy_1->setValue(row);
        form->SE_dir->setValue(heading);
    }

    void pressTestIA() { QTest::mouseClick(form->SpeedButton1, Qt::LeftButton); }

    // Lets the event loop run until the timer has ticked `count` more times.
    // Each pass of the loop fires the timer at most once.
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
        if (ticks.count() != count)
            return ::testing::AssertionFailure() << ticks.count() << " ticks instead of " << count;
        return ::testing::AssertionSuccess();
    }

    // The map picture as the map alone draws it, without any trail.
    QImage renderedMap() const
    {
        QImage picture = NewMapPicture();
        RenderMap(picture, form->TrackMap, form->TileSheet);
        return picture;
    }

    // The bounds of every pixel of the map picture that the map alone would
    // not show: the trail.
    QRect trailBounds() const
    {
        const QImage map = renderedMap();
        QRect bounds;
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x)
                if (form->MapPicture.pixel(x, y) != map.pixel(x, y))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    // The picture's pixels in `area`: '.' where the map alone shows the
    // same, '#' for the dot colour, '?' for anything else.
    PixelGrid trailGrid(const QRect &area, QRgb dotColour) const
    {
        const QImage map = renderedMap();
        PixelGrid grid;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            std::string row;
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb shown = form->MapPicture.pixel(x, y);
                row += shown == map.pixel(x, y) ? '.' : (shown | 0xff000000) == dotColour ? '#' : '?';
            }
            grid.push_back(row);
        }
        return grid;
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(TestDriveWindow, FirstTickLeavesTheDotInItsSpeedColour)
{
    setStart(2, 3, 64);
    pressTestIA();
    ASSERT_TRUE(form->SpeedButton1->isChecked());
    ASSERT_TRUE(form->Timer_mov_car->isActive());
    ASSERT_TRUE(runTicks(1));

    EXPECT_EQ(form->TestCar.Speed, 1);
    EXPECT_EQ(form->TestCar.PosX, 513);
    EXPECT_EQ(form->TestCar.PosY, 768);
    // Pixels 21..28 by 29..36: the dot covers 23..26 by 31..34, the rest is map.
    const PixelGrid expected = {
        "........", "........", "..####..", "..####..", "..####..", "..####..", "........", "........",
    };
    EXPECT_EQ(trailGrid(QRect(21, 29, 8, 8), FirstTickGreen), expected);
    EXPECT_EQ(trailBounds(), QRect(23, 31, 4, 4));
}

// Only the dot's pixels are repainted on the screen, and the screen shows them.
TEST_F(TestDriveWindow, TickRepaintsOnlyItsDot)
{
    struct PaintRecorder : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } recorder;

    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    setStart(2, 3, 64);
    QTest::keyClick(form->ScrollBar1, Qt::Key_End); // 100 ms between ticks
    pressTestIA();
    for (int pass = 0; pass < 5; ++pass) // the press's whole-map repaint
        QCoreApplication::processEvents();
    form->Image2->installEventFilter(&recorder);
    ASSERT_TRUE(runTicks(1));
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    form->Image2->removeEventFilter(&recorder);

    EXPECT_EQ(recorder.painted, QRegion(23, 31, 4, 4));
    const QImage screen = form->Image2->grab().toImage();
    EXPECT_EQ(screen.pixel(23, 31) | 0xff000000, FirstTickGreen);
    EXPECT_EQ(screen.pixel(26, 34) | 0xff000000, FirstTickGreen);
}

// The button takes no focus: a field being typed into keeps the keys.
TEST_F(TestDriveWindow, PressingTestIAKeepsTheKeyboardFocus)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SEx_2->setFocus();
    ASSERT_TRUE(form->SEx_2->hasFocus());
    pressTestIA();
    EXPECT_TRUE(form->SpeedButton1->isChecked());
    EXPECT_TRUE(form->SEx_2->hasFocus());
    QTest::keyClicks(form->SEx_2, "7");
    EXPECT_EQ(form->SEx_2->value(), 7);
}

TEST_F(TestDriveWindow, SecondPressWipesTheTrailAndThirdStartsAgain)
{
    // A right arrow under the start draws a random number at every tick.
    form->TrackMap.write(3, 3, 48);
    setStart(2, 3, 64);
    pressTestIA();
    ASSERT_TRUE(runTicks(7));
    ASSERT_FALSE(trailBounds().isEmpty());
    const uint8_t turnPhase = form->TestCar.TurnPhase;
    const uint32_t randomState = form->RandomState;
    const int32_t prevX = form->TestCar.PrevX;
    ASSERT_NE(randomState, 0u);

    pressTestIA();
    EXPECT_FALSE(form->SpeedButton1->isChecked());
    EXPECT_FALSE(form->Timer_mov_car->isActive());
    EXPECT_TRUE(trailBounds().isEmpty());
    EXPECT_EQ(form->MapPicture, renderedMap());
    const TestCarState atStart{.Speed = 0, .SpeedLimit = 20, .Heading = 64, .TargetHeading = 64,
                               .PosX = 512, .PosY = 768, .PrevX = prevX, .TurnPhase = turnPhase};
    EXPECT_EQ(form->TestCar, atStart);
    EXPECT_EQ(form->RandomState, randomState);

    // The fields are read at the press: a new start heading takes effect now.
    setStart(2, 3, 60);
    pressTestIA();
    EXPECT_TRUE(form->Timer_mov_car->isActive());
    EXPECT_EQ(form->TestCar.Heading, 60);
    EXPECT_EQ(form->TestCar.TurnPhase, turnPhase);
    EXPECT_EQ(form->RandomState, randomState);
    ASSERT_TRUE(runTicks(1));
    EXPECT_EQ(form->TestCar.TurnPhase, turnPhase ^ 1);
    EXPECT_EQ(form->RandomState, randomState * 134775813u + 1u) << "one draw on the arrow";
}

// A wall painted with the mouse during the run stops the car from its next
// tick; the trail then stays before the wall.
TEST_F(TestDriveWindow, WallPaintedDuringTheRunStopsTheCar)
{
    setStart(2, 3, 64);
    pressTestIA();
    ASSERT_TRUE(runTicks(5));

    // Tile 100 (sheet column 4, row 6) from the palette, shown at twice its size.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(4 * 16 + 8, 6 * 16 + 8));
    ASSERT_EQ(form->PrimaryTile.code, 100);
    QTest::mouseClick(form->Image2, Qt::LeftButton, {}, QPoint(5 * 8 + 4, 3 * 8 + 4));
    QTest::mouseClick(form->Image2, Qt::LeftButton, {}, QPoint(5 * 8 + 4, 4 * 8 + 4));
    ASSERT_EQ(form->TrackMap.read(5, 3), 100);
    ASSERT_EQ(form->TrackMap.read(5, 4), 100);
    ASSERT_TRUE(runTicks(300));

    // The top-right cell reaches column 5 from PosX 912 on; the wall sends it back.
    EXPECT_LT(form->TestCar.PosX, 912);
    EXPECT_LE(form->TestCar.Speed, 3);
    const QRect trail = trailBounds();
    EXPECT_EQ(trail.left(), 23);
    EXPECT_LE(trail.right(), 911 / 32 + 10);
    EXPECT_EQ(trail.top(), 31);
    EXPECT_EQ(trail.bottom(), 34);
    EXPECT_TRUE(form->Timer_mov_car->isActive()) << "only the button stops the run";
    // Crawling into the wall, the car stands still at times: speed 0 shows pure green.
    bool stoodStill = false;
    for (int x = trail.left(); x <= trail.right(); ++x)
        stoodStill |= form->MapPicture.pixel(x, 32) == StandingGreen;
    EXPECT_TRUE(stoodStill);
}

TEST_F(TestDriveWindow, ScrollBarSetsTheIntervalWithoutStartingOrStopping)
{
    QTest::keyClick(form->ScrollBar1, Qt::Key_End);
    EXPECT_EQ(form->ScrollBar1->value(), 100);
    EXPECT_EQ(form->Timer_mov_car->interval(), 100);
    EXPECT_FALSE(form->Timer_mov_car->isActive());

    QTest::keyClick(form->ScrollBar1, Qt::Key_Up);
    EXPECT_EQ(form->Timer_mov_car->interval(), 99);
    EXPECT_FALSE(form->Timer_mov_car->isActive());

    pressTestIA();
    QTest::keyClick(form->ScrollBar1, Qt::Key_Home);
    EXPECT_EQ(form->Timer_mov_car->interval(), 1);
    EXPECT_TRUE(form->Timer_mov_car->isActive());
    EXPECT_TRUE(runTicks(3));
}

// Starts at the edge or beyond it: the car drives on off the map, its cells
// off the map do nothing, and its dots are clipped to the picture.
TEST_F(TestDriveWindow, CarRunsOffTheMapSafely)
{
    struct Case {
        int column, row, heading;
        QRect trail; // what is left of the trail on the picture
    };
    const Case cases[] = {
        {63, 31, 32, QRect(511, 255, 1, 1)}, // down-right from the last cell
        {0, 0, 160, QRect(0, 0, 11, 11)},    // up-left from the first
        {30, 0, 128, QRect(247, 0, 4, 11)},  // straight up
        {64, 64, 0, QRect()},                // beyond the map from the start
    };
    for (const Case &c : cases) {
        setStart(c.column, c.row, c.heading);
        pressTestIA();
        ASSERT_TRUE(runTicks(400));
        const TestCarState &car = form->TestCar;
        const bool offTheMap = car.PosX < 0 || car.PosY < 0 || car.PosX >= 64 * 256 || car.PosY >= 32 * 256;
        EXPECT_TRUE(offTheMap) << c.column << ", " << c.row;
        EXPECT_GE(car.Speed, 20) << "nothing off the map slows it";
        EXPECT_EQ(trailBounds(), c.trail) << c.column << ", " << c.row;
        pressTestIA();
        EXPECT_TRUE(trailBounds().isEmpty());
    }
}

TEST_F(TestDriveWindow, PublishedMethodsWorkOnTheWindowsCar)
{
    EXPECT_EQ(form->int_sinus(64), 127);
    EXPECT_EQ(form->int_sinus(129), -3);
    EXPECT_EQ(form->int_cosinus(0), 127);
    EXPECT_EQ(form->int_cosinus(65), -3);

    form->TrackMap.write(10, 10, 96);
    form->TrackMap.write(11, 10, 56);
    form->TestCar.Speed = 30;
    form->TestCar.PrevX = 1000;
    form->TestCar.PosX = 1039;
    form->collision_test(10, 10);
    EXPECT_EQ(form->TestCar.Speed, 0);
    EXPECT_EQ(form->TestCar.PosX, 1000);
    form->collision_test(11, 10);
    EXPECT_EQ(form->TestCar.SpeedLimit, 8);
    EXPECT_EQ(form->RandomState, 1u);
    form->collision_test(-1, 10);
    EXPECT_EQ(form->RandomState, 1u);
}

} // namespace
