// What the command line runs, the command lines it refuses, and the exit
// statuses --help and the README list.
#include "AppTestSupport.h"

#include "app/CommandLine.h"
#include "app/ExitStatus.h"

#include <QRegularExpression>
#include <set>

namespace {

// Runs the program's own parser inside the test process and hands back its Command, so a case can
// look at each field without starting the program. A refused line comes back as mode Usage with
// the reason in error. The name put in front stands where a real argument list has the program's
// name; without it the parser would be given the first argument in that place.
Command Parse(const QStringList &arguments)
{
    return ParseCommandLine(QStringList{QStringLiteral("vellomar")} + arguments);
}

// A row gives the complete outcome, blanks included: a word that lands in the wrong field fails
// twice, once where it is missing and once where it turns up. Ticks is 10000 in the rows without
// --ticks, whatever their mode, so the default belongs to the Command and not to --check alone.
TEST(CommandLine, SelectsWhatItRunsAndItsValues)
{
    struct Case {
        QStringList arguments;
        RunMode mode;
        // The rows fill these by position and all four are strings, so two swapped values still
        // compile. A bare word goes to path when the window is run, but to folder beside a job
        // such as --export; file is the .8xp or .png a job names.
        QString path, slot, file, folder;
        int64_t ticks;
    };
    // Some rows put the bare words before the option, because order between the two must not
    // matter. Among the bare words themselves it does: with --picture the first is the picture
    // file and the second the folder, so "map.png --calculator --picture=VLTRACK1 tracks" gives
    // file map.png and folder tracks. For --send the ending decides between slot and file, in
    // either case: in/X.8XP is a file.
    const Case cases[] = {
        {{}, RunMode::Window, "", "", "", "", 10000},
        {{"tracks"}, RunMode::Window, "tracks", "", "", "", 10000},
        {{"some/VLTRACK3.vlt"}, RunMode::Window, "some/VLTRACK3.vlt", "", "", "", 10000},
        {{"--export", "VLTRACK3"}, RunMode::Export, "", "VLTRACK3", "", "", 10000},
        {{"--export", "VLTRACKZ", "tracks"}, RunMode::Export, "", "VLTRACKZ", "", "tracks", 10000},
        {{"tracks", "--export=VLTRACK0"}, RunMode::Export, "", "VLTRACK0", "", "tracks", 10000},
        {{"--check", "VLTRACK1"}, RunMode::Check, "", "VLTRACK1", "", "", 10000},
        {{"--check", "VLTRACK1", "tracks", "--ticks", "250"}, RunMode::Check, "", "VLTRACK1", "", "tracks", 250},
        {{"--ticks", "0", "--check", "VLTRACK1"}, RunMode::Check, "", "VLTRACK1", "", "", 0},
        {{"--import", "VLTRACK1.8xp"}, RunMode::Import, "", "", "VLTRACK1.8xp", "", 10000},
        {{"--import", "in/x.8xp", "out"}, RunMode::Import, "", "", "in/x.8xp", "out", 10000},
        {{"--picture", "VLTRACK1", "map.png"}, RunMode::Picture, "", "VLTRACK1", "map.png", "", 10000},
        {{"--picture", "VLTRACKB", "out/MAP.PNG", "tracks"}, RunMode::Picture, "", "VLTRACKB", "out/MAP.PNG", "tracks",
         10000},
        {{"map.png", "--calculator", "--picture=VLTRACK1", "tracks"}, RunMode::Picture, "", "VLTRACK1", "map.png",
         "tracks", 10000},
        {{"--send", "VLTRACK2"}, RunMode::Send, "", "VLTRACK2", "", "", 10000},
        {{"--send", "VLTRACK2", "tracks"}, RunMode::Send, "", "VLTRACK2", "", "tracks", 10000},
        {{"--send", "in/x.8xp"}, RunMode::Send, "", "", "in/x.8xp", "", 10000},
        {{"--send", "in/X.8XP"}, RunMode::Send, "", "", "in/X.8XP", "", 10000},
        {{"--help"}, RunMode::Help, "", "", "", "", 10000},
        {{"-h"}, RunMode::Help, "", "", "", "", 10000},
        {{"--help-all"}, RunMode::Help, "", "", "", "", 10000},
        {{"--version"}, RunMode::Version, "", "", "", "", 10000},
        {{"-v"}, RunMode::Version, "", "", "", "", 10000},
    };
    for (const Case &c : cases) {
        const Command command = Parse(c.arguments);
        // The rows share the same few expectations, so the joined arguments in the message are
        // what tells which row failed.
        const std::string line = c.arguments.join(u' ').toStdString();
        // The parser's error is printed with the mode, since a row refused by mistake shows up
        // here as Usage and the error says why.
        EXPECT_EQ(command.mode, c.mode) << line << ": " << command.error.toStdString();
        EXPECT_EQ(command.path, c.path) << line;
        EXPECT_EQ(command.slot, c.slot) << line;
        EXPECT_EQ(command.file, c.file) << line;
        EXPECT_EQ(command.folder, c.folder) << line;
        EXPECT_EQ(command.ticks, c.ticks) << line;
    }
}

// The cable is optional both for a transfer and for the window. A line without --cable must leave
// the pointer null, which is how the rest of the program can tell that no cable was named.
TEST(CommandLine, TakesTheCableOfSendAndOfTheWindow)
{
    const struct {
        QStringList arguments;
        RunMode mode;
        // The name as typed, or empty for a line that names no cable and so expects a null
        // pointer.
        QString cable;
    } cases[] = {
        {{"--send", "VLTRACK2"}, RunMode::Send, ""},
        {{"--send", "VLTRACK2", "--cable", "tie"}, RunMode::Send, "tie"},
        {{"--cable=silverlink", "--send", "a.8xp"}, RunMode::Send, "silverlink"},
        {{"--cable", "usb"}, RunMode::Window, "usb"},
        {{"--cable", "tie-usb", "tracks"}, RunMode::Window, "tie-usb"},
        {{"tracks"}, RunMode::Window, ""},
    };
    for (const auto &c : cases) {
        const Command command = Parse(c.arguments);
        EXPECT_EQ(command.mode, c.mode) << c.arguments.join(u' ').toStdString() << ": " << command.error.toStdString();
        // The row the name checked as, not the name again.
        EXPECT_EQ(command.cable, c.cable.isEmpty() ? nullptr : LinkCableNamed(c.cable.toStdString()))
            << c.arguments.join(u' ').toStdString();
        // Rows without a cable have a null pointer here, and the expectation above does not stop
        // the test when it fails, so the name may be read only behind this check.
        if (command.cable) {
            // The text is built from pointer and length, so it does not depend on a zero byte
            // after the name.
            EXPECT_EQ(QString::fromUtf8(command.cable->name.data(), qsizetype(command.cable->name.size())), c.cable);
        }
    }
}

// The values that are accepted, up to the edge; the refused ones are in RefusesWhatItCannotRun.
// The limit itself is allowed: 1000000000 passes here and 1000000001 is refused there.
TEST(CommandLine, CheckTakesTicksUpToTheirLimitAndLapsToAskFor)
{
    struct Case {
        QStringList arguments;
        // Laps is 0 when --laps is not given. That cannot be mistaken for a request, because
        // "--laps 0" is refused as a number below 1.
        int64_t ticks, laps;
    };
    const Case cases[] = {
        {{"--check", "VLTRACK1"}, 10000, 0},
        {{"--check", "VLTRACK1", "--ticks", "1000000000"}, 1000000000, 0},
        {{"--check", "VLTRACK1", "--laps", "6"}, 10000, 6},
        {{"--laps=7", "--check", "VLTRACK1", "tracks", "--ticks", "20000"}, 20000, 7},
    };
    for (const Case &c : cases) {
        const Command command = Parse(c.arguments);
        const std::string line = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.mode, RunMode::Check) << line << ": " << command.error.toStdString();
        EXPECT_EQ(command.ticks, c.ticks) << line;
        EXPECT_EQ(command.laps, c.laps) << line;
    }
}

// The transfers of one link session: several slots, every slot, listing,
// receiving.
TEST(CommandLine, TakesTheTransfersOfOneSession)
{
    struct Case {
        QStringList arguments;
        RunMode mode;
        // Filled when two or more slots are named. One slot with a folder, as in "--send VLTRACK1
        // tracks", leaves it empty, so code that reads a Send command has to look at slot,
        // sendSlots, allSlots and file.
        QStringList sendSlots;
        bool allSlots;
        // For --receive the word "all" stays in program as it was typed, whereas --send turns it
        // into allSlots. Code that handles Receive must therefore compare the name with "all"
        // itself.
        QString program, folder, cable;
    };
    // After --send the leading words that are slots are collected, and the first other word is the
    // folder: VLTRACK1 VLTRACK2 VLTRACKZ tracks gives three slots and folder tracks. A slot after
    // the folder is refused, which RefusesWhatItCannotRun covers.
    const Case cases[] = {
        {{"--send", "VLTRACK1", "VLTRACK2"}, RunMode::Send, {"VLTRACK1", "VLTRACK2"}, false, "", "", ""},
        {{"--send", "VLTRACK1", "VLTRACK2", "VLTRACKZ", "tracks"}, RunMode::Send, {"VLTRACK1", "VLTRACK2", "VLTRACKZ"},
         false, "", "tracks", ""},
        {{"--send", "VLTRACK1", "tracks"}, RunMode::Send, {}, false, "", "tracks", ""},
        {{"--send", "all"}, RunMode::Send, {}, true, "", "", ""},
        {{"--send", "all", "tracks", "--cable", "tie-usb"}, RunMode::Send, {}, true, "", "tracks", "tie-usb"},
        {{"--list"}, RunMode::List, {}, false, "", "", ""},
        {{"--list", "--cable", "tie"}, RunMode::List, {}, false, "", "", "tie"},
        {{"--receive", "VLTRACK1"}, RunMode::Receive, {}, false, "VLTRACK1", "", ""},
        {{"--receive", "NOTES", "out", "--cable", "silverlink"}, RunMode::Receive, {}, false, "NOTES", "out",
         "silverlink"},
        {{"--receive", "all", "out"}, RunMode::Receive, {}, false, "all", "out", ""},
    };
    for (const Case &c : cases) {
        const Command command = Parse(c.arguments);
        const std::string line = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.mode, c.mode) << line << ": " << command.error.toStdString();
        EXPECT_EQ(command.sendSlots, c.sendSlots) << line;
        EXPECT_EQ(command.allSlots, c.allSlots) << line;
        EXPECT_EQ(command.program, c.program) << line;
        EXPECT_EQ(command.folder, c.folder) << line;
        // A null cable is turned into an empty string, so rows with and without a cable go through
        // one comparison and the null pointer is not followed.
        EXPECT_EQ(command.cable ? QString::fromUtf8(command.cable->name.data(), qsizetype(command.cable->name.size()))
                                : QString(),
                  c.cable)
            << line;
    }
}

// Every refusal has the same shape: mode Usage and one message. The texts are compared whole, so
// rewording a message, or adding an option to the "choose one of" list, means changing the rows
// here as well.
TEST(CommandLine, RefusesWhatItCannotRun)
{
    struct Case {
        QStringList arguments;
        // The bare message. The program adds "vellomar: " before it and the hint about --help
        // after it, as HelpVersionAndUsageFromTheProgram shows.
        QString error;
    };
    // Several rows break more than one rule or sit next to a valid line, and so fix which message
    // wins. "-h -v" blames -h, the first of the two, spelled as it was typed. "--picture VLTRACK1
    // tracks map.png" blames "tracks", since the first bare word is taken as the picture file.
    // "--send VLTRACK1 tracks VLTRACK2" quotes both last words, since the slots ended at tracks.
    // The longest --ticks value does not fit in 64 bits, and the message must still quote it digit
    // for digit.
    const Case cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        // --help and --version go alone: beside a job they would replace it.
        {{"--export", "VLTRACK1", "--help"}, "--help goes alone, without other options or arguments"},
        {{"--check", "VLTRACK1", "tracks", "-v"}, "-v goes alone, without other options or arguments"},
        {{"-h", "--check", "VLTRACK1"}, "-h goes alone, without other options or arguments"},
        {{"--import", "x.8xp", "--version"}, "--version goes alone, without other options or arguments"},
        {{"--picture", "VLTRACK1", "a.png", "--help-all"}, "--help-all goes alone, without other options or arguments"},
        {{"--export=VLTRACK1", "-v"}, "-v goes alone, without other options or arguments"},
        {{"-h", "-v"}, "-h goes alone, without other options or arguments"},
        {{"--version", "tracks"}, "--version goes alone, without other options or arguments"},
        {{"--export"}, "Missing value after '--export'."},
        {{"--export", "VLTRACK"}, "\"VLTRACK\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)"},
        {{"--export", "vltrack1"}, "\"vltrack1\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)"},
        {{"--check", "VLTRACK1.vlt"}, "\"VLTRACK1.vlt\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)"},
        {{"--export", "VLTRACK1", "--check", "VLTRACK1"}, "choose one of --export, --check, --import, --picture, --send, --list and --receive"},
        {{"--picture", "VLTRACK1", "a.png", "--import", "x.8xp"}, "choose one of --export, --check, --import, --picture, --send, --list and --receive"},
        {{"--picture", "VLTRACK1"}, "--picture wants the picture file: --picture SLOT FILE.png [FOLDER]"},
        {{"--picture", "VLTRACK1", "VLTRACK1.vlt"}, "the picture file of --picture ends in .png, not \"VLTRACK1.vlt\""},
        {{"--picture", "VLTRACK1", "tracks", "map.png"}, "the picture file of --picture ends in .png, not \"tracks\""},
        {{"--picture", "VLTRACK", "a.png"}, "\"VLTRACK\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)"},
        {{"--picture", "VLTRACK1", "a.png", "b", "c"}, "one folder or file at most, not \"b c\""},
        {{"--picture", "VLTRACK1", "a.png", "--picture", "VLTRACK2"}, "--picture is given more than once"},
        {{"--calculator"}, "--calculator goes with --picture"},
        {{"--export", "VLTRACK1", "--elements"}, "--elements goes with --picture"},
        {{"--zoom", "2"}, "--zoom goes with --picture"},
        {{"--picture", "VLTRACK1", "a.png", "--zoom", "0"}, "--zoom wants a zoom from 1 to 4, not \"0\""},
        {{"--picture", "VLTRACK1", "a.png", "--zoom", "5"}, "--zoom wants a zoom from 1 to 4, not \"5\""},
        {{"--picture", "VLTRACK1", "a.png", "--zoom", "two"}, "--zoom wants a zoom from 1 to 4, not \"two\""},
        {{"--picture", "VLTRACK1", "a.png", "--zoom", "2", "--zoom", "3"}, "--zoom is given more than once"},
        {{"--picture", "VLTRACK1", "a.png", "--ticks", "5"}, "--ticks goes with --check"},
        {{"--export", "VLTRACK1", "--export", "VLTRACK2"}, "--export is given more than once"},
        {{"--export", "VLTRACK1", "--ticks", "5"}, "--ticks goes with --check"},
        {{"--ticks", "5"}, "--ticks goes with --check"},
        {{"--check", "VLTRACK1", "--ticks", "-1"}, "--ticks wants a number of ticks from 0 to 1000000000, not \"-1\""},
        {{"--check", "VLTRACK1", "--ticks", "ten"}, "--ticks wants a number of ticks from 0 to 1000000000, not \"ten\""},
        {{"--check", "VLTRACK1", "--ticks", "1000000001"},
         "--ticks wants a number of ticks from 0 to 1000000000, not \"1000000001\""},
        {{"--check", "VLTRACK1", "--ticks", "10000000000"},
         "--ticks wants a number of ticks from 0 to 1000000000, not \"10000000000\""},
        {{"--check", "VLTRACK1", "--ticks", "99999999999999999999"},
         "--ticks wants a number of ticks from 0 to 1000000000, not \"99999999999999999999\""},
        {{"--check", "VLTRACK1", "--laps", "0"}, "--laps wants a number of laps from 1 up, not \"0\""},
        {{"--check", "VLTRACK1", "--laps", "six"}, "--laps wants a number of laps from 1 up, not \"six\""},
        {{"--check", "VLTRACK1", "--laps", "1", "--laps", "2"}, "--laps is given more than once"},
        {{"--export", "VLTRACK1", "--laps", "5"}, "--laps goes with --check"},
        {{"--laps", "5"}, "--laps goes with --check"},
        {{"--export", "VLTRACK1", "a", "b"}, "one folder or file at most, not \"a b\""},
        {{"--send", "VLTRACK1", "--cable", "serial"}, "\"serial\" is not a link cable (usb, silverlink, tie, tie-usb)"},
        {{"--send", "TRACK1"}, "\"TRACK1\" is neither a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ) nor a program file (FILE.8xp)"},
        {{"--send", "a.8xp", "tracks"}, "--send FILE.8xp takes no folder"},
        {{"--check", "VLTRACK1", "--cable", "tie"}, "--cable goes with --send, --list, --receive or the window"},
        // A received name becomes a file name only when it is a program's name.
        {{"--receive", "../X"}, "\"../X\" is not a calculator program name (1 to 8 capital letters and digits, a letter "
                                "first) nor \"all\""},
        {{"--receive", "vltrack1"}, "\"vltrack1\" is not a calculator program name (1 to 8 capital letters and digits, "
                                    "a letter first) nor \"all\""},
        {{"--receive", "TOOLONGNAME"}, "\"TOOLONGNAME\" is not a calculator program name (1 to 8 capital letters and "
                                       "digits, a letter first) nor \"all\""},
        {{"--receive", "1TRACK"}, "\"1TRACK\" is not a calculator program name (1 to 8 capital letters and digits, a "
                                  "letter first) nor \"all\""},
        {{"--receive", "VLTRACK1", "a", "b"}, "one folder or file at most, not \"a b\""},
        {{"--list", "tracks"}, "--list takes no folder or file, not \"tracks\""},
        {{"--list", "--send", "VLTRACK1"}, "choose one of --export, --check, --import, --picture, --send, --list and --receive"},
        {{"--send", "VLTRACK1", "VLTRACK2", "VLTRACK1"}, "VLTRACK1 is given more than once"},
        {{"--send", "VLTRACK1", "VLTRACK2", "a", "b"}, "one folder or file at most, not \"a b\""},
        {{"--send", "VLTRACK1", "tracks", "VLTRACK2"}, "one folder or file at most, not \"tracks VLTRACK2\""},
        {{"--send", "all", "a", "b"}, "one folder or file at most, not \"a b\""},
        {{"a", "b"}, "one folder or file at most, not \"a b\""},
    };
    for (const Case &c : cases) {
        const Command command = Parse(c.arguments);
        // Checked apart from the text: a command that kept its job's mode would still be run, even
        // with an error set.
        EXPECT_EQ(command.mode, RunMode::Usage) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.error, c.error) << c.arguments.join(u' ').toStdString();
    }
}

TEST(CommandLine, PictureTakesTheViewAndTheOverlay)
{
    // Each row holds only the options that follow a fixed, valid --picture line, so the first row,
    // with none, shows the defaults: no calculator view, no elements, zoom 1. Zoom is tried at
    // both ends of its range, 1 and 4; 0 and 5 are refused in RefusesWhatItCannotRun.
    const struct {
        QStringList options;
        bool calculator, elements;
        int zoom;
    } cases[] = {
        {{}, false, false, 1},
        {{"--calculator"}, true, false, 1},
        {{"--elements"}, false, true, 1},
        {{"--elements", "--calculator"}, true, true, 1},
        {{"--zoom", "1"}, false, false, 1},
        {{"--zoom", "4", "--calculator"}, true, false, 4},
        {{"--zoom=2"}, false, false, 2},
    };
    for (const auto &c : cases) {
        const Command command = Parse(QStringList{"--picture", "VLTRACK1", "map.png"} + c.options);
        // This one stops the test, because the view and zoom of a refused line say nothing about
        // its options.
        ASSERT_EQ(command.mode, RunMode::Picture) << command.error.toStdString();
        EXPECT_EQ(command.calculator, c.calculator) << c.options.join(u' ').toStdString();
        EXPECT_EQ(command.elements, c.elements) << c.options.join(u' ').toStdString();
        EXPECT_EQ(command.zoom, c.zoom) << c.options.join(u' ').toStdString();
    }
    // Without --picture the flag must be off, here for an export.
    EXPECT_FALSE(Parse({"--export", "VLTRACK1"}).calculator);
}

// The program's own answers to --help, --version and a wrong command line.
TEST(CommandLine, HelpVersionAndUsageFromTheProgram)
{
    // An empty folder as the working directory, so that anything a run leaves behind can be seen
    // at the end.
    QTemporaryDir folder;
    const ProgramRun help = RunProgram({"--help"}, folder.path());
    EXPECT_EQ(help.status, 0);
    // Only pieces of the help are looked for, so its wording and line breaks can change around
    // them. The last piece comes from the list of exit statuses, not from the options.
    for (const char *part : {"--export <SLOT>", "--check <SLOT>", "--ticks <N>", "--import <FILE.8xp>",
                             "[FOLDER|FILE]", "--picture <SLOT>", "--calculator", "--elements", "--zoom <N>",
                             "7  the program file holds no exported track"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(part))) << part << "\n" << help.out.toStdString();

    const ProgramRun version = RunProgram({"--version"}, folder.path());
    EXPECT_EQ(version.status, 0);
    // VL_VERSION is a string literal given by the build and joined to its neighbours by the
    // compiler, so the test follows a new version number without being edited.
    EXPECT_EQ(version.out, QStringLiteral("vellomar " VL_VERSION "\n"));

    // VLTRACK lacks the last digit or letter of a slot name. Status 2 is the one for a wrong
    // command line, and its message goes to the error output, leaving standard output empty for
    // scripts.
    const ProgramRun wrong = RunProgram({"--export", "VLTRACK"}, folder.path());
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_EQ(wrong.err, QStringLiteral("vellomar: \"VLTRACK\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to "
                                        "VLTRACKZ)\nTry \"vellomar --help\".\n"));
    // The refused export must end before it writes anything.
    EXPECT_TRUE(FolderEntries(folder.path()).isEmpty());
}

// --help lists every status of the table, once, with its meaning, and the
// statuses are those the program ends with.
TEST(ExitStatuses, HelpListsEveryStatusOfTheTable)
{
    QTemporaryDir folder;
    const ProgramRun help = RunProgram({"--help"}, folder.path());
    // Without a help text every check below would fail for the same reason, so the test ends here.
    ASSERT_EQ(help.status, 0);
    // Used twice: while the table is read, a failed insert reveals a status listed twice;
    // afterwards the set shows which statuses have a row at all.
    std::set<int> seen;
    for (const ExitStatusMeaning &row : ExitStatusTable) {
        EXPECT_TRUE(seen.insert(int(row.status)).second) << "status " << int(row.status) << " is listed twice";
        // The number is padded to two places, so status 7 is looked for as three spaces, 7, two
        // spaces and its meaning. The newlines at both ends make it match a whole line, not the
        // start of a longer one. The meaning is filled in last, so a percent sign in it is not
        // taken for a placeholder.
        const QString line = QStringLiteral("\n  %1  %2\n").arg(int(row.status), 2).arg(QString::fromUtf8(row.meaning));
        EXPECT_EQ(help.out.count(line), 1) << line.toStdString() << "\n" << help.out.toStdString();
    }
    // The other direction: the loop above cannot notice a status that has no row. This list is
    // kept by hand, so a new status is checked for a row only once it is added here.
    for (int status : {ExitSuccess, ExitOtherFailure, ExitUsage, ExitInput, ExitOutput, ExitNoScript, ExitScriptFailed,
                       ExitNotATrack, ExitNoCalculator, ExitRefused, ExitLinkBroken, ExitNoSuchProgram})
        EXPECT_EQ(seen.count(status), 1u) << "status " << status << " is not in the table";
    // The statuses come after the options, under their heading.
    EXPECT_LT(help.out.indexOf("--import <FILE.8xp>"), help.out.indexOf("Exit statuses of"));
}

// The README's table of exit statuses says what the program's table says,
// row for row (the README marks names as code).
TEST(ExitStatuses, TheReadmeTableIsTheProgramsTable)
{
    QFile readme(QStringLiteral(VL_README));
    // Text mode turns Windows line ends into plain newlines; a carriage return left at the end of
    // a line would keep the row pattern from matching.
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    // The table is found by its exact heading, so changing the heading in the README fails the
    // test on the next line instead of comparing nothing.
    const qsizetype start = text.indexOf("| status | meaning |");
    ASSERT_GE(start, 0);
    QStringList rows;
    // The second group takes as much as it can and gives back only the closing bar, so a meaning
    // may itself contain a bar.
    const QRegularExpression row(QStringLiteral("^\\| (\\d+) \\| (.*) \\|$"));
    // The text starts at the heading, so the first two lines, the heading and the rule under it,
    // are skipped.
    for (const QString &line : text.mid(start).split(u'\n').mid(2)) {
        const QRegularExpressionMatch match = row.match(line);
        // The first line that is not a row ends the table, which keeps any later table of the
        // README out of the comparison.
        if (!match.hasMatch())
            break;
        // The backquotes are taken out because the program's table has plain text. A row becomes
        // the number, a space and the meaning, the same form the expected list is built in.
        rows << match.captured(1) + u' ' + match.captured(2).remove(u'`');
    }
    QStringList expected;
    for (const ExitStatusMeaning &meaning : ExitStatusTable)
        expected << QString::number(int(meaning.status)) + u' ' + QString::fromUtf8(meaning.meaning);
    // Comparing the lists whole also checks the order and the number of rows, so a status added to
    // the program's table needs its README row in the same place.
    EXPECT_EQ(rows, expected);
}

} // namespace
