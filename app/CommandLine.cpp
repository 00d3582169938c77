/*
 * Turns the program's arguments into a Command and builds the help text. A fresh Parser registers
 * the same options for both, so what is accepted and what the help describes agree.
 * ParseCommandLine first checks the options against each other, then lets each mode take its
 * positional arguments from the front of the list, and last checks slots and numbers. The first
 * thing found wrong ends the parsing: it comes back as a Command in Usage mode with the message,
 * not as an exception. With no job option the command is left for the window.
 */
#include "app/CommandLine.h"

#include "app/ExitStatus.h"

#include "link/LinkCable.h"
#include "packer/ProgramFile.h"
#include "track/TrackValues.h"

#include <QCommandLineParser>

namespace {

// The closing value name, here SLOT, is what makes an option demand a value. --calculator,
// --elements and --list have none and are plain switches.
const QCommandLineOption ExportOption(QStringLiteral("export"),
                                      QStringLiteral("Write the listing and the .8xp of the slot's track, "
                                                     "without a window."),
                                      QStringLiteral("SLOT"));
const QCommandLineOption CheckOption(QStringLiteral("check"),
                                     QStringLiteral("Drive the test car over the slot's track, without a window, "
                                                    "printing \"tick T: checkpoint K\" as it enters each box, "
                                                    "then a summary of its laps."),
                                     QStringLiteral("SLOT"));
// The default is only words here, as the option is given no default value: without --ticks the
// command keeps the ticks it was created with.
const QCommandLineOption TicksOption(QStringLiteral("ticks"),
                                     QStringLiteral("Ticks of --check (default %1, at most %2).")
                                         .arg(DefaultCheckTicks)
                                         .arg(MaxCheckTicks),
                                     QStringLiteral("N"));
// The status is put in from the constant, so the help follows a change of its number.
const QCommandLineOption LapsOption(QStringLiteral("laps"),
                                    QStringLiteral("With --check: fail with status %1 unless the car completes N "
                                                   "laps in order (checkpoints 1, 2, 3, 4, back to 1).")
                                        .arg(int(ExitTooFewLaps)),
                                    QStringLiteral("N"));
const QCommandLineOption ImportOption(QStringLiteral("import"),
                                      QStringLiteral("Write the track of a calculator program file as its "
                                                     "slot's track file."),
                                      QStringLiteral("FILE.8xp"));
// The option's own value is the slot; the picture file arrives as the first positional argument.
// In "--picture VLTRACK1 map.png tracks" the positional arguments are map.png and then the folder
// tracks.
const QCommandLineOption PictureOption(QStringLiteral("picture"),
                                       QStringLiteral("Write the slot's map as a 512 x 256 PNG picture, FILE.png "
                                                      "(the first argument), without a window."),
                                       QStringLiteral("SLOT"));
const QCommandLineOption CalculatorOption(QStringLiteral("calculator"),
                                          QStringLiteral("With --picture: the map as the calculator shows its "
                                                         "tiles, in black and white."));
const QCommandLineOption ElementsOption(QStringLiteral("elements"),
                                        QStringLiteral("With --picture: the cars and checkpoints over the map, as "
                                                       "\"Show element\" shows them."));
// N multiplies both sides of the 512 x 256 picture, hence 1024 x 512 at 2.
const QCommandLineOption ZoomOption(QStringLiteral("zoom"),
                                    QStringLiteral("With --picture: each map pixel as N x N pixels, N from 1 to %1 "
                                                   "(1024 x 512 at 2), as the window's zoom shows the map.")
                                        .arg(MaxPictureZoom),
                                    QStringLiteral("N"));

// The parser gives an option one value, so the slots after the first arrive as positional
// arguments and ParseCommandLine has to collect them.
const QCommandLineOption SendOption(QStringLiteral("send"),
                                    QStringLiteral("Send the slot's .8xp of FOLDER, or the program file "
                                                   "FILE.8xp, to the calculator on the link cable. More slots "
                                                   "after the first (--send SLOT SLOT... [FOLDER]), or \"all\" "
                                                   "(every slot whose .8xp is in FOLDER), go in one link session."),
                                    QStringLiteral("SLOT|all|FILE.8xp"));
const QCommandLineOption ListOption(QStringLiteral("list"),
                                    QStringLiteral("List the calculator's programs: name, size, archived or in "
                                                   "RAM, the track's title where one holds a track; then its free "
                                                   "memory."));
const QCommandLineOption ReceiveOption(QStringLiteral("receive"),
                                       QStringLiteral("Write the calculator's program NAME as NAME.8xp in FOLDER, "
                                                      "or with \"all\" every program on it that holds a track."),
                                       QStringLiteral("NAME|all"));

QString CableNames()
{
    QStringList names;
    // The length is passed along, so a cable's name needs no closing null.
    for (const LinkCable &cable : LinkCables())
        names.append(QString::fromUtf8(cable.name.data(), qsizetype(cable.name.size())));
    return names.join(QStringLiteral(", "));
}

// Built during static initialization, before main, and it calls LinkCables through CableNames;
// that list must therefore be usable without relying on globals of other source files having been
// constructed.
const QCommandLineOption CableOption(
    QStringLiteral("cable"),
    QStringLiteral("The link cable of --send, --list, --receive and of the window's transfers: %1 (default: usb, "
                   "the USB cables "
                   "and the TI-84 Plus's own port, probed; tie is the virtual link of an emulator).")
        .arg(CableNames()),
    QStringLiteral("NAME"));

// `parser` has to stay the first member: members are initialized in the order they are declared,
// and `help` and `version` are made by calling it.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Parser()
        : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral(
            "Vellomar Track Editor. Without an option the window opens: on FOLDER as the current folder,\n"
            "on a slot's track file FILE.vlt (in its folder, the slot selected, the track loaded) or on a\n"
            "calculator program FILE.8xp (its track loaded, unsaved). The options work in FOLDER, by\n"
            "default the current folder; --picture writes FILE.png, named from where the program is started."));
        // An option must be in this list to be recognized and to appear in the help; defining it
        // above is not enough.
        parser.addOptions({ExportOption, CheckOption, TicksOption, LapsOption, ImportOption, PictureOption,
                           CalculatorOption, ElementsOption, ZoomOption, SendOption, ListOption, ReceiveOption,
                           CableOption});
        // Qt uses this for the help text only and does not limit the arguments, so
        // ParseCommandLine counts them itself.
        parser.addPositionalArgument(QStringLiteral("FOLDER|FILE"),
                                     QStringLiteral("The folder, or the file to open."), QStringLiteral("[FOLDER|FILE]"));
    }
};

// All fields but the mode keep their initial values, which the runs read as "not given".
Command OfMode(RunMode mode)
{
    Command command;
    command.mode = mode;
    return command;
}

// The message reaches the user through RunWithoutWindow, which prints it and returns ExitUsage.
Command Usage(QString error)
{
    Command command = OfMode(RunMode::Usage);
    command.error = std::move(error);
    return command;
}

} // namespace

Command ParseCommandLine(const QStringList &arguments)
{
    Parser p;
    QCommandLineParser &parser = p.parser;
    // parse() only reports a mistake, where process() would print it and end the program itself;
    // this way the caller keeps the streams and the exit status.
    if (!parser.parse(arguments))
        return Usage(parser.errorText());
    // --help and --version answer alone: beside a job (or anything else)
    // they would replace it unasked.
    const bool helping = parser.isSet(p.help) || parser.isSet(QStringLiteral("help-all"));
    if (helping || parser.isSet(p.version)) {
        // Holds the names as they were typed, repeats included, so "-h -h" counts as two and is
        // refused too.
        const QStringList given = parser.optionNames();
        if (given.size() > 1 || !parser.positionalArguments().isEmpty()) {
            const QStringList alone{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("help-all"),
                                    QStringLiteral("v"), QStringLiteral("version")};
            QString asked;
            // Finds the first of the lone options for the message: "--export VLTRACK1 --help" is
            // answered with "--help goes alone...", and a one-letter name gets a single dash.
            for (const QString &name : given)
                if (asked.isEmpty() && alone.contains(name))
                    asked = name;
            return Usage(QStringLiteral("%1%2 goes alone, without other options or arguments")
                             .arg(asked.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), asked));
        }
        // Exactly one option was given at this point, so it is either help or version.
        return OfMode(helping ? RunMode::Help : RunMode::Version);
    }

    const bool exporting = parser.isSet(ExportOption), checking = parser.isSet(CheckOption),
               importing = parser.isSet(ImportOption), picturing = parser.isSet(PictureOption),
               sending = parser.isSet(SendOption), listing = parser.isSet(ListOption),
               receiving = parser.isSet(ReceiveOption);
    // A sum of 0 is allowed and means the window. The same job option given twice still counts
    // once here; the test for repeats below catches it.
    if (int(exporting) + int(checking) + int(importing) + int(picturing) + int(sending) + int(listing)
            + int(receiving)
        > 1)
        return Usage(QStringLiteral("choose one of --export, --check, --import, --picture, --send, --list and --receive"));
    // An option that could have no effect is an error, not silently ignored, so a slip in the
    // command line shows.
    for (const QCommandLineOption &option : {TicksOption, LapsOption})
        if (parser.isSet(option) && !checking)
            return Usage(QStringLiteral("--%1 goes with --check").arg(option.names().constFirst()));
    for (const QCommandLineOption &option : {CalculatorOption, ElementsOption, ZoomOption})
        if (parser.isSet(option) && !picturing)
            return Usage(QStringLiteral("--%1 goes with --picture").arg(option.names().constFirst()));
    // Without a job option the cable is accepted, since the window's transfers use it.
    if (parser.isSet(CableOption) && (exporting || checking || importing || picturing))
        return Usage(QStringLiteral("--cable goes with --send, --list, --receive or the window"));
    // The lookup runs in any case, but its result counts only if --cable was given; otherwise
    // command.cable keeps its initial value.
    const LinkCable *cable = LinkCableNamed(parser.value(CableOption).toStdString());
    if (parser.isSet(CableOption) && !cable)
        return Usage(QStringLiteral("\"%1\" is not a link cable (%2)").arg(parser.value(CableOption), CableNames()));
    // value() returns the last of several values, so a repeated option would silently drop the
    // earlier ones. --calculator and --elements are left out because a switch given twice says
    // nothing new.
    for (const QCommandLineOption &option :
         {ExportOption, CheckOption, ImportOption, TicksOption, LapsOption, PictureOption, ZoomOption, SendOption,
          ListOption, ReceiveOption, CableOption})
        if (parser.values(option).size() > 1)
            return Usage(QStringLiteral("--%1 is given more than once").arg(option.names().constFirst()));
    // A copy to take from: each mode removes its own arguments from the front, and what remains
    // can only be one folder or file.
    QStringList positional = parser.positionalArguments();

    Command command;
    if (parser.isSet(CableOption))
        command.cable = cable;
    if (picturing) {
        // The picture file first, then the folder.
        if (positional.isEmpty())
            return Usage(QStringLiteral("--picture wants the picture file: --picture SLOT FILE.png [FOLDER]"));
        command.file = positional.takeFirst();
        // Only PNG is written; any other name is a slip (a track file's, a
        // listing's) that would be replaced by a picture.
        if (!command.file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
            return Usage(QStringLiteral("the picture file of --picture ends in .png, not \"%1\"").arg(command.file));
    }
    // Returns before the folder is looked at, as a list neither reads nor writes files.
    if (listing) {
        if (!positional.isEmpty())
            return Usage(QStringLiteral("--list takes no folder or file, not \"%1\"").arg(positional.join(u' ')));
        command.mode = RunMode::List;
        return command;
    }
    // --send SLOT SLOT... [FOLDER]: the slots after the first, then the folder.
    if (sending) {
        const QString first = parser.value(SendOption);
        // False for "all", a program file or an unknown slot. Further slots after those stay in
        // the list and meet the test for more than one argument below.
        const bool many = first != QStringLiteral("all") && TrackSlots().contains(first);
        // Stops at the first name that is no slot: "--send VLTRACK1 VLTRACK2 tracks" takes
        // VLTRACK2 and leaves tracks as the folder. A folder named like a slot has to be written
        // another way, such as ./VLTRACK2.
        while (many && !positional.isEmpty() && TrackSlots().contains(positional.constFirst()))
            command.sendSlots.append(positional.takeFirst());
        // The first slot joins only when others follow. For one slot the list stays empty, which
        // is how RunSend tells a single transfer from a session of several.
        if (!command.sendSlots.isEmpty()) {
            command.sendSlots.prepend(first);
            for (const QString &slot : command.sendSlots)
                if (command.sendSlots.count(slot) > 1)
                    return Usage(QStringLiteral("%1 is given more than once").arg(slot));
        }
    }
    if (positional.size() > 1)
        return Usage(QStringLiteral("one folder or file at most, not \"%1\"").arg(positional.join(u' ')));
    // Empty when no argument is left, as value() does not fail on an empty list.
    const QString rest = positional.value(0);
    // Nothing asks for a job, so the argument is what the window should open and the mode stays as
    // the command was created.
    if (!exporting && !checking && !importing && !picturing && !sending && !receiving) {
        command.path = rest;
        return command;
    }
    // From here on the remaining argument is a folder; the modes that take none have returned or
    // refuse it below.
    command.folder = rest;
    if (receiving) {
        command.mode = RunMode::Receive;
        command.program = parser.value(ReceiveOption);
        // The name becomes a file name: only a calculator program's name is
        // taken.
        if (command.program != QStringLiteral("all") && !IsProgramName(command.program.toStdString()))
            return Usage(QStringLiteral("\"%1\" is not a calculator program name (1 to 8 capital letters and "
                                        "digits, a letter first) nor \"all\"")
                             .arg(command.program));
        return command;
    }
    if (sending) {
        command.mode = RunMode::Send;
        const QString target = parser.value(SendOption);
        // Tested before the slots, and in either case of the letters. The file is named from where
        // the program was started, so a folder beside it would have no meaning and is refused.
        if (target.endsWith(QStringLiteral(".8xp"), Qt::CaseInsensitive)) {
            if (!rest.isEmpty())
                return Usage(QStringLiteral("--send FILE.8xp takes no folder"));
            command.file = target;
            return command;
        }
        if (target == QStringLiteral("all")) {
            command.allSlots = true;
            return command;
        }
        // With several slots this holds the first one as well, so its check covers that case;
        // RunSend looks at sendSlots before it looks here.
        command.slot = target;
        if (!TrackSlots().contains(command.slot))
            return Usage(QStringLiteral("\"%1\" is neither a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ) "
                                        "nor a program file (FILE.8xp)")
                             .arg(command.slot));
        return command;
    }
    if (importing) {
        command.mode = RunMode::Import;
        // The name is taken as it is; whether the file is a track's program is found out when
        // RunImport reads it.
        command.file = parser.value(ImportOption);
        return command;
    }
    // Only export, check and picture are left. The next line makes the same choice again for the
    // option that holds the slot, so the two have to stay in step.
    command.mode = exporting ? RunMode::Export : checking ? RunMode::Check : RunMode::Picture;
    command.slot = parser.value(exporting ? ExportOption : checking ? CheckOption : PictureOption);
    // Can be true only for a picture, since the earlier test refused these switches with other
    // modes.
    command.calculator = parser.isSet(CalculatorOption);
    command.elements = parser.isSet(ElementsOption);
    if (!TrackSlots().contains(command.slot))
        return Usage(QStringLiteral("\"%1\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)")
                         .arg(command.slot));
    if (picturing && parser.isSet(ZoomOption)) {
        bool ok = false;
        command.zoom = parser.value(ZoomOption).toInt(&ok);
        // `ok` is false for text that is no whole number, such as "2x". Without --zoom the
        // command's initial zoom stands.
        if (!ok || command.zoom < 1 || command.zoom > MaxPictureZoom)
            return Usage(QStringLiteral("--zoom wants a zoom from 1 to %1, not \"%2\"")
                             .arg(MaxPictureZoom)
                             .arg(parser.value(ZoomOption)));
    }
    if (checking && parser.isSet(TicksOption)) {
        bool ok = false;
        command.ticks = parser.value(TicksOption).toLongLong(&ok);
        // The test of `ok` matters: a failed conversion yields 0, which is within the range, so
        // "--ticks abc" would otherwise pass as 0 ticks.
        if (!ok || command.ticks < 0 || command.ticks > MaxCheckTicks)
            return Usage(QStringLiteral("--ticks wants a number of ticks from 0 to %1, not \"%2\"")
                             .arg(MaxCheckTicks)
                             .arg(parser.value(TicksOption)));
    }
    if (checking && parser.isSet(LapsOption)) {
        bool ok = false;
        command.laps = parser.value(LapsOption).toLongLong(&ok);
        // Starts at 1 because RunCheck reads 0 as no demand for laps. There is no upper limit but
        // that of the type.
        if (!ok || command.laps < 1)
            return Usage(QStringLiteral("--laps wants a number of laps from 1 up, not \"%1\"")
                             .arg(parser.value(LapsOption)));
    }
    return command;
}

QString CommandLineHelp()
{
    // The help needs only the registered options, so nothing is parsed. The text takes the
    // program's name from QCoreApplication, which has to exist by then.
    Parser p;
    return p.parser.helpText() +
           QStringLiteral("\nExit statuses of --export, --check, --import, --picture, --send, --list and --receive, "
                          "and of the window:\n") +
           ExitStatusHelp();
}
