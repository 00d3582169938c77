/*
 * Lists, receives and sends several calculator programs, each run making a single call into the
 * link code. The runs work inside RunReported, and a LinkError goes through Failed, which rethrows
 * it as a CommandFailure with the matching status. A listing holds all variables the calculator
 * reported but the data of only some programs; DataOf joins the two by index and CheckTrack
 * decides whether the data is a track. Received data reaches WriteProgram only after CheckTrack
 * has accepted it. Sending reads all program files first and then follows the transfer through
 * callbacks that share local counters.
 */
#include "app/CalculatorRuns.h"

#include "app/BatchRuns.h"
#include "app/ExitStatus.h"
#include "app/TrackInput.h"
#include "app/LinkMessages.h"
#include "link/CalculatorTransfers.h"
#include "packer/ProgramFile.h"
#include "platform/EditorError.h"
#include "platform/SystemNames.h"
#include "track/Export.h"
#include "track/ExportBlock.h"
#include "track/TrackProgram.h"
#include "track/TrackValues.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

// The fetch size is the same ExportBlockBytes plus 2 that CheckTrack demands. The two have to
// change together, or fetched programs would no longer pass as tracks.
TransferOptions OptionsOf(const Command &command)
{
    TransferOptions options;
    options.cable = command.cable;
    // A track's program: the export's block and its size word.
    options.fetchSize = uint32_t(ExportBlockBytes) + 2;
    return options;
}

// Being noreturn, it lets a caller go on after its catch block as if the listing had arrived.
// `after` is appended as it stands, so it has to bring its own leading space.
[[noreturn]] void Failed(const LinkError &error, const QString &doing, const QString &after = QString())
{
    throw CommandFailure(StatusOfLinkFailure(error.kind()), TransferFailureText(error.problem(), doing) + after);
}

// The data of the listing's variable `index`, if it came with the listing.
const std::vector<uint8_t> *DataOf(const CalculatorListing &listing, std::size_t index)
{
    // program.index is a position in contents.variables, so the match needs no names. The pointer
    // leads into the listing and is good only as long as that lives; null means no data came for
    // the variable.
    for (const ReceivedProgram &program : listing.programs)
        if (program.index == index)
            return &program.data;
    return nullptr;
}

// For messages and lists; files are named from variable.name instead.
QString Shown(const CalculatorVariable &variable) { return QString::fromStdString(variable.shownName()); }

// A title as a terminal may show it: what the calculator sent could hold
// control characters.
QString Printable(QString title)
{
    // The title is a copy, so the caller's stays unchanged. Each unprintable character becomes one
    // question mark: an escape character followed by "[2J" is shown as "?[2J".
    for (QChar &c : title)
        if (!c.isPrint())
            c = u'?';
    return title;
}

// The track a program's data holds (its size word first), or the reason it
// holds none.
struct TrackCheck {
    // Empty when the data holds no track; `reason` then says why, worded to stand inside the
    // parentheses of a message.
    std::optional<LoadedTrack> track;
    QString reason;
};

TrackCheck CheckTrack(const std::vector<uint8_t> &data)
{
    // Has to come first: the read below skips 2 bytes and takes ExportBlockBytes more, which would
    // run past the end of shorter data.
    if (data.size() != std::size_t(ExportBlockBytes) + 2)
        return {std::nullopt, QStringLiteral("%1 bytes where a track's program holds %2").arg(data.size()).arg(ExportBlockBytes + 2)};
    try {
        // The view borrows the bytes after the size word without copying them.
        return {ReadExportBlock(QByteArrayView(reinterpret_cast<const char *>(data.data()) + 2, ExportBlockBytes)), {}};
    } catch (const EditorError &error) {
        // Handed back as a reason instead of thrown on, so that receiving all programs can skip
        // this one and continue.
        return {std::nullopt, error.detailed()};
    }
}

// Writes the program whole or not at all; ExitOutput when it cannot.
void WriteProgram(const std::string &name, const std::vector<uint8_t> &data)
{
    const QString file = QString::fromStdString(name) + QStringLiteral(".8xp");
    try {
        // The size word is dropped, as the writer is given the block alone. Cutting 2 bytes needs
        // data at least that long, which CheckTrack's size test has settled for both callers.
        WriteProtectedProgram(SystemName(file).toStdString(), name, std::span<const uint8_t>(data).subspan(2));
    } catch (const std::runtime_error &error) {
        throw CommandFailure(ExitOutput, QString::fromLocal8Bit(error.what()));
    }
}

// "none" keeps a summary line from ending in nothing, as in "skipped: none".
QString Names(const QStringList &names) { return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")); }

} // namespace

int RunList(const Command &command, QTextStream &out, QTextStream &err)
{
    return RunReported(err, [&] {
        CalculatorListing listing;
        try {
            // The whole listing is in hand before the first line is printed, so a link failure
            // leaves `out` untouched.
            listing = ListCalculator(OptionsOf(command));
        } catch (const LinkError &error) {
            Failed(error, QStringLiteral("listing the calculator's programs"));
        }
        const CalculatorContents &contents = listing.contents;
        out << "Programs on the " << QString::fromStdString(contents.calculator) << ":\n";
        int programs = 0;
        // `i` counts all variables, programs or not, because DataOf looks data up by that
        // position; `programs` counts the printed ones apart.
        for (std::size_t i = 0; i < contents.variables.size(); ++i) {
            const CalculatorVariable &variable = contents.variables[i];
            if (!variable.isProgram())
                continue;
            ++programs;
            // Names are padded to 8 places on the right and sizes to 6 on the left; "in RAM"
            // carries two blanks to be as wide as "archived", so the titles line up.
            QString line = QStringLiteral("  %1 %2 bytes  %3")
                               .arg(Shown(variable), -8)
                               .arg(variable.size, 6)
                               .arg(variable.archived ? QStringLiteral("archived") : QStringLiteral("in RAM  "));
            if (const std::vector<uint8_t> *data = DataOf(listing, i)) {
                // Data that is no track just leaves the title out; the program is listed all the
                // same.
                if (const TrackCheck check = CheckTrack(*data); check.track)
                    line += QStringLiteral("  track \"%1\"").arg(Printable(check.track->title));
            }
            // Trimming removes the padding after "in RAM" when no title follows, but also the
            // indent, which is therefore put back.
            out << line.trimmed().prepend(QStringLiteral("  ")) << '\n';
        }
        if (programs == 0)
            out << "  (no programs)\n";
        out << "Free memory:";
        // Either figure may be absent. Both give "100 bytes of RAM, 200 bytes of archive"; with
        // the archive alone the comma is left out.
        if (contents.freeRam)
            out << ' ' << *contents.freeRam << " bytes of RAM";
        if (contents.freeArchive)
            out << (contents.freeRam ? "," : "") << ' ' << *contents.freeArchive << " bytes of archive";
        if (!contents.freeRam && !contents.freeArchive)
            out << " not reported";
        out << '\n';
    });
}

int RunReceive(const Command &command, QTextStream &err)
{
    return RunReported(err, [&] {
        EnterFolder(command.folder);
        // No program can be meant by this word, since program names have capital letters only.
        const bool all = command.program == QStringLiteral("all");
        CalculatorListing listing;
        try {
            listing = ReceiveFromCalculator(all ? std::string() : command.program.toStdString(), OptionsOf(command));
        } catch (const LinkError &error) {
            Failed(error, all ? QStringLiteral("receiving the calculator's tracks")
                              : QStringLiteral("receiving %1").arg(command.program));
        }
        if (!all) {
            if (listing.programs.size() != 1)
                throw CommandFailure(ExitNoSuchProgram,
                                     QStringLiteral("the calculator has no program %1").arg(command.program));
            const ReceivedProgram &program = listing.programs.front();
            const TrackCheck check = CheckTrack(program.data);
            // Thrown before WriteProgram, which is what makes "nothing was written" true.
            if (!check.track)
                throw CommandFailure(ExitNotATrack, QStringLiteral("%1 on the calculator holds no exported track "
                                                                   "(%2); nothing was written")
                                                        .arg(command.program, check.reason));
            WriteProgram(program.variable.name, program.data);
            err << QStringLiteral("wrote %1.8xp (track \"%2\")\n").arg(command.program, Printable(check.track->title));
            return;
        }
        // With "all", a program that is no track is noted and passed over, and the run still
        // succeeds; a link failure or a file that cannot be written ends it.
        QStringList written, skipped;
        for (std::size_t i = 0; i < listing.contents.variables.size(); ++i) {
            const CalculatorVariable &variable = listing.contents.variables[i];
            if (!variable.isProgram())
                continue;
            const QString shown = Shown(variable);
            // A name becomes a file name only when it is a program's name.
            if (!IsProgramName(variable.name)) {
                skipped.append(QStringLiteral("%1 (no calculator program name)").arg(shown));
                continue;
            }
            const std::vector<uint8_t> *data = DataOf(listing, i);
            // Without data there is nothing to check, so the size is the reason given.
            if (!data) {
                skipped.append(QStringLiteral("%1 (not a track: %2 bytes)").arg(shown).arg(variable.size));
                continue;
            }
            const TrackCheck check = CheckTrack(*data);
            if (!check.track) {
                skipped.append(QStringLiteral("%1 (not a track: %2)").arg(shown, check.reason));
                continue;
            }
            try {
                // A failed write stops the run with its own status. Files written before it stay
                // in the folder, so the message lists them.
                WriteProgram(variable.name, *data);
            } catch (const CommandFailure &failure) {
                throw CommandFailure(failure.status(), failure.detailed()
                                                           + QStringLiteral("; written: %1; skipped: %2")
                                                                 .arg(Names(written), Names(skipped)));
            }
            // Added only after the write succeeded, so the list never names a file that failed.
            written.append(shown + QStringLiteral(".8xp"));
        }
        err << QStringLiteral("written: %1\nskipped: %2\n").arg(Names(written), Names(skipped));
    });
}

int RunSendMany(const Command &command, QTextStream &err)
{
    return RunReported(err, [&] {
        EnterFolder(command.folder);
        QStringList chosen = command.sendSlots;
        if (command.allSlots) {
            // Keeps the order of TrackSlots and leaves out slots without a program file. Slots
            // named one by one are not filtered: ReadTrackProgram below deals with a missing file.
            for (const QString &slot : TrackSlots())
                if (QFileInfo(SystemName(ProgramFileName(slot))).isFile())
                    chosen.append(slot);
            if (chosen.isEmpty())
                throw CommandFailure(ExitInput, QStringLiteral("no slot's program file (VLTRACK0.8xp to VLTRACKZ.8xp) "
                                                               "in the folder"));
        }
        // Every one checked before the link opens.
        std::vector<ProtectedProgram> programs;
        // Each program counts as its bytes plus 2, here and in `taken`. For programs of 100 and 50
        // bytes the sum is 154; once the first is taken `before` is 102, so 20 bytes into the
        // second the line shows 122 / 154.
        std::size_t allBytes = 0;
        for (const QString &slot : chosen) {
            programs.push_back(ReadTrackProgram(ProgramFileName(slot)).program);
            allBytes += programs.back().bytes.size() + 2;
        }
        const bool terminal = isatty(fileno(stderr));
        std::size_t before = 0;
        // The program now under way. After the last one is taken it equals programs.size(), so the
        // progress callback may index with it only while a program is being sent.
        std::size_t index = 0;
        TransferOptions options = OptionsOf(command);
        if (terminal) {
            options.progress = [&](std::size_t sent, std::size_t total) {
                err << QStringLiteral("\r[%1/%2] %3: %4 / %5 bytes (%6 / %7 in all)")
                           .arg(index + 1)
                           .arg(programs.size())
                           .arg(QString::fromStdString(programs[index].name))
                           .arg(sent)
                           .arg(total)
                           .arg(before + sent)
                           .arg(allBytes)
                    << Qt::flush;
            };
        }
        QStringList sent;
        // Set with or without a terminal, because the failure message below needs the list of sent
        // slots. `chosen` and `programs` have the same order, so one index serves both.
        options.taken = [&](std::size_t taken) {
            sent.append(chosen[int(taken)]);
            before += programs[taken].bytes.size() + 2;
            index = taken + 1;
        };
        try {
            const SendReport report = SendPrograms(programs, options);
            if (terminal)
                err << QStringLiteral("\rsent %1 programs (%2 bytes) to the %3\n")
                           .arg(programs.size())
                           .arg(report.bytes)
                           .arg(QString::fromStdString(report.calculator));
        } catch (const LinkError &error) {
            if (terminal)
                err << '\n';
            // Programs are taken in order, so the count of sent ones splits `chosen`. If the
            // second of VLTRACK1, VLTRACK2 and VLTRACK3 fails, the text says "Sent: VLTRACK1; not
            // sent: VLTRACK2, VLTRACK3."; value() gives an empty name if the index is past the
            // end.
            Failed(error, QStringLiteral("sending %1").arg(chosen.value(int(index))),
                   QStringLiteral(" Sent: %1; not sent: %2.").arg(Names(sent), Names(chosen.mid(sent.size()))));
        }
    });
}
