#include "app/BatchRuns.h"

#include "app/ExitStatus.h"
#include "app/LapSummary.h"
#include "app/ProgramMessages.h"
#include "app/TrackInput.h"
#include "platform/LineBuffer.h"
#include "testdrive/CheckpointWatch.h"
#include "track/Export.h"
#include "track/TrackFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Runs a job, turning its failure into the message and the status.
template <class Job>
int Reported(QTextStream &err, Job &&job)
{
    try {
        job();
        return ExitSuccess;
    } catch (const std::exception &failure) {
        err << StandardErrorLine(ErrorMessage(failure)) << '\n';
        return StatusOf(failure);
    }
}

// Runs asm.bat with the slot in the current folder, as the export starts it,
// and waits for it; its own messages go straight to standard error.
void RunAsmScript(const QString &slot)
{
    const QString script = FindAsmScript(QDir::currentPath(), InstalledAsmFolder());
    if (script.isEmpty())
        throw CommandFailure(ExitNoScript, QStringLiteral("asm.bat not found in %1, on PATH nor in %2")
                                               .arg(QDir::toNativeSeparators(QDir::currentPath()),
                                                    QDir::toNativeSeparators(InstalledAsmFolder())));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(QDir::currentPath());
    process.start(script, {slot});
    if (!process.waitForStarted(-1))
        throw CommandFailure(ExitNoScript, QStringLiteral("%1 does not start: %2").arg(script, process.errorString()));
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        throw CommandFailure(ExitScriptFailed, QStringLiteral("asm.bat %1 stopped unfinished").arg(slot));
    if (process.exitCode() != 0)
        throw CommandFailure(ExitScriptFailed,
                             QStringLiteral("asm.bat %1 failed with status %2").arg(slot).arg(process.exitCode()));
    if (!QFileInfo(slot + QStringLiteral(".8xp")).isFile())
        throw CommandFailure(ExitScriptFailed, QStringLiteral("asm.bat %1 left no %1.8xp").arg(slot));
}

} // namespace

int RunExport(const QString &slot, const QString &folder, QTextStream &err)
{
    return Reported(err, [&] {
        EnterFolder(folder);
        const LimitedTrack track = ReadSlotTrack(slot);
        LineBuffer buffer;
        int32_t recordCount = 0;
        try {
            WriteExportListing(slot, buffer, track.map, track.title, track.numbers, recordCount);
        } catch (const EditorError &error) {
            throw CommandFailure(ExitOutput, error);
        }
        RunAsmScript(slot);
    });
}

int RunCheck(const QString &slot, const QString &folder, int64_t ticks, int64_t laps, QTextStream &out,
             QTextStream &err)
{
    return Reported(err, [&] {
        EnterFolder(folder);
        const LimitedTrack track = ReadSlotTrack(slot);
        // The car of a freshly started editor's first run.
        TestCarState car;
        uint32_t randomState = 0;
        LapRecord record(StartsInCheckpoint(track.numbers, 1));
        WatchCheckpoints(track.map, track.numbers, ticks, car, randomState, [&](int64_t tick, int k) {
            out << "tick " << tick << ": checkpoint " << k << '\n';
            // At once, so a pipe or an interrupted run has every line so far.
            out.flush();
            record.enter(tick, k);
        });
        for (const QString &line : LapSummary(record, ticks, CellOf(car), track.numbers))
            out << line << '\n';
        out.flush();
        if (laps > 0 && record.lapsInOrder() < laps)
            throw CommandFailure(ExitTooFewLaps, QStringLiteral("%1 laps completed in order, not the %2 asked for")
                                                     .arg(record.lapsInOrder())
                                                     .arg(laps));
    });
}

int RunImport(const QString &file, const QString &folder, QTextStream &err)
{
    return Reported(err, [&] {
        // The file is named from where the program was started.
        const ImportedTrack imported = ReadTrackProgram(file);
        EnterFolder(folder);
        const LimitedTrack track = LimitTrack(imported.track);
        LineBuffer buffer;
        try {
            SaveTrack(imported.slot, buffer, track.map, track.title, track.numbers);
        } catch (const EditorError &error) {
            throw CommandFailure(ExitOutput, error);
        }
    });
}

int RunWithoutWindow(const Command &command, QTextStream &out, QTextStream &err)
{
    switch (command.mode) {
    case RunMode::Help:
        out << CommandLineHelp();
        return ExitSuccess;
    case RunMode::Version:
        out << ProgramName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        return ExitSuccess;
    case RunMode::Usage:
        err << StandardErrorLine(command.error) << '\n'
            << QStringLiteral("Try \"%1 --help\".").arg(ProgramName()) << '\n';
        return ExitUsage;
    case RunMode::Export:
        return RunExport(command.slot, command.folder, err);
    case RunMode::Check:
        return RunCheck(command.slot, command.folder, command.ticks, command.laps, out, err);
    case RunMode::Import:
        return RunImport(command.file, command.folder, err);
    case RunMode::Window:
        break;
    }
    return ExitOtherFailure;
}
