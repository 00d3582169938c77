// The map's zoom and paste, each with the repaint it causes, next to a plain
// repaint of the whole map: a zoom step (1 to 4 and back, one step at a
// time), a paste of a 64 x 32 block from the clipboard (read, checked,
// floated under the pointer, placed by a press as one step of the history),
// and one pointer move of a whole-map block being moved, at zoom 1 and 4.

#include "ShownWindow.h"

#include "window/MapClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_MapRepaint(benchmark::State &state)
{
    ShownWindow window;
    for (int x = 0; x < ::TrackMap::Columns; ++x)
        for (int y = 0; y < ::TrackMap::Rows; ++y)
            PaintTile(window.form->MapPicture, window.form->TrackMap, {x, y}, (x * 7 + y * 3) % 256,
                      window.form->TileSheet);
    for (auto _ : state) {
        window.form->Image2->update();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_MapRepaint)->Unit(benchmark::kMicrosecond);

void BM_ZoomStep(benchmark::State &state)
{
    ShownWindow window;
    int step = 1;
    for (auto _ : state) {
        if (window.form->Zoom.zoom() == MapZoom::MaxZoom)
            step = -1;
        else if (window.form->Zoom.zoom() == MapZoom::MinZoom)
            step = 1;
        if (step > 0)
            window.form->ZoomIn();
        else
            window.form->ZoomOut();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMicrosecond);

void BM_PasteWholeMapBlock(benchmark::State &state)
{
    ShownWindow window;
    CellBlock block{64, 32, {}};
    for (int i = 0; i < 64 * 32; ++i)
        block.codes.push_back((i * 37) % 256);
    QGuiApplication::clipboard()->setMimeData(CellsMimeData(block, window.form->TileSheet).release());
    QApplication::processEvents();
    // Placed at columns 0 and 1 in turn, so that every cell changes.
    int column = 0;
    for (auto _ : state) {
        window.form->PasteFromClipboard();
        const QPoint at(column * 8 + 3, 3);
        window.send(window.form->Image2, QEvent::MouseMove, at, Qt::NoButton, {});
        window.send(window.form->Image2, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        window.send(window.form->Image2, QEvent::MouseButtonRelease, at, Qt::LeftButton, {});
        QApplication::processEvents();
        column ^= 1;
    }
    benchmark::DoNotOptimize(window.form->TrackMap);
}
BENCHMARK(BM_PasteWholeMapBlock)->Unit(benchmark::kMicrosecond);

void BM_MoveWholeMapBlockOneCell(benchmark::State &state)
{
    ShownWindow window;
    TForm1 &form = *window.form;
    for (int i = 1; i < state.range(0); ++i)
        form.ZoomIn();
    form.CB_select->setChecked(true);
    form.SelectAll();
    const QPoint from = form.Zoom.viewRect(QRect(256, 128, 8, 8)).center();
    window.send(form.Image2, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    if (!form.Floating())
        state.SkipWithError("the press did not take up the selection");
    const int cell = 8 * form.Zoom.zoom();
    int step = 0;
    for (auto _ : state) {
        window.send(form.Image2, QEvent::MouseMove, from + QPoint((step ^= 1) * cell, 0), Qt::NoButton,
                    Qt::LeftButton);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_MoveWholeMapBlockOneCell)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
