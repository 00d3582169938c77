// The calculator link over the libraries' virtual link, to a virtual
// calculator: the time to send the sample track's program (its 2179-byte
// file) with each protocol, beside the time the link needs to carry the same
// bytes without a protocol (the floor); and the window's frame time while a
// send runs.
#include "link/CalculatorTransfers.h"
#include "link/TiLink.h"
#include "packer/ProgramFile.h"
#include "tests/link/harness/VirtualCalculator.h"
#include "track/ExportBlock.h"
#include "track/TrackFile.h"
#include "track/TrackValues.h"
#include "window/ExportWatch.h"
#include "window/mm.h"
#include "window/ProgramSender.h"
#include "platform/widgets/ErrorBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

namespace {

// The program of the sample track as the export makes it.
ProtectedProgram SampleProgram()
{
    LineBuffer buffer;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(VL_EXAMPLES_DIR));
    const LoadedTrack track = ReadTrack(QStringLiteral("VLTRACK1"), buffer);
    QDir::setCurrent(previous);
    TrackMap map;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            map.write(x, y, track.codes[y * TrackMap::Columns + x]);
    const QByteArray block = ExportBlock(track.title, map, track.numbers);
    return {"VLTRACK1", std::vector<uint8_t>(block.begin(), block.end())};
}

// The file the program makes, for its size: 2179 bytes.
std::size_t ProgramFileBytes(const ProtectedProgram &program)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VLTRACK1.8xp"));
    WriteProtectedProgram(QFile::encodeName(path).toStdString(), program.name, program.bytes);
    return std::size_t(QFileInfo(path).size());
}

// Arg 0: the TI-83 Plus link protocol; 1: the TI-84 Plus USB protocol; 2:
// the link protocol to a calculator that does not acknowledge the end of
// transmission (the end's wait, at most 1.2 times arg 0). The link program's
// processor time per send is a counter.
void BM_SendProgram(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const bool usb = kind == 1;
    const ProtectedProgram program = SampleProgram();
    TransferOptions options;
    options.cable = LinkCableNamed(usb ? "tie-usb" : "tie");
    double processorMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VirtualCalculator calculator(usb ? "ti84p-usb" : "ti83p", kind == 2 ? "no-end-ack" : "store");
        state.ResumeTiming();
        const SendReport report = SendProgram(program, options);
        state.PauseTiming();
        processorMs += double(report.usage.processorTime.count()) / 1000.0;
        const CalculatorRecord record = calculator.finish(std::chrono::milliseconds(0));
        if (record.stored != "VLTRACK1")
            state.SkipWithError("the calculator stored nothing");
        state.ResumeTiming();
    }
    state.SetLabel(kind == 1 ? "TI-84 Plus USB protocol"
                             : kind == 2 ? "TI-83 Plus link protocol, no end acknowledgement" : "TI-83 Plus link protocol");
    state.counters["file_bytes"] = double(ProgramFileBytes(program));
    state.counters["link_cpu_ms"] = benchmark::Counter(processorMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SendProgram)->Arg(0)->Arg(2)->Arg(1)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same number of bytes over the virtual link without a protocol: sent in
// one piece, and the far end's one byte back once it has read them all.
void BM_LinkFloor(benchmark::State &state)
{
    const std::size_t bytes = ProgramFileBytes(SampleProgram());
    std::vector<uint8_t> data(bytes, 0x5a);
    ticables_library_init();
    for (auto _ : state) {
        state.PauseTiming();
        VirtualCalculator far("ti83p", "drain", std::to_string(bytes));
        CableHandle *cable = ticables_handle_new(CABLE_TIE, PORT_2);
        ticables_options_set_timeout(cable, 20);
        ticables_cable_open(cable);
        state.ResumeTiming();
        uint8_t answer = 0;
        const int sent = ticables_cable_send(cable, data.data(), uint32_t(data.size()));
        const int got = sent == 0 ? ticables_cable_recv(cable, &answer, 1) : sent;
        state.PauseTiming();
        ticables_cable_close(cable);
        ticables_handle_del(cable);
        far.finish(std::chrono::milliseconds(0));
        if (got != 0 || answer != 'k')
            state.SkipWithError("the far end did not answer");
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_LinkFloor)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The window's frames while "Send" runs: the test drive repaints the map at
// each tick of its timer; the intervals between ticks are the window's
// frame times. Arg 1: against a calculator that goes silent once the data
// has begun, so the link program waits out its silence limit (three seconds
// on the clock, looking at the link every millisecond); arg 2:
// against a slow calculator, the bytes counted in the dialog for most of a
// second. Arg 0: no send, the test drive alone. Run it on one processor
// and on two (taskset -c 0, taskset -c 0,1): no frame over 16.7 ms.
void BM_FrameTimeWhileSending(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const bool sending = kind != 0;
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const ProtectedProgram program = SampleProgram();
    WriteProtectedProgram("VLTRACK0.8xp", "VLTRACK0", program.bytes);

    // The silent calculator's broken link is expected: its box is noted, not shown.
    int boxes = 0;
    const ErrorBoxPresenter before = SetErrorBoxPresenter([&boxes](const QString &, const QString &) { ++boxes; });
    TForm1 form;
    form.SendCable = LinkCableNamed(kind == 2 ? "tie-usb" : "tie");
    form.show();
    QCoreApplication::processEvents();
    std::vector<double> frames;
    QElapsedTimer clock;
    QObject::connect(form.Timer_mov_car, &QTimer::timeout, [&] {
        if (clock.isValid())
            frames.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
    });
    for (auto _ : state) {
        std::unique_ptr<VirtualCalculator> calculator;
        if (sending)
            calculator = kind == 2 ? std::make_unique<VirtualCalculator>("ti84p-usb", "slow")
                                   : std::make_unique<VirtualCalculator>("ti83p", "silent");
        form.SpeedButton1->click();
        bool ended = false;
        const QMetaObject::Connection watch =
            QObject::connect(form.Transfer, &ProgramSender::ended, [&ended] { ended = true; });
        if (sending)
            form.Button_send->click();
        QEventLoop loop;
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, &loop, [&] {
            if (ended)
                loop.quit();
        });
        stop.start(10);
        // Without a send, as long as a send takes.
        if (!sending)
            QTimer::singleShot(2000, &loop, [&ended] { ended = true; });
        loop.exec();
        QObject::disconnect(watch);
        form.SpeedButton1->click();
        if (calculator)
            calculator->finish(std::chrono::milliseconds(0));
    }
    QDir::setCurrent(previous);
    SetErrorBoxPresenter(before);
    if (kind == 1 && boxes != 1)
        state.SkipWithError("the send did not end in its one box");
    if (kind == 2 && boxes != 0)
        state.SkipWithError("the slow send failed");
    if (frames.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames)
        sum += f;
    state.counters["frames"] = double(frames.size());
    state.counters["frame_ms_mean"] = sum / double(frames.size());
    state.counters["frame_ms_p99"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["frame_ms_max"] = frames.back();
    state.SetLabel(kind == 1 ? "a send to a silent calculator" : kind == 2 ? "a slow send" : "no send");
}
BENCHMARK(BM_FrameTimeWhileSending)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Receiving the sample track's program (its 2179-byte file) as --receive
// does: the listing, then the program, in one session of the link's own
// program; beside BM_LinkFloor, the same bytes without a protocol.
void BM_ReceiveProgram(benchmark::State &state)
{
    const bool usb = state.range(0) == 1;
    const ProtectedProgram program = SampleProgram();
    QTemporaryDir folder;
    const std::string holding = folder.filePath(QStringLiteral("holding")).toStdString();
    {
        static const char digits[] = "0123456789abcdef";
        std::string data;
        for (const uint8_t byte : ProgramData(program.bytes)) {
            data += digits[byte >> 4];
            data += digits[byte & 15];
        }
        std::ofstream(holding) << "var 564c545241434b31 6 0 " << data << '\n';
    }
    TransferOptions options;
    options.cable = LinkCableNamed(usb ? "tie-usb" : "tie");
    for (auto _ : state) {
        state.PauseTiming();
        VirtualCalculator calculator(usb ? "ti84p-usb" : "ti83p", "serve", holding);
        state.ResumeTiming();
        const CalculatorListing listing = ReceiveFromCalculator("VLTRACK1", options);
        state.PauseTiming();
        calculator.finish(std::chrono::milliseconds(0));
        if (listing.programs.size() != 1 || listing.programs[0].data != ProgramData(program.bytes))
            state.SkipWithError("the program did not come back whole");
        state.ResumeTiming();
    }
    state.SetLabel(usb ? "TI-84 Plus USB protocol" : "TI-83 Plus link protocol");
    state.counters["file_bytes"] = double(ProgramFileBytes(program));
}
BENCHMARK(BM_ReceiveProgram)->Arg(0)->Arg(1)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The 36 slots' programs of a folder sent by the built program: Arg 1,
// "--send all" (one run, one link session, all 36); Arg 0, 36 runs of
// "--send SLOT" one after another, each its own run and session, to the same
// calculator. Each iteration has a calculator of its own, started untimed.
void BM_SendEverySlot(benchmark::State &state)
{
    const bool together = state.range(0) == 1;
    QTemporaryDir folder;
    const ProtectedProgram program = SampleProgram();
    for (const QString &slot : TrackSlots())
        WriteProtectedProgram(QFile::encodeName(folder.filePath(slot + QStringLiteral(".8xp"))).toStdString(),
                              slot.toStdString(), program.bytes);
    const std::string holding = folder.filePath(QStringLiteral("holding")).toStdString();
    std::ofstream(holding) << "free 24000 1000000\n";
    const QStringList runs = together ? QStringList{QStringLiteral("all")} : TrackSlots();
    for (auto _ : state) {
        state.PauseTiming();
        VirtualCalculator calculator("ti83p", "serve", holding);
        state.ResumeTiming();
        bool ok = true;
        for (const QString &slot : runs) {
            QProcess process;
            process.start(QStringLiteral(VL_PROGRAM),
                          {QStringLiteral("--send"), slot, folder.path(), QStringLiteral("--cable"), QStringLiteral("tie")});
            ok = ok && process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
              && process.exitCode() == 0;
        }
        state.PauseTiming();
        const CalculatorRecord record = calculator.finish(std::chrono::milliseconds(0));
        if (!ok || record.storedAll.size() != std::size_t(36))
            state.SkipWithError("the send failed");
        state.ResumeTiming();
    }
    state.SetLabel(together ? "--send all: 36 programs, one run" : "--send SLOT: 36 runs one after another");
    state.counters["programs"] = 36;
}
BENCHMARK(BM_SendEverySlot)->Arg(1)->Arg(0)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
