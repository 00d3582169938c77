// The track's history in the real window, offscreen: one undo and one redo
// of a fill of all 2048 cells (each alone and with the repaint it causes),
// and the memory a history of strokes holds, as the bytes the heap has in
// use for it (counter "bytes"), for as many strokes as the history keeps and
// for three times as many.

#include "ShownWindow.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// A Shift press on an untouched map: one step of 2048 cells.
bool FillWholeMap(ShownWindow &window)
{
    PictureControl *map = window.form->Image2;
    window.send(map, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    window.send(map, QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    return window.form->History->stack()->count() == 1;
}

// A left-button stroke over ten cells of a row, one move per cell.
void Stroke(ShownWindow &window, int row, int firstColumn)
{
    PictureControl *map = window.form->Image2;
    const auto at = [row](int column) { return QPoint(column * 8 + 4, row * 8 + 4); };
    window.send(map, QEvent::MouseButtonPress, at(firstColumn), Qt::LeftButton, Qt::LeftButton);
    for (int column = firstColumn + 1; column < firstColumn + 10; ++column)
        window.send(map, QEvent::MouseMove, at(column), Qt::NoButton, Qt::LeftButton);
    window.send(map, QEvent::MouseButtonRelease, at(firstColumn + 9), Qt::LeftButton, Qt::NoButton);
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void UndoOrRedoFill(benchmark::State &state, bool undo, bool repaint)
{
    ShownWindow window;
    if (!FillWholeMap(window)) {
        state.SkipWithError("the fill made no single step");
        return;
    }
    if (undo == false)
        window.form->Undo();
    QApplication::processEvents();
    for (auto _ : state) {
        if (undo)
            window.form->Undo();
        else
            window.form->Redo();
        if (repaint)
            QApplication::processEvents();
        state.PauseTiming();
        if (undo)
            window.form->Redo();
        else
            window.form->Undo();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(window.form->TrackMap.read(10, 10));
}

void BM_UndoFill2048(benchmark::State &state) { UndoOrRedoFill(state, true, false); }
void BM_UndoFill2048AndRepaint(benchmark::State &state) { UndoOrRedoFill(state, true, true); }
void BM_RedoFill2048(benchmark::State &state) { UndoOrRedoFill(state, false, false); }
void BM_RedoFill2048AndRepaint(benchmark::State &state) { UndoOrRedoFill(state, false, true); }

// Strokes of ten cells each, alternating two tiles so every stroke changes
// its cells.
void BM_HistoryMemoryOfStrokes(benchmark::State &state)
{
    const int strokes = int(state.range(0));
    size_t bytes = 0;
    int steps = 0;
    for (auto _ : state) {
        ShownWindow window;
        window.form->PrimaryTile = SheetTile::at(1, 1);
        FillWholeMap(window);
        window.form->History->stack()->clear();
        QApplication::processEvents();
        const size_t before = HeapInUse();
        for (int i = 0; i < strokes; ++i) {
            window.form->PrimaryTile = SheetTile::at(i / 192 % 2 + 2, 1);
            Stroke(window, i % 32, i / 32 % 6 * 10);
        }
        QApplication::processEvents();
        bytes = HeapInUse() - before;
        steps = window.form->History->stack()->count();
    }
    state.counters["steps"] = steps;
    state.counters["bytes"] = double(bytes);
    state.counters["bytes_per_step"] = double(bytes) / steps;
}

} // namespace

BENCHMARK(BM_UndoFill2048);
BENCHMARK(BM_UndoFill2048AndRepaint);
BENCHMARK(BM_RedoFill2048);
BENCHMARK(BM_RedoFill2048AndRepaint);
BENCHMARK(BM_HistoryMemoryOfStrokes)->Arg(TForm1::HistoryLimit)->Arg(3 * TForm1::HistoryLimit)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
