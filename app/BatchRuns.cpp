/*
 * Runs the command line's windowless jobs and turns their ends into exit statuses.
 * RunWithoutWindow picks the job by the command's mode; export, check, import and send put their
 * work into a lambda that RunReported runs, so a failure at any depth is an exception that becomes
 * one message and one status. Around the steps that write files, run the script or use the link,
 * errors are rethrown as CommandFailure to fix their status; what the reading steps throw keeps
 * its own. Once a job has entered its folder, slots and program files are found there by bare
 * name.
 */
#include "app/BatchRuns.h"

#include "app/CalculatorRuns.h"
#include "app/ExitStatus.h"
#include "app/LinkMessages.h"
#include "testdrive/LapSummary.h"
#include "app/ProgramMessages.h"
#include "app/TrackInput.h"
#include "link/CalculatorTransfers.h"
#include "packer/ProgramFile.h"
#include "platform/AsmScript.h"
#include "platform/LineBuffer.h"
#include "testdrive/CheckpointWatch.h"
#include "testdrive/LapWatch.h"
#include "testdrive/TestDrive.h"
#include "track/Export.h"
#include "track/ExportBlock.h"
#include "track/ExportOutcome.h"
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

// "1 second", "5 seconds".
QString SecondsInWords(std::chrono::milliseconds limit)
{
    // The unit follows the text that is shown, so the singular appears only beside exactly "1".
    const QString seconds = Seconds(limit);
    return seconds == QStringLiteral("1") ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

// The command line's words for an export's outcome; throws CommandFailure
// for a failure, writes a warning for a program file that may not last.
void ReportExportOutcome(const ExportOutcome &outcome, QTextStream &err)
{
    using Kind = ExportOutcome::Kind;
    // Five kinds below share ExitScriptFailed, and RunExport tests for that status to decide
    // whether to add the values behind the failure. A new kind has to pick its status with that in
    // mind.
    const QString &slot = outcome.slot;
    // Written before the switch, because most of the cases leave by throwing and the note would be
    // lost after them.
    if (outcome.droppedMessageBytes > 0)
        err << StandardErrorLine(QStringLiteral("asm.bat %1 wrote %2 more bytes of messages, not shown")
                                     .arg(slot)
                                     .arg(outcome.droppedMessageBytes))
            << '\n';
    switch (outcome.kind) {
    case Kind::Done:
        return;
    // Only a warning: returning normally lets RunReported give ExitSuccess, since the program file
    // is there.
    case Kind::NotSynced:
        err << StandardErrorLine(QStringLiteral("warning: %1 is in place, but its folder could not be synced to the "
                                                "disk: it may not survive a power cut")
                                     .arg(ProgramFileName(slot)))
            << '\n';
        return;
    // The message names the folder the export runs in, which RunExport entered before it started
    // the script.
    case Kind::NoScript:
        throw CommandFailure(ExitNoScript, QStringLiteral("asm.bat not found in %1, on PATH nor in %2")
                                               .arg(QDir::toNativeSeparators(QDir::currentPath()),
                                                    QDir::toNativeSeparators(InstalledAsmFolder())));
    case Kind::NotStarted:
        throw CommandFailure(ExitNoScript, QStringLiteral("%1 does not start: %2").arg(outcome.script, outcome.reason));
    case Kind::TimedOut:
        throw CommandFailure(ExitScriptFailed, QStringLiteral("asm.bat %1 did not end within %2 and was ended")
                                                   .arg(slot, SecondsInWords(outcome.limit)));
    case Kind::Crashed:
        throw CommandFailure(ExitScriptFailed, QStringLiteral("asm.bat %1 stopped unfinished").arg(slot));
    case Kind::Failed:
        throw CommandFailure(ExitScriptFailed,
                             QStringLiteral("asm.bat %1 failed with status %2").arg(slot).arg(outcome.exitCode));
    case Kind::DiskFull:
        throw CommandFailure(ExitScriptFailed,
                             QStringLiteral("asm.bat %1: the disk is full, %2 was not made").arg(slot, ProgramFileName(slot)));
    case Kind::NoProgram:
        throw CommandFailure(ExitScriptFailed, outcome.reason);
    }
}

// The values of the track that no byte of the listing can hold, named by
// the listing's lines ("VLTRACK1.asm:32: map cell column 0, row 2 holds
// 300"); empty when every value fits a byte.
QString ValuesWithoutAByte(const QString &slot, const LimitedTrack &track)
{
    // Lines beyond the eighth are counted, not named: with 12 such lines the text has 8 entries
    // and then "and 4 more lines".
    constexpr int MostNamed = 8;
    QStringList named;
    int more = 0;
    for (int line = 1; line <= ListingLineCount; ++line) {
        const ListingLine content = ListingLineContent(line);
        QStringList what;
        // The range means map columns on a line of map cells and indexes into track.numbers on a
        // line of numbers. Lines of other kinds leave `what` empty and are passed over.
        for (int i = content.first; i < content.first + content.count; ++i) {
            if (content.kind == ListingLine::Kind::MapCells) {
                // A cell that the map gives no value for counts as code 0.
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
        // Tested before appending, so `named` stops at MostNamed entries while the loop goes on to
        // the last line for the count.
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

// A job that returns normally is a success, even if it wrote a warning. Whatever derives from
// std::exception ends here and StatusOf picks the status from it, so a job chooses its status by
// what it throws; exceptions of other types pass through to the caller.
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

// The steps depend on their order: the listing must be written before asm.bat can read it, and its
// time is taken before the script starts, so that the program file can be compared with it
// afterwards.
int RunExport(const QString &slot, const QString &folder, QTextStream &err)
{
    return RunReported(err, [&] {
        // First, because the track file, the listing and asm.bat's output are all named by the
        // slot alone.
        EnterFolder(folder);
        const LimitedTrack track = ReadSlotTrack(slot);
        LineBuffer buffer;
        int32_t recordCount = 0;
        try {
            WriteExportListing(slot, buffer, track.map, track.title, track.numbers, recordCount);
        } catch (const EditorError &error) {
            // Only a failure to write the listing gets ExitOutput; an error from ReadSlotTrack is
            // thrown outside this try and keeps its own status.
            throw CommandFailure(ExitOutput, error);
        }
        // The listing's time is the export's start as the file system keeps
        // time; the program file asm.bat writes from it is not older.
        const auto started = ListingTime(slot);
        if (!started)
            throw CommandFailure(ExitOutput, QStringLiteral("cannot read the time of %1").arg(ListingFileName(slot)));
        // The script's messages go straight to standard error, the first
        // AsmScriptMessageBytes of them.
        const std::chrono::milliseconds limit = AsmScriptLimit();
        // This process has no other child: it keeps the script's tree itself.
        const AsmScriptEnd end = RunAsmScriptAsItsKeeper(slot, limit, AsmScriptErrors::Forwarded);
        // The outcome is worked out from the script's end together with the block built from the
        // same title, map and numbers that went into the listing, so a change to the listing's
        // values has to reach both calls.
        try {
            ReportExportOutcome(
                ExportOutcomeOf(end, slot, ExportBlock(track.title, track.map, track.numbers), *started, limit), err);
        } catch (const CommandFailure &failure) {
            // asm.bat refused the listing: the cells of the map (or the
            // numbers) behind the lines it refused are named too.
            const QString refused = failure.status() == ExitScriptFailed ? ValuesWithoutAByte(slot, track)
                                                                           : QString();
            // The bare throw keeps the first failure's message and status, both for a script that
            // was not found or did not start and for a track whose values all fit a byte.
            if (refused.isEmpty())
                throw;
            throw CommandFailure(ExitScriptFailed, failure.detailed() + QStringLiteral("; ") + refused);
        }
    });
}

// The checkpoint lines come while the car drives, the summary after the last tick, and the demand
// for laps is judged last, so a failing run still prints all of its results.
int RunCheck(const QString &slot, const QString &folder, int64_t ticks, int64_t laps, QTextStream &out,
             QTextStream &err)
{
    return RunReported(err, [&] {
        EnterFolder(folder);
        const LimitedTrack track = ReadSlotTrack(slot);
        // The car of a freshly started editor's first run.
        TestCarState car;
        // The random state starts at 0 in every run, so it brings no difference between two checks
        // of the same track.
        uint32_t randomState = 0;
        StartTestCar(car, track.numbers[CarXIndex(1)], track.numbers[CarYIndex(1)], track.numbers[HeadingIndex]);
        // Made after StartTestCar, since the watch takes the car's starting state.
        LapWatch watch(track.numbers, car);
        const std::function<void(int64_t, int)> told = [&](int64_t entryTick, int k) {
            out << "tick " << entryTick << ": checkpoint " << k << '\n';
            // At once, so a pipe or an interrupted run has every line so far.
            out.flush();
        };
        // Ticks count from 1 to `ticks` inclusive, and the watch looks at the car after each move.
        // With 0 ticks the car stays at its start and the summary is still written.
        for (int64_t tick = 1; tick <= ticks; ++tick) {
            TestCarTick(track.map, car, randomState);
            watch.afterTick(car, told);
        }
        const LapRecord &record = watch.record();
        for (const QString &line : LapSummary(record, ticks, CellOf(car), track.numbers))
            out << line << '\n';
        out.flush();
        // 0 laps demands nothing. Asked for 3, a car with 2 laps in order fails and one with 3
        // passes.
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
        // What is saved is the limited track, not the values as they stood in the program file.
        const LimitedTrack track = LimitTrack(imported.track);
        LineBuffer buffer;
        try {
            // The slot comes out of the program file; the command line names none for an import.
            SaveTrack(imported.slot, buffer, track.map, track.title, track.numbers);
        } catch (const EditorError &error) {
            throw CommandFailure(ExitOutput, error);
        }
    });
}

int RunSend(const Command &command, QTextStream &err)
{
    // The parser fills sendSlots only when there are at least two slots, so one slot or one file
    // goes on below.
    if (command.allSlots || !command.sendSlots.isEmpty())
        return RunSendMany(command, err);
    return RunReported(err, [&] {
        QString path = command.file;
        // A file given by name is read from where the program was started, and no folder is
        // entered for it.
        if (path.isEmpty()) {
            EnterFolder(command.folder);
            path = ProgramFileName(command.slot);
        }
        // Checked before any link is opened.
        const ProtectedProgram program = ReadTrackProgram(path).program;
        TransferOptions options;
        options.cable = command.cable;
        // Progress and the closing line are for a terminal only; elsewhere a successful send
        // writes nothing.
        const bool terminal = isatty(fileno(stderr));
        const QString name = QString::fromStdString(program.name);
        if (terminal) {
            // The carriage return makes each report overwrite the last one on the same line.
            // Without a newline the text needs the explicit flush to show at once.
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
            // Ends the progress line, so that the message RunReported writes starts on a line of
            // its own.
            if (terminal)
                err << '\n';
            throw CommandFailure(StatusOfLinkFailure(error.kind()), LinkFailureText(error.problem()));
        }
    });
}

int RunWithoutWindow(const Command &command, QTextStream &out, QTextStream &err)
{
    // There is no default case: Picture and Window leave the switch and get ExitOtherFailure, so a
    // caller has to handle those two modes itself.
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
    case RunMode::List:
        return RunList(command, out, err);
    case RunMode::Receive:
        return RunReceive(command, err);
    case RunMode::Picture: // drawn by RunPicture, which needs the fonts of a GUI application
    case RunMode::Window:
        break;
    }
    return ExitOtherFailure;
}
