#include "app/BatchRuns.h"

#include "app/ExitStatus.h"
#include "app/LinkMessages.h"
#include "testdrive/LapSummary.h"
#include "app/ProgramMessages.h"
#include "app/TrackInput.h"
#include "link/CalculatorLink.h"
#include "packer/ProgramFile.h"
#include "platform/AsmScript.h"
#include "platform/LineBuffer.h"
#include "testdrive/CheckpointWatch.h"
#include "testdrive/LapWatch.h"
#include "testdrive/TestDrive.h"
#include "track/Export.h"
#include "track/ExportBlock.h"
#include "track/TileSheet.h"
#include "track/TrackFile.h"
#include "track/TrackProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include <unistd.h>

namespace {

// How long --export waits for asm.bat: the script's time limit, unless
// VELLOMAR_ASM_TIME_LIMIT gives another number of seconds.
std::chrono::milliseconds ExportTimeLimit()
{
    bool ok = false;
    const qint64 seconds = qEnvironmentVariableIntValue("VELLOMAR_ASM_TIME_LIMIT", &ok);
    if (ok && seconds > 0)
        return std::chrono::seconds(seconds);
    return AsmScriptTimeLimit;
}

QString Seconds(std::chrono::milliseconds limit)
{
    const double seconds = double(limit.count()) / 1000.0;
    return seconds == 1.0 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

// Runs asm.bat with the slot in the current folder, as the export starts it,
// and waits for it; its own messages go straight to standard error. The
// export is done when the script succeeded and left the slot's program file,
// new (not older than `started`) and holding exactly `block`.
void RunAsmScriptOf(const QString &slot, std::filesystem::file_time_type started, const QByteArray &block)
{
    const std::chrono::milliseconds limit = ExportTimeLimit();
    const AsmScriptEnd end = RunAsmScript(slot, limit);
    switch (end.kind) {
    case AsmScriptEnd::Kind::NotFound:
        throw CommandFailure(ExitNoScript, QStringLiteral("asm.bat not found in %1, on PATH nor in %2")
                                               .arg(QDir::toNativeSeparators(QDir::currentPath()),
                                                    QDir::toNativeSeparators(InstalledAsmFolder())));
    case AsmScriptEnd::Kind::NotStarted:
        throw CommandFailure(ExitNoScript, QStringLiteral("%1 does not start: %2").arg(end.script, end.error));
    case AsmScriptEnd::Kind::TimedOut:
        throw CommandFailure(ExitScriptFailed,
                             QStringLiteral("asm.bat %1 did not end within %2 and was ended").arg(slot, Seconds(limit)));
    case AsmScriptEnd::Kind::Crashed:
        throw CommandFailure(ExitScriptFailed, QStringLiteral("asm.bat %1 stopped unfinished").arg(slot));
    case AsmScriptEnd::Kind::Finished:
        break;
    }
    if (end.exitCode != 0)
        throw CommandFailure(ExitScriptFailed,
                             QStringLiteral("asm.bat %1 failed with status %2").arg(slot).arg(end.exitCode));
    try {
        CheckExportedProgram((slot + QStringLiteral(".8xp")).toStdString(), slot.toStdString(),
                             {reinterpret_cast<const uint8_t *>(block.constData()), std::size_t(block.size())},
                             started);
    } catch (const std::runtime_error &error) {
        throw CommandFailure(ExitScriptFailed, QString::fromLocal8Bit(error.what()));
    }
}

ExitStatus StatusOfLinkFailure(LinkFailure failure)
{
    switch (failure) {
    case LinkFailure::NoCalculator:
        return ExitNoCalculator;
    case LinkFailure::Refused:
        return ExitRefused;
    case LinkFailure::LinkBroken:
    case LinkFailure::Cancelled:
        break;
    }
    return ExitLinkBroken;
}

// The values of the track that no byte of the listing can hold, named by
// the listing's lines ("VLTRACK1.asm:32: map cell column 0, row 2 holds
// 300"); empty when every value fits a byte.
QString ValuesWithoutAByte(const QString &slot, const LimitedTrack &track)
{
    constexpr int MostNamed = 8;
    QStringList named;
    int more = 0;
    for (int line = 1; line <= ListingLineCount; ++line) {
        const ListingLine content = ListingLineContent(line);
        QStringList what;
        for (int i = content.first; i < content.first + content.count; ++i) {
            if (content.kind == ListingLine::Kind::MapCells) {
                const int32_t code = track.map.read(i, content.row).value_or(0);
                if (!HasTile(code))
                    what << QStringLiteral("map cell column %1, row %2 holds %3").arg(i).arg(content.row).arg(code);
            } else if (content.kind == ListingLine::Kind::Numbers) {
                const int32_t value = track.numbers[i];
                if (!FitsListingByte(value))
                    what << QStringLiteral("%1 is %2").arg(NumberName(i)).arg(value);
            }
        }
        if (what.isEmpty())
            continue;
        if (named.size() == MostNamed) {
            ++more;
            continue;
        }
        named << QStringLiteral("%1:%2: %3").arg(ListingFileName(slot)).arg(line).arg(what.join(u", "));
    }
    if (more > 0)
        named << QStringLiteral("and %1 more lines").arg(more);
    return named.join(QStringLiteral("; "));
}

} // namespace

int RunReported(QTextStream &err, const std::function<void()> &job)
{
    try {
        job();
        return ExitSuccess;
    } catch (const std::exception &failure) {
        err << StandardErrorLine(ErrorMessage(failure)) << '\n';
        return StatusOf(failure);
    }
}

int RunExport(const QString &slot, const QString &folder, QTextStream &err)
{
    return RunReported(err, [&] {
        EnterFolder(folder);
        const LimitedTrack track = ReadSlotTrack(slot);
        LineBuffer buffer;
        int32_t recordCount = 0;
        try {
            WriteExportListing(slot, buffer, track.map, track.title, track.numbers, recordCount);
        } catch (const EditorError &error) {
            throw CommandFailure(ExitOutput, error);
        }
        // The listing's time is the export's start as the file system keeps
        // time; the program file asm.bat writes from it is not older.
        std::error_code timeError;
        const auto started = std::filesystem::last_write_time(ListingFileName(slot).toStdString(), timeError);
        if (timeError)
            throw CommandFailure(ExitOutput, QStringLiteral("cannot read the time of %1: %2")
                                                 .arg(ListingFileName(slot), QString::fromLocal8Bit(timeError.message())));
        try {
            RunAsmScriptOf(slot, started, ExportBlock(track.title, track.map, track.numbers));
        } catch (const CommandFailure &failure) {
            // asm.bat refused the listing: the cells of the map (or the
            // numbers) behind the lines it refused are named too.
            const QString refused = failure.status() == ExitScriptFailed ? ValuesWithoutAByte(slot, track)
                                                                           : QString();
            if (refused.isEmpty())
                throw;
            throw CommandFailure(ExitScriptFailed, failure.detailed() + QStringLiteral("; ") + refused);
        }
    });
}

int RunCheck(const QString &slot, const QString &folder, int64_t ticks, int64_t laps, QTextStream &out,
             QTextStream &err)
{
    return RunReported(err, [&] {
        EnterFolder(folder);
        const LimitedTrack track = ReadSlotTrack(slot);
        // The car of a freshly started editor's first run.
        TestCarState car;
        uint32_t randomState = 0;
        StartTestCar(car, track.numbers[CarXIndex(1)], track.numbers[CarYIndex(1)], track.numbers[HeadingIndex]);
        LapWatch watch(track.numbers, car);
        const std::function<void(int64_t, int)> told = [&](int64_t entryTick, int k) {
            out << "tick " << entryTick << ": checkpoint " << k << '\n';
            // At once, so a pipe or an interrupted run has every line so far.
            out.flush();
        };
        for (int64_t tick = 1; tick <= ticks; ++tick) {
            TestCarTick(track.map, car, randomState);
            watch.afterTick(car, told);
        }
        const LapRecord &record = watch.record();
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
    return RunReported(err, [&] {
        // The file is named from where the program was started.
        const TrackProgram imported = ReadTrackProgram(file);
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

int RunSend(const Command &command, QTextStream &err)
{
    return RunReported(err, [&] {
        QString path = command.file;
        if (path.isEmpty()) {
            EnterFolder(command.folder);
            path = ProgramFileName(command.slot);
        }
        // Checked before any link is opened.
        const ProtectedProgram program = ReadTrackProgram(path).program;
        SendOptions options;
        if (command.cable)
            options.cable = command.cable;
        const bool terminal = isatty(fileno(stderr));
        const QString name = QString::fromStdString(program.name);
        if (terminal) {
            options.progress = [&err, name](std::size_t sent, std::size_t total) {
                err << QStringLiteral("\r%1: %2 / %3 bytes").arg(name).arg(sent).arg(total) << Qt::flush;
            };
        }
        try {
            const SendReport report = SendProgram(program, options);
            if (terminal)
                err << QStringLiteral("\r%1: %2 bytes sent to the %3\n")
                           .arg(name)
                           .arg(report.bytes)
                           .arg(QString::fromStdString(report.calculator));
        } catch (const LinkError &error) {
            if (terminal)
                err << '\n';
            throw CommandFailure(StatusOfLinkFailure(error.kind()), LinkFailureText(error.problem()));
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
    case RunMode::Send:
        return RunSend(command, err);
    case RunMode::Picture: // drawn by RunPicture, which needs the fonts of a GUI application
    case RunMode::Window:
        break;
    }
    return ExitOtherFailure;
}
