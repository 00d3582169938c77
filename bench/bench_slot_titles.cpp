// Opening the slot list with a track file for each of the 36 slots in the
// current folder: every title read anew and the open list drawn. It must
// stay well within a 16.7 ms frame.
#include "ShownWindow.h"

#include "platform/LineBuffer.h"
#include "track/TrackFile.h"
#include "track/TrackValues.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_OpenSlotListWith36TrackFiles(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    ShownWindow window;
    TForm1 &form = *window.form;
    LineBuffer buffer;
    for (const QString &slot : TrackSlots())
        SaveTrack(slot, buffer, form.TrackMap, QStringLiteral("Circuit ") + slot, form.ReadTrackNumbers());
    for (auto _ : state) {
        form.ComboBox_filename->showPopup();
        form.ComboBox_filename->view()->repaint();
        form.ComboBox_filename->hidePopup();
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_OpenSlotListWith36TrackFiles)->Unit(benchmark::kMillisecond);

} // namespace
