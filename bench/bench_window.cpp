// The file buttons of the window, offscreen, in a temporary folder: "Load"
// (read, convert, draw 2048 cells, set 34 fields with their change events),
// with the element overlay shown and without, each with its repaint and
// beside its floor; "Save"; "Export -> .8xp" to the end of its asm.bat; and
// one typed key in a spin field.

#include "platform/widgets/ErrorBox.h"
#include "track/TileSheet.h"
#include "track/TrackFile.h"
#include "window/ExportWatch.h"
#include "window/Overlay.h"
#include "window/mm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A shown window whose current folder is a fresh temporary one.
struct WindowInFolder {
    QTemporaryDir folder;
    QString before = QDir::currentPath();
    std::unique_ptr<TForm1> form;

    WindowInFolder()
    {
        QDir::setCurrent(folder.path());
        SetErrorBoxPresenter([](const QString &, const QString &text) { qFatal("%s", qPrintable(text)); });
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::processEvents();
        form->ComboBox_filename->selectByProgram(0);
    }
    ~WindowInFolder()
    {
        form.reset();
        QDir::setCurrent(before);
        SetErrorBoxPresenter({});
    }

    // A track with every cell, the title and every field set.
    void fill(int seed)
    {
        for (int x = 0; x < ::TrackMap::Columns; ++x)
            for (int y = 0; y < ::TrackMap::Rows; ++y)
                form->TrackMap.write(x, y, (x * 7 + y * 3 + seed) % 256);
        form->Edit_name->setText(QStringLiteral("Track %1").arg(seed));
        for (int i = 0; i < NumberCount; ++i)
            form->NumberField(i)->setValue(i == HeadingIndex ? 16 * (seed % 15) : (i + seed) % 64);
    }
};

// Two different tracks saved in the slots 0 and 1, so every load changes
// every field; the overlay shown when `overlay`.
void PrepareLoads(WindowInFolder &window, bool overlay)
{
    for (int i = 0; i < 2; ++i) {
        window.fill(i + 1);
        window.form->ComboBox_filename->selectByProgram(i);
        window.form->Button5Click(window.form->Button5);
    }
    window.form->CB_show->setChecked(overlay);
    QApplication::processEvents();
}

// "Load", and the repaint of all it changed.
void BM_LoadButton(benchmark::State &state)
{
    WindowInFolder window;
    PrepareLoads(window, state.range(0) != 0);
    int which = 0;
    for (auto _ : state) {
        window.form->ComboBox_filename->selectByProgram(which);
        window.form->Button4Click(window.form->Button4);
        QApplication::processEvents();
        which ^= 1;
    }
    benchmark::DoNotOptimize(window.form->TrackMap);
}
BENCHMARK(BM_LoadButton)->ArgName("overlay")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The floor of a load: the same file read and converted, its map drawn,
// the readout, the 33 numbers and the title set (without change events),
// the dial and, when shown, the overlay drawn once, and the same repaint.
void BM_LoadFloor(benchmark::State &state)
{
    WindowInFolder window;
    const bool overlay = state.range(0) != 0;
    PrepareLoads(window, overlay);
    TForm1 &form = *window.form;
    int which = 0;
    for (auto _ : state) {
        form.ComboBox_filename->selectByProgram(which);
        const LoadedTrack track = ReadTrack(form.ComboBox_filename->currentText(), form.MemoBuffer);
        form.Label1->setText(track.label);
        form.MapPictureChanged(ApplyLoadedMap(track, form.TrackMap, form.MapPicture, form.TileSheet));
        {
            const QSignalBlocker title(form.Edit_name);
            form.Edit_name->setText(track.title);
        }
        for (int i = 0; i < NumberCount; ++i) {
            const QSignalBlocker field(form.NumberField(i));
            form.NumberField(i)->setValue(track.numbers[i]);
        }
        DrawHeadingDial(form.DialPicture, form.SE_dir->value());
        form.Image_dir->update();
        if (overlay) {
            const QRect drawn = DrawElementOverlay(form.OverlayPicture, form.ReadTrackNumbers(), form.font());
            form.Image_element->update(form.OverlayDrawn);
            form.Image_element->update(drawn);
            form.OverlayDrawn = drawn;
        }
        QApplication::processEvents();
        which ^= 1;
    }
    benchmark::DoNotOptimize(form.TrackMap);
}
BENCHMARK(BM_LoadFloor)->ArgName("overlay")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SaveButton(benchmark::State &state)
{
    WindowInFolder window;
    window.fill(3);
    for (auto _ : state)
        window.form->Button5Click(window.form->Button5);
}
BENCHMARK(BM_SaveButton)->Unit(benchmark::kMicrosecond);

// "Export -> .8xp" with the build's asm.bat and packer, each to the end of
// its script (the window takes no second export while one runs).
void BM_ExportButton(benchmark::State &state)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray(VL_PACKER_DIR ":") + path);
    {
        WindowInFolder window;
        window.fill(4);
        bool succeeded = false;
        QObject::connect(window.form->ExportRun, &ExportWatch::ended,
                         [&succeeded](const QString &, const QString &, bool ok) { succeeded = ok; });
        for (auto _ : state) {
            window.form->Button3Click(window.form->Button3);
            QEventLoop loop;
            QObject::connect(window.form->ExportRun, &ExportWatch::ended, &loop, &QEventLoop::quit);
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            if (window.form->ExportRun->running())
                loop.exec();
            if (window.form->ExportRun->running() || !succeeded) {
                state.SkipWithError("the export did not end well (is binutils-z80 installed?)");
                break;
            }
        }
    }
    qputenv("PATH", path);
}
BENCHMARK(BM_ExportButton)->Unit(benchmark::kMillisecond);

// One typed digit and one Backspace in a car field: two text changes, each
// with its change handler (the overlay hidden).
void BM_TypeInSpinField(benchmark::State &state)
{
    WindowInFolder window;
    SpinField *field = window.form->SEx_4;
    field->setText(QStringLiteral("1"));
    auto press = [field](Qt::Key key, const QString &text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(field, &event);
    };
    for (auto _ : state) {
        press(Qt::Key_2, QStringLiteral("2"));
        press(Qt::Key_Backspace, QStringLiteral("\b"));
    }
}
BENCHMARK(BM_TypeInSpinField)->Unit(benchmark::kMicrosecond);

} // namespace
