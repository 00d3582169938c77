// Painting and the overlay in the real window, offscreen: one move of a
// left-button drag over the map, and one field change redrawing the dial and
// the overlay shown over the map; each alone and with the repaint it causes.

#include "ShownWindow.h"

#include <benchmark/benchmark.h>

namespace {

// A left-button drag back and forth along row 10, one cell per move.
void DragAlongRow(benchmark::State &state, bool repaint)
{
    ShownWindow window;
    PictureControl *map = window.form->Image2;
    window.send(map, QEvent::MouseButtonPress, {4, 84}, Qt::LeftButton, Qt::LeftButton);
    int column = 0, step = 1;
    for (auto _ : state) {
        column += step;
        if (column == 63 || column == 0)
            step = -step;
        window.send(map, QEvent::MouseMove, {column * 8 + 4, 84}, Qt::NoButton, Qt::LeftButton);
        if (repaint)
            QApplication::processEvents();
    }
    window.send(map, QEvent::MouseButtonRelease, {column * 8 + 4, 84}, Qt::LeftButton, Qt::NoButton);
    benchmark::DoNotOptimize(window.form->TrackMap.read(10, 10));
}

// Car 1 moved between two cells with "Show element" checked: one run of the
// change handler each time.
void MoveCarWithOverlayShown(benchmark::State &state, bool repaint)
{
    ShownWindow window;
    window.form->CB_show->setChecked(true);
    window.form->SEx_2->setValue(20);
    window.form->SEk2x1->setValue(30);
    window.form->SEk2y1->setValue(12);
    QApplication::processEvents();
    int x = 5;
    for (auto _ : state) {
        x = x == 5 ? 6 : 5;
        window.form->SEx_1->setValue(x);
        if (repaint)
            QApplication::processEvents();
    }
    benchmark::DoNotOptimize(window.form->OverlayPicture.constBits());
}

void BM_PaintMove(benchmark::State &state) { DragAlongRow(state, false); }
void BM_PaintMoveAndRepaint(benchmark::State &state) { DragAlongRow(state, true); }
void BM_SE_dirChangeOverlayShown(benchmark::State &state) { MoveCarWithOverlayShown(state, false); }
void BM_SE_dirChangeOverlayShownAndRepaint(benchmark::State &state) { MoveCarWithOverlayShown(state, true); }

} // namespace

BENCHMARK(BM_PaintMove);
BENCHMARK(BM_PaintMoveAndRepaint);
BENCHMARK(BM_SE_dirChangeOverlayShown);
BENCHMARK(BM_SE_dirChangeOverlayShownAndRepaint);
