// The track's history in the real window, offscreen: one undo and one redo
// of a fill of all 2048 cells (each alone and with the repaint it causes),
// a track that comes in whole (its step made, undone and redone), and the
// memory a history of strokes holds, as the bytes the heap has in use for it
// (counter "bytes"), for as many strokes as the history keeps and for three
// times as many. The history alone, on a map of its own: a ten-cell stroke
// recorded cell by cell (one step made, nine merged into it), and its undo
// and redo.

#include "ShownWindow.h"

#include "track/TileSheet.h"
#include "track/TrackFile.h"
#include "window/TrackHistory.h"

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

// A track of every cell and field set, different for each seed.
LoadedTrack SomeTrack(int seed)
{
    LoadedTrack track;
    track.label = QStringLiteral("VLTRACK%1").arg(seed);
    for (int i = 0; i < TrackMap::CellCount; ++i)
        track.codes[size_t(i)] = (i * 7 + seed * 3) % 256;
    track.title = QStringLiteral("Track %1").arg(seed);
    for (int i = 0; i < NumberCount; ++i)
        track.numbers[size_t(i)] = i == HeadingIndex ? 16 * (seed % 15) : (i + seed) % 64;
    return track;
}

// Two tracks in turn, each a step: what recording a load costs beyond
// reading its file.
void BM_ApplyTrack(benchmark::State &state)
{
    ShownWindow window;
    const LoadedTrack tracks[] = {SomeTrack(1), SomeTrack(2)};
    int next = 0;
    for (auto _ : state) {
        window.form->ApplyTrack(tracks[next], tracks[next].label);
        next = 1 - next;
    }
    benchmark::DoNotOptimize(window.form->TrackMap.read(10, 10));
}

// A load's step undone and redone (without the repaint).
void BM_UndoRedoLoad(benchmark::State &state)
{
    ShownWindow window;
    const LoadedTrack track = SomeTrack(1);
    window.form->ApplyTrack(track, track.label);
    QApplication::processEvents();
    for (auto _ : state) {
        window.form->Undo();
        window.form->Redo();
    }
    benchmark::DoNotOptimize(window.form->TrackMap.read(10, 10));
}

// The history on a map and picture of its own, with no window behind it.
struct BareTrack {
    QImage sheet = LoadBuiltInTileSheet();
    ::TrackMap map;
    QImage picture = NewMapPicture();
    TrackHistory history{TrackTarget{
                             .map = map,
                             .picture = picture,
                             .sheet = sheet,
                             .repaint = [](const QRect &) {},
                             .text = [](int) { return QString(); },
                             .setText = [](int, const QString &) {},
                             .setNumber = [](int, int64_t) {},
                             .readout = [] { return QString(); },
                             .setReadout = [](const QString &) {},
                         },
                         nullptr};

    // A stroke of ten cells of `row`, recorded a cell at a time.
    void stroke(int row, int32_t code)
    {
        for (int column = 0; column < 10; ++column) {
            CellChanges cell;
            cell.note(map, picture, {column, row}, code);
            history.changeCells(MapCellsCommand::Stroke, std::move(cell), column ? Continues::Yes : Continues::No);
        }
    }
};

// Strokes one after another, the history full after the first thousand.
void BM_RecordStroke10(benchmark::State &state)
{
    BareTrack track;
    int strokes = 0;
    for (auto _ : state) {
        track.stroke(strokes % TrackMap::Rows, 1 + strokes % 2);
        ++strokes;
    }
    state.SetItemsProcessed(state.iterations() * 10);
}

void BM_UndoRedoStroke10(benchmark::State &state)
{
    BareTrack track;
    track.stroke(3, 5);
    for (auto _ : state) {
        track.history.undo();
        track.history.redo();
    }
    benchmark::DoNotOptimize(track.map.read(3, 3));
}

} // namespace

BENCHMARK(BM_ApplyTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordStroke10);
BENCHMARK(BM_UndoRedoStroke10);
BENCHMARK(BM_UndoFill2048);
BENCHMARK(BM_UndoFill2048AndRepaint);
BENCHMARK(BM_RedoFill2048);
BENCHMARK(BM_RedoFill2048AndRepaint);
BENCHMARK(BM_HistoryMemoryOfStrokes)->Arg(TForm1::HistoryLimit)->Arg(3 * TForm1::HistoryLimit)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
