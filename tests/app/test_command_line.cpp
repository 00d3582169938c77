// The forms the command line selects, and the command lines it refuses.
#include "AppTestSupport.h"

#include "app/CommandLine.h"

namespace {

Command Parse(const QStringList &arguments)
{
    return ParseCommandLine(QStringList{QStringLiteral("vellomar")} + arguments);
}

TEST(CommandLine, SelectsTheFormAndItsValues)
{
    struct Case {
        QStringList arguments;
        Form form;
        QString path, slot, file, folder;
        int64_t ticks;
    };
    const Case cases[] = {
        {{}, Form::Window, "", "", "", "", 10000},
        {{"tracks"}, Form::Window, "tracks", "", "", "", 10000},
        {{"some/VLTRACK3.vlt"}, Form::Window, "some/VLTRACK3.vlt", "", "", "", 10000},
        {{"--export", "VLTRACK3"}, Form::Export, "", "VLTRACK3", "", "", 10000},
        {{"--export", "VLTRACKZ", "tracks"}, Form::Export, "", "VLTRACKZ", "", "tracks", 10000},
        {{"tracks", "--export=VLTRACK0"}, Form::Export, "", "VLTRACK0", "", "tracks", 10000},
        {{"--check", "VLTRACK1"}, Form::Check, "", "VLTRACK1", "", "", 10000},
        {{"--check", "VLTRACK1", "tracks", "--ticks", "250"}, Form::Check, "", "VLTRACK1", "", "tracks", 250},
        {{"--ticks", "0", "--check", "VLTRACK1"}, Form::Check, "", "VLTRACK1", "", "", 0},
        {{"--import", "VLTRACK1.8xp"}, Form::Import, "", "", "VLTRACK1.8xp", "", 10000},
        {{"--import", "in/x.8xp", "out"}, Form::Import, "", "", "in/x.8xp", "out", 10000},
        {{"--help"}, Form::Help, "", "", "", "", 10000},
        {{"-h"}, Form::Help, "", "", "", "", 10000},
        {{"--help-all"}, Form::Help, "", "", "", "", 10000},
        {{"--export", "VLTRACK1", "--help"}, Form::Help, "", "", "", "", 10000},
        {{"--version"}, Form::Version, "", "", "", "", 10000},
        {{"-v"}, Form::Version, "", "", "", "", 10000},
    };
    for (const Case &c : cases) {
        const Command command = Parse(c.arguments);
        const std::string line = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.form, c.form) << line << ": " << command.error.toStdString();
        EXPECT_EQ(command.path, c.path) << line;
        EXPECT_EQ(command.slot, c.slot) << line;
        EXPECT_EQ(command.file, c.file) << line;
        EXPECT_EQ(command.folder, c.folder) << line;
        EXPECT_EQ(command.ticks, c.ticks) << line;
    }
}

TEST(CommandLine, RefusesWhatItCannotRun)
{
    struct Case {
        QStringList arguments;
        QString error;
    };
    const Case cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"--export"}, "Missing value after '--export'."},
        {{"--export", "VLTRACK"}, "\"VLTRACK\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)"},
        {{"--export", "vltrack1"}, "\"vltrack1\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)"},
        {{"--check", "VLTRACK1.vlt"}, "\"VLTRACK1.vlt\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)"},
        {{"--export", "VLTRACK1", "--check", "VLTRACK1"}, "choose one of --export, --check and --import"},
        {{"--export", "VLTRACK1", "--export", "VLTRACK2"}, "--export is given more than once"},
        {{"--export", "VLTRACK1", "--ticks", "5"}, "--ticks goes with --check"},
        {{"--ticks", "5"}, "--ticks goes with --check"},
        {{"--check", "VLTRACK1", "--ticks", "-1"}, "--ticks wants a number of ticks from 0 up, not \"-1\""},
        {{"--check", "VLTRACK1", "--ticks", "ten"}, "--ticks wants a number of ticks from 0 up, not \"ten\""},
        {{"--export", "VLTRACK1", "a", "b"}, "one folder or file at most, not \"a b\""},
        {{"a", "b"}, "one folder or file at most, not \"a b\""},
    };
    for (const Case &c : cases) {
        const Command command = Parse(c.arguments);
        EXPECT_EQ(command.form, Form::Usage) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.error, c.error) << c.arguments.join(u' ').toStdString();
    }
}

// The program's own answers to --help, --version and a wrong command line.
TEST(CommandLine, HelpVersionAndUsageFromTheProgram)
{
    QTemporaryDir folder;
    const ProgramRun help = RunProgram({"--help"}, folder.path());
    EXPECT_EQ(help.status, 0);
    for (const char *part : {"--export <SLOT>", "--check <SLOT>", "--ticks <N>", "--import <FILE.8xp>",
                             "[FOLDER|FILE]", "7  the program file holds no exported track"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(part))) << part << "\n" << help.out.toStdString();

    const ProgramRun version = RunProgram({"--version"}, folder.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("vellomar " VL_VERSION "\n"));

    const ProgramRun wrong = RunProgram({"--export", "VLTRACK"}, folder.path());
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_EQ(wrong.err, QStringLiteral("vellomar: \"VLTRACK\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to "
                                        "VLTRACKZ)\nTry \"vellomar --help\".\n"));
    EXPECT_TRUE(FolderEntries(folder.path()).isEmpty());
}

} // namespace
