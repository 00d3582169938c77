// The file buttons of the window, offscreen, in a temporary folder: "Load"
// (read, convert, draw 2048 cells, set 34 fields with their change events),
// "Save" and "Export -> .8xp"; and one typed key in a spin field.

#include "platform/widgets/ErrorBox.h"
#include "window/mm.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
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

// Loads two different tracks in turn, so every load changes every field.
void BM_LoadButton(benchmark::State &state)
{
    WindowInFolder window;
    for (int i = 0; i < 2; ++i) {
        window.fill(i + 1);
        window.form->ComboBox_filename->selectByProgram(i);
        window.form->Button5Click(window.form->Button5);
    }
    int which = 0;
    for (auto _ : state) {
        window.form->ComboBox_filename->selectByProgram(which);
        window.form->Button4Click(window.form->Button4);
        which ^= 1;
    }
    benchmark::DoNotOptimize(window.form->TrackMap);
}
BENCHMARK(BM_LoadButton)->Unit(benchmark::kMicrosecond);

void BM_SaveButton(benchmark::State &state)
{
    WindowInFolder window;
    window.fill(3);
    for (auto _ : state)
        window.form->Button5Click(window.form->Button5);
}
BENCHMARK(BM_SaveButton)->Unit(benchmark::kMicrosecond);

void BM_ExportButton(benchmark::State &state)
{
    WindowInFolder window;
    window.fill(4);
    for (auto _ : state)
        window.form->Button3Click(window.form->Button3);
}
BENCHMARK(BM_ExportButton)->Unit(benchmark::kMicrosecond);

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
