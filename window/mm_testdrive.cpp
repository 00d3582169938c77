// The test drive: "test IA", its timer and the speed scroll bar.
#include "window/mm.h"

#include "platform/Drawing.h"
#include "testdrive/TestDrive.h"
#include "testdrive/TileBehaviour.h"
#include "testdrive/Trigonometry.h"
#include "track/TileSheet.h"

#include <chrono>

// Every click, down or up: the trail is wiped, the car goes back to car 1's
// start, and the timer runs exactly while the button is down.
void TForm1::SpeedButton1Click(QObject *)
{
    RenderMap(MapPicture, TrackMap, TileSheet);
    History->mapRedrawn();
    MapPictureChanged(MapPicture.rect());

    StartTestCar(TestCar, SEx_1->value(), SEy_1->value(), SE_dir->value());

    if (!SpeedButton1->isChecked()) {
        Timer_mov_car->stop();
    } else {
        // A new drive: its laps are counted from the car just started.
        Laps.emplace(ReadTrackNumbers(), TestCar);
        if (!Timer_mov_car->isActive())
            Timer_mov_car->start();
    }
    // The drive that ended shows its last figures; a new one its zeros.
    ShowLaps();
}

void TForm1::ShowLaps()
{
    m_lapsShownAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    if (!Laps) {
        Label_laps->clear();
        return;
    }
    const LapRecord &record = Laps->record();
    const int64_t last = Laps->lastLapTicks();
    Label_laps->setText(QStringLiteral("tours : %1\nen ordre : %2\ndernier : %3\ntics : %4")
                            .arg(record.lapsCompleted())
                            .arg(record.lapsInOrder())
                            .arg(last < 0 ? QStringLiteral("-") : QString::number(last))
                            .arg(Laps->ticks()));
}

// The interval follows the bar at once; the timer keeps running or resting.
void TForm1::ScrollBar1Change(QObject *)
{
    Timer_mov_car->setInterval(ScrollBar1->value());
}

void TForm1::Timer_mov_carTimer(QObject *)
{
    const TrailDot dot = TestCarTick(TrackMap, TestCar, RandomState);
    if (Laps) {
        Laps->afterTick(TestCar);
        // Read at most ten times a second; the drive keeps its own pace.
        constexpr qint64 ShownEvery = 100;
        const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        if (now - m_lapsShownAt >= ShownEvery)
            ShowLaps();
    }
    const TrailColour colour = dot.Colour;
    const QRgb rgb = qRgb(colour.Red, colour.Green, colour.Blue);
    // The dot is no tile: the calculator view shows it in its colour too.
    const QRect drawn = FillRect(MapPicture, dot.Left, dot.Top, dot.Right, dot.Bottom, rgb);
    // What lags under the dot is drawn first, or drawing it later would
    // turn the dot to the view's black and white.
    DrawCalculatorStale(drawn);
    FillRect(CalculatorPicture, dot.Left, dot.Top, dot.Right, dot.Bottom, rgb);
    if (!drawn.isEmpty())
        Image2->update(drawn);
}

int32_t TForm1::int_sinus(int32_t a)
{
    return ::int_sinus(a);
}

int32_t TForm1::int_cosinus(int32_t a)
{
    return ::int_cosinus(a);
}

void TForm1::collision_test(int32_t column, int32_t row)
{
    ::collision_test(TrackMap, TestCar, RandomState, column, row);
}
