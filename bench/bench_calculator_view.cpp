// "Calculator view" in the real window, offscreen: the switch between the
// two views (alone and with the repaint of the map and the palette it
// causes), a fill of all 2048 cells in each view with its repaint, and the
// calculator view of the whole map picture drawn alone.

#include "RingRoad.h"
#include "ShownWindow.h"

#include "track/CalculatorView.h"
#include "track/TileSheet.h"

#include <benchmark/benchmark.h>

namespace {

// A window showing the ring road, every cell drawn (as a load leaves it).
void ShowRingRoad(ShownWindow &window)
{
    window.form->TrackMap = RingRoad();
    RenderMap(window.form->MapPicture, window.form->TrackMap, window.form->TileSheet);
    window.form->MapPictureChanged(window.form->MapPicture.rect());
    QApplication::processEvents();
}

void Switch(benchmark::State &state, bool repaint)
{
    ShownWindow window;
    ShowRingRoad(window);
    QCheckBox *box = window.form->CB_calculator;
    for (auto _ : state) {
        box->click();
        if (repaint)
            QApplication::processEvents();
    }
    benchmark::DoNotOptimize(window.form->Image2->picture());
}

// A Shift press on a map of one code: all 2048 cells take the primary tile,
// which alternates between two tiles so that every fill changes every cell.
void FillWholeMap(benchmark::State &state, bool calculator)
{
    ShownWindow window;
    window.form->CB_calculator->setChecked(calculator);
    QApplication::processEvents();
    PictureControl *palette = window.form->Image1, *map = window.form->Image2;
    const QPoint tiles[2] = {{8, 56}, {8, 8}}; // tiles 48 and 0
    int which = 0;
    for (auto _ : state) {
        state.PauseTiming();
        which ^= 1;
        window.send(palette, QEvent::MouseButtonPress, tiles[which], Qt::LeftButton, Qt::LeftButton);
        window.send(palette, QEvent::MouseButtonRelease, tiles[which], Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        state.ResumeTiming();
        window.send(map, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        window.send(map, QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
        QApplication::processEvents();
    }
    if (window.form->TrackMap.read(5, 5) != (which ? 0 : 48))
        state.SkipWithError("the fill did not fill the map");
}

void BM_DrawCalculatorViewWholeMap(benchmark::State &state)
{
    const TrackMap map = RingRoad();
    QImage picture = NewMapPicture();
    RenderMap(picture, map, LoadBuiltInTileSheet());
    QImage view = NewMapPicture();
    for (auto _ : state) {
        DrawCalculatorView(view, picture, map, picture.rect());
        benchmark::DoNotOptimize(view.constBits());
    }
}

void BM_SwitchCalculatorView(benchmark::State &state) { Switch(state, false); }
void BM_SwitchCalculatorViewAndRepaint(benchmark::State &state) { Switch(state, true); }
void BM_Fill2048AndRepaintColourView(benchmark::State &state) { FillWholeMap(state, false); }
void BM_Fill2048AndRepaintCalculatorView(benchmark::State &state) { FillWholeMap(state, true); }

} // namespace

BENCHMARK(BM_SwitchCalculatorView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwitchCalculatorViewAndRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill2048AndRepaintColourView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill2048AndRepaintCalculatorView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawCalculatorViewWholeMap)->Unit(benchmark::kMicrosecond);
