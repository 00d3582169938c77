// From the start of the process, and from just before its main(), to its
// first frame, under a private X server: the editor beside a bare Qt window of
// the same size, started in turn, with the peak memory and processor time of
// each. The figures are medians of the runs. The bare window with one label
// in the editor's font starts in the same turns: its figures (label_*) are
// what the first line of text alone adds to the bare window.
#include "startup/FirstFrame.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The editor built beside this benchmark, or the program named by
// VL_STARTUP_EDITOR (another build of it, to compare).
std::string Editor()
{
    const QByteArray other = qgetenv("VL_STARTUP_EDITOR");
    return other.isEmpty() ? std::string(VL_EDITOR) : other.toStdString();
}

void BM_StartupBesideBareWindow(benchmark::State &state)
{
    const std::string editorProgram = Editor();
    QTemporaryDir folder;
    std::unique_ptr<FirstFrameClock> clock;
    try {
        clock = std::make_unique<FirstFrameClock>(VL_MAIN_STAMP);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    std::vector<double> bareFromMain, editorFromMain;
    std::vector<double> bareTime, editorTime, bareMemory, editorMemory, bareCpu, editorCpu;
    std::vector<double> labelTime, labelMemory;
    for (auto _ : state) {
        FirstFrameClock::Start bare, editor, label;
        try {
            bare = clock->run(VL_BARE_WINDOW, folder.path().toStdString(), 809, 664);
            editor = clock->run(editorProgram, folder.path().toStdString(), 809, 664);
            label = clock->run(VL_LABEL_WINDOW, folder.path().toStdString(), 809, 664);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(editor.seconds);
        bareFromMain.push_back(bare.fromMainSeconds * 1e3);
        editorFromMain.push_back(editor.fromMainSeconds * 1e3);
        bareTime.push_back(bare.seconds * 1e3);
        editorTime.push_back(editor.seconds * 1e3);
        bareMemory.push_back(bare.peakKiB / 1024.0);
        editorMemory.push_back(editor.peakKiB / 1024.0);
        bareCpu.push_back(bare.cpuSeconds * 1e3);
        editorCpu.push_back(editor.cpuSeconds * 1e3);
        labelTime.push_back(label.seconds * 1e3);
        labelMemory.push_back(label.peakKiB / 1024.0);
    }
    state.counters["bare_main_ms"] = Median(bareFromMain);
    state.counters["editor_main_ms"] = Median(editorFromMain);
    state.counters["main_ratio"] = Median(editorFromMain) / Median(bareFromMain);
    state.counters["bare_ms"] = Median(bareTime);
    state.counters["editor_ms"] = Median(editorTime);
    state.counters["time_ratio"] = Median(editorTime) / Median(bareTime);
    state.counters["bare_cpu_ms"] = Median(bareCpu);
    state.counters["editor_cpu_ms"] = Median(editorCpu);
    state.counters["cpu_ratio"] = Median(editorCpu) / Median(bareCpu);
    state.counters["bare_MiB"] = Median(bareMemory);
    state.counters["editor_MiB"] = Median(editorMemory);
    state.counters["memory_ratio"] = Median(editorMemory) / Median(bareMemory);
    state.counters["label_ms"] = Median(labelTime);
    state.counters["label_time_ratio"] = Median(labelTime) / Median(bareTime);
    state.counters["label_MiB"] = Median(labelMemory);
    state.counters["label_memory_ratio"] = Median(labelMemory) / Median(bareMemory);
}
BENCHMARK(BM_StartupBesideBareWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The editor's first frame with its menu bar and status bar beside the same
// start with the form shown alone: the program loading a window module that
// shows the form alone (the start as the editor's: same program, same module
// load, same steps). The two start one right after the other, the order
// swapped every turn, so each pair shares the machine's mood of the moment:
// menu_ratio is the median over the turns of the editor's time over the
// form's (the floor: at most 1.05); medians_ratio is the ratio of the two
// medians. The same pair with the window code linked into the program
// (vl_whole_editor beside vl_form_window) gives linked_menu_ratio: the bars'
// cost without the module load on either side.
void BM_StartupMenuBarBesideFormAlone(benchmark::State &state)
{
    const std::string editorProgram = Editor();
    QTemporaryDir folder;
    std::unique_ptr<FirstFrameClock> clock;
    try {
        clock = std::make_unique<FirstFrameClock>(VL_MAIN_STAMP);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    std::vector<double> formTime, editorTime, ratio, formCpu, editorCpu, linkedFormTime, linkedEditorTime,
        linkedRatio;
    bool formFirst = true;
    for (auto _ : state) {
        FirstFrameClock::Start form, editor, linkedForm, linkedEditor;
        const auto pair = [&](const std::string &formProgram, const std::string &withBars,
                              FirstFrameClock::Start &alone, FirstFrameClock::Start &bars) {
            const std::string where = folder.path().toStdString();
            if (formFirst) {
                alone = clock->run(formProgram, where, 809, 664);
                bars = clock->run(withBars, where, 809, 664);
            } else {
                bars = clock->run(withBars, where, 809, 664);
                alone = clock->run(formProgram, where, 809, 664);
            }
        };
        try {
            pair(VL_FORM_PROGRAM, editorProgram, form, editor);
            pair(VL_FORM_WINDOW, VL_WHOLE_EDITOR, linkedForm, linkedEditor);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
        formFirst = !formFirst;
        state.SetIterationTime(editor.seconds);
        formTime.push_back(form.seconds * 1e3);
        editorTime.push_back(editor.seconds * 1e3);
        ratio.push_back(editor.seconds / form.seconds);
        formCpu.push_back(form.cpuSeconds * 1e3);
        editorCpu.push_back(editor.cpuSeconds * 1e3);
        linkedFormTime.push_back(linkedForm.seconds * 1e3);
        linkedEditorTime.push_back(linkedEditor.seconds * 1e3);
        linkedRatio.push_back(linkedEditor.seconds / linkedForm.seconds);
    }
    state.counters["form_alone_ms"] = Median(formTime);
    state.counters["editor_ms"] = Median(editorTime);
    state.counters["menu_ratio"] = Median(ratio);
    state.counters["medians_ratio"] = Median(editorTime) / Median(formTime);
    state.counters["form_alone_cpu_ms"] = Median(formCpu);
    state.counters["editor_cpu_ms"] = Median(editorCpu);
    state.counters["menu_cpu_ratio"] = Median(editorCpu) / Median(formCpu);
    state.counters["linked_form_alone_ms"] = Median(linkedFormTime);
    state.counters["linked_editor_ms"] = Median(linkedEditorTime);
    state.counters["linked_menu_ratio"] = Median(linkedRatio);
}
BENCHMARK(BM_StartupMenuBarBesideFormAlone)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
