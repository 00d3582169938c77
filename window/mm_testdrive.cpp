// The test drive: "test IA", its timer and the speed scroll bar.
#include "window/mm.h"

#include "platform/Drawing.h"
#include "testdrive/TestDrive.h"
#include "testdrive/TileBehaviour.h"
#include "testdrive/Trigonometry.h"
#include "track/TileSheet.h"

// Every click, down or up: the trail is wiped, the car goes back to car 1's
// start, and the timer runs exactly while the button is down.
void TForm1::SpeedButton1Click(QObject *)
{
    RenderMap(MapPicture, TrackMap, TileSheet);
    History->mapRedrawn();
    MapPictureChanged(MapPicture.rect());

    StartTestCar(TestCar, SEx_1->value(), SEy_1->value(), SE_dir->value());

    if (!SpeedButton1->isChecked())
        Timer_mov_car->stop();
    else if (!Timer_mov_car->isActive())
        Timer_mov_car->start();
}

// The interval follows the bar at once; the timer keeps running or resting.
void TForm1::ScrollBar1Change(QObject *)
{
    Timer_mov_car->setInterval(ScrollBar1->value());
}

void TForm1::Timer_mov_carTimer(QObject *)
{
    const TrailDot dot = TestCarTick(TrackMap, TestCar, RandomState);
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
