// vellomar --list, --receive NAME|all [FOLDER] and --send of several slots,
// against a virtual calculator on the libraries' virtual link that holds an
// exported track and other programs; an exit status for each way they end.
#include "AppTestSupport.h"

#include "packer/ProgramFile.h"
#include "tests/link/harness/VirtualCalculator.h"

#include <QFileInfo>

#include <fstream>

#include <sys/stat.h>

namespace {


// Runs the built program as a child process against a virtual calculator and judges each run by
// its exit status, its text and the files it leaves. For every test the fixture exports the sample
// track afresh, and holding() turns that program into the file the calculator serves. A test
// starts the calculator first, then the program through run(), then calls finish(), which gives
// back the record of what was stored. Source files and results lie in two separate folders. Tests
// that loop over Protocols reuse both folders, so each round has to set up or clear what the next
// one relies on.
struct Protocol {
    const char *calculator;
    const char *cable;
};
// Each row pairs the model the virtual calculator plays with the --cable value for the program, so
// the two must be changed together. The listing test also tells the rows apart by the text "tie".
const Protocol Protocols[] = {{"ti83p", "tie"}, {"ti84p-usb", "tie-usb"}};

// A folder with the sample track exported as VLTRACK1.8xp, and a calculator
// holding that program, a program that is no track and one whose name is no
// file name.
class CalculatorFolder : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, so the tests can count on
    // VLTRACK1.vlt and VLTRACK1.8xp being in folder(). The export runs with the packer's folder on
    // PATH, RunProgram's default.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_out.isValid());
        ASSERT_TRUE(QFile::copy(SampleTrack, path("VLTRACK1.vlt")));
        const ProgramRun exported = RunProgram({QStringLiteral("--export"), QStringLiteral("VLTRACK1")}, folder());
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        m_program = ReadProtectedProgram(QFile::encodeName(path("VLTRACK1.8xp")).toStdString());
        m_file = ReadBytes(path("VLTRACK1.8xp"));
    }

    // The calculator's holding file: the track as VLTRACK1 (and as VLTRACK7
    // when asked), a program that is no track, and `extra` lines.
    std::string holding(const std::string &extra = {}, bool second = false)
    {
        const std::string file = path("holding").toStdString();
        // Opening truncates the file, so each call in a loop starts afresh. The stream is flushed
        // and closed when the function returns, before the calculator is constructed with the
        // path.
        std::ofstream out(file);
        // RAM first, then archive: the listing test expects these two numbers back in the line on
        // free memory.
        out << "free 20000 800000\n";
        out << HeldVariable("VLTRACK1", 6, false, ProgramData(m_program.bytes));
        if (second)
            out << HeldVariable("VLTRACK7", 6, true, ProgramData(m_program.bytes));
        // The three bytes given here count as 5 in the program's listing and in its message on
        // skipped programs.
        out << HeldVariable("NOTES", 5, false, ProgramData({1, 2, 3}));
        // A track's program under a name that is no file name.
        out << HeldVariable("../X", 6, false, ProgramData(m_program.bytes));
        // Extra lines are written as they come, so each must bring its own newline, as "room 2\n"
        // does.
        out << extra;
        return file;
    }

    // The arguments are taken by value because the cable option is appended to them. `where` is
    // the working folder of the child process; the sending tests pass out() there, so the program
    // files can only be found through the folder argument.
    ProgramRun run(QStringList arguments, const char *cable, const QString &where)
    {
        return RunProgram(arguments << QStringLiteral("--cable") << QString::fromLatin1(cable), where);
    }

    QString folder() const { return m_folder.path(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString out() const { return m_out.path(); }
    QString outPath(const QString &name) const { return m_out.filePath(name); }

    // With results kept apart from the sources, FolderEntries(out()) shows exactly what a run
    // added to what the test had put there.
    QTemporaryDir m_folder, m_out;
    ProtectedProgram m_program;
    QByteArray m_file;
};

TEST_F(CalculatorFolder, ListsTheProgramsTheTrackTitleAndTheFreeMemory)
{
    for (const Protocol &protocol : Protocols) {
        SCOPED_TRACE(protocol.calculator);
        VirtualCalculator calculator(protocol.calculator, "serve", holding());
        const ProgramRun listed = run({QStringLiteral("--list")}, protocol.cable, folder());
        // The calculator is finished before the checks, since a failing ASSERT leaves the test at
        // once.
        calculator.finish(std::chrono::milliseconds(100));
        ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
        const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
        // A heading, three programs and the free memory make five lines. This has to be an ASSERT
        // because the lines are indexed below.
        ASSERT_EQ(lines.size(), 5) << listed.out.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Programs on the TI8"))) << lines[0].toStdString();
        // Names are padded to eight characters and sizes right-aligned in seven: NOTES gets three
        // spaces of padding, then six more before its 5.
        EXPECT_EQ(lines[1], QStringLiteral("  VLTRACK1   2105 bytes  in RAM    track \"Vellomar Ring\""));
        EXPECT_EQ(lines[2], QStringLiteral("  NOTES         5 bytes  in RAM"));
        // The dot is 0x2E and the slash 0x2F, so "../X" is listed with three escapes and a plain
        // X. The escaped name is longer than eight characters and pushes its size to the right.
        EXPECT_EQ(lines[3], QStringLiteral("  \\x2E\\x2E\\x2FX   2105 bytes  in RAM    track \"Vellomar Ring\""));
        // Comparing with a std::string compares the text; two char pointers would compare
        // addresses.
        EXPECT_EQ(lines[4], protocol.cable == std::string("tie")
                                ? QStringLiteral("Free memory: 20000 bytes of RAM")
                                : QStringLiteral("Free memory: 20000 bytes of RAM, 800000 bytes of archive"));
    }
}

TEST_F(CalculatorFolder, ReceivesATrackByteForByteReplacingTheFileOfItsName)
{
    for (const Protocol &protocol : Protocols) {
        SCOPED_TRACE(protocol.calculator);
        // The older file makes the run replace something, and in the second round it also
        // overwrites the track received in the first.
        WriteBytes(outPath("VLTRACK1.8xp"), "an older file");
        VirtualCalculator calculator(protocol.calculator, "serve", holding());
        const ProgramRun received = run({QStringLiteral("--receive"), QStringLiteral("VLTRACK1"), out()},
                                        protocol.cable, folder());
        calculator.finish(std::chrono::milliseconds(100));
        ASSERT_EQ(received.status, 0) << received.err.toStdString();
        const ProtectedProgram back = ReadProtectedProgram(QFile::encodeName(outPath("VLTRACK1.8xp")).toStdString());
        EXPECT_EQ(back.name, "VLTRACK1");
        EXPECT_EQ(back.bytes, m_program.bytes);
        EXPECT_EQ(FolderEntries(out()), QStringList{QStringLiteral("VLTRACK1.8xp")});
        // It imports as the track it was.
        const ProgramRun imported = RunProgram({QStringLiteral("--import"), outPath("VLTRACK1.8xp"), out()}, folder());
        EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
        EXPECT_EQ(ReadBytes(outPath("VLTRACK1.vlt")), ReadBytes(path("VLTRACK1.vlt")));
        // Without this the second round would find two entries in out() where it expects only the
        // .8xp.
        QFile::remove(outPath("VLTRACK1.vlt"));
    }
}

TEST_F(CalculatorFolder, ReceivesEveryTrackAndSaysWhatItSkipped)
{
    for (const Protocol &protocol : Protocols) {
        SCOPED_TRACE(protocol.calculator);
        VirtualCalculator calculator(protocol.calculator, "serve", holding({}, true));
        // Skipped programs do not make the run fail: the status stays 0 and standard error names
        // them with the reason.
        const ProgramRun received = run({QStringLiteral("--receive"), QStringLiteral("all"), out()}, protocol.cable,
                                        folder());
        calculator.finish(std::chrono::milliseconds(100));
        ASSERT_EQ(received.status, 0) << received.err.toStdString();
        EXPECT_EQ(FolderEntries(out()), (QStringList{QStringLiteral("VLTRACK1.8xp"), QStringLiteral("VLTRACK7.8xp")}));
        EXPECT_EQ(ReadProtectedProgram(QFile::encodeName(outPath("VLTRACK7.8xp")).toStdString()).bytes, m_program.bytes);
        EXPECT_EQ(received.err, QStringLiteral("written: VLTRACK1.8xp, VLTRACK7.8xp\n"
                                               "skipped: NOTES (not a track: 5 bytes), \\x2E\\x2E\\x2FX (no calculator "
                                               "program name)\n"));
        // The list of names is taken once, before the first removal, so deleting while looping is
        // sound. The next round then starts with an empty folder.
        for (const QString &name : FolderEntries(out()))
            QFile::remove(outPath(name));
    }
}

TEST_F(CalculatorFolder, EachFailureHasItsStatusAndWritesNothing)
{
    // The first two cases ask an orderly calculator for the wrong program; the last three ask for
    // a good track but get a malformed answer. Each message is compared as a prefix, so details
    // may follow it.
    const struct {
        const char *answer;
        QString name;
        int status;
        const char *message;
    } cases[] = {
        {"serve", QStringLiteral("VLTRACKZ"), 13, "vellomar: the calculator has no program VLTRACKZ\n"},
        {"serve", QStringLiteral("NOTES"), 7, "vellomar: NOTES on the calculator holds no exported track"},
        {"serve:short-data", QStringLiteral("VLTRACK1"), 12, "vellomar: the calculator answered what no calculator sends"},
        {"serve:size-word", QStringLiteral("VLTRACK1"), 12, "vellomar: the calculator answered what no calculator sends"},
        {"serve:other-name", QStringLiteral("VLTRACK1"), 12, "vellomar: the calculator answered what no calculator sends"},
    };
    {
        // No calculator at all; the link's turn held, so no other test's
        // calculator is on it.
        const VirtualLinkTurn turn;
        // The turn ends with this block, before the loop below starts calculators of its own.
        const ProgramRun none = run({QStringLiteral("--receive"), QStringLiteral("VLTRACK1"), out()}, "tie", folder());
        EXPECT_EQ(none.status, 10) << none.err.toStdString();
    }
    for (const Protocol &protocol : Protocols) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(protocol.calculator) + " " + c.answer + " " + c.name.toStdString());
            WriteBytes(outPath("VLTRACK1.8xp"), "an older file");
            VirtualCalculator calculator(protocol.calculator, c.answer, holding());
            const ProgramRun received = run({QStringLiteral("--receive"), c.name, out()}, protocol.cable, folder());
            calculator.finish(std::chrono::milliseconds(100));
            EXPECT_EQ(received.status, c.status) << received.err.toStdString();
            EXPECT_TRUE(received.err.startsWith(QString::fromLatin1(c.message))) << received.err.toStdString();
            // One entry with its old content shows that a failed transfer neither touched the
            // existing file nor left a partial one beside it.
            EXPECT_EQ(FolderEntries(out()), QStringList{QStringLiteral("VLTRACK1.8xp")});
            EXPECT_EQ(ReadBytes(outPath("VLTRACK1.8xp")), "an older file");
        }
    }
}

TEST_F(CalculatorFolder, AReadOnlyFolderKeepsWhatWasThere)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into a read-only folder";
    WriteBytes(outPath("VLTRACK1.8xp"), "an older file");
    // Without write permission on the folder no file can be created in it or renamed over another,
    // although the older file itself stays writable.
    ASSERT_EQ(chmod(QFile::encodeName(out()).constData(), 0555), 0);
    VirtualCalculator calculator("ti83p", "serve", holding());
    const ProgramRun received = run({QStringLiteral("--receive"), QStringLiteral("VLTRACK1"), out()}, "tie", folder());
    calculator.finish(std::chrono::milliseconds(100));
    // Write permission comes back before the checks, as the temporary folder could not be emptied
    // at the end without it.
    chmod(QFile::encodeName(out()).constData(), 0755);
    EXPECT_EQ(received.status, 4) << received.err.toStdString();
    EXPECT_EQ(FolderEntries(out()), QStringList{QStringLiteral("VLTRACK1.8xp")});
    EXPECT_EQ(ReadBytes(outPath("VLTRACK1.8xp")), "an older file");
}

// Several slots in one session; the calculator takes two, then its memory
// is full: the message names what went and what did not.
TEST_F(CalculatorFolder, SendsSeveralSlotsInOneSessionAndNamesWhatARefusalStopped)
{
    // Together with VLTRACK1 from SetUp this gives three exported slots in folder().
    for (const QString &slot : {QStringLiteral("VLTRACK2"), QStringLiteral("VLTRACKZ")}) {
        ASSERT_TRUE(QFile::copy(path("VLTRACK1.vlt"), path(slot + ".vlt")));
        ASSERT_EQ(RunProgram({QStringLiteral("--export"), slot}, folder()).status, 0);
    }
    for (const Protocol &protocol : Protocols) {
        SCOPED_TRACE(protocol.calculator);
        {
            VirtualCalculator calculator(protocol.calculator, "serve", holding("room 2\n"));
            // The slots are deliberately out of order: the calculator must store VLTRACKZ, then
            // VLTRACK1, and refuse the third, VLTRACK2, which ends the run with status 11.
            const ProgramRun sent = run({QStringLiteral("--send"), QStringLiteral("VLTRACKZ"), QStringLiteral("VLTRACK1"),
                                         QStringLiteral("VLTRACK2"), folder()},
                                        protocol.cable, out());
            const CalculatorRecord record = calculator.finish(std::chrono::milliseconds(100));
            EXPECT_EQ(sent.status, 11) << sent.err.toStdString();
            EXPECT_EQ(record.storedAll, (std::vector<std::string>{"VLTRACKZ", "VLTRACK1"})) << record.errors;
            EXPECT_TRUE(sent.err.startsWith(
                QStringLiteral("vellomar: the calculator refused the program VLTRACK2: its memory is full.")))
                << sent.err.toStdString();
            EXPECT_TRUE(sent.err.endsWith(QStringLiteral(" Sent: VLTRACKZ, VLTRACK1; not sent: VLTRACK2.\n")))
                << sent.err.toStdString();
        }
        {
            // --send all: every slot whose program file is in the folder.
            VirtualCalculator calculator(protocol.calculator, "serve", holding());
            const ProgramRun sent = run({QStringLiteral("--send"), QStringLiteral("all"), folder()}, protocol.cable, out());
            const CalculatorRecord record = calculator.finish(std::chrono::milliseconds(100));
            EXPECT_EQ(sent.status, 0) << sent.err.toStdString();
            // With "all" the slots go in slot order, digits before letters, unlike the named slots
            // above, which keep the order given.
            EXPECT_EQ(record.storedAll, (std::vector<std::string>{"VLTRACK1", "VLTRACK2", "VLTRACKZ"})) << record.errors;
        }
    }
}

// Each program is checked before the link opens: one that is no track
// stops them all, and nothing is sent.
TEST_F(CalculatorFolder, SendingManyChecksEveryFileFirst)
{
    WriteBytes(path("VLTRACK2.8xp"), "no program file");
    VirtualCalculator calculator("ti83p", "serve", holding());
    const ProgramRun sent =
        run({QStringLiteral("--send"), QStringLiteral("VLTRACK1"), QStringLiteral("VLTRACK2"), folder()}, "tie", out());
    const CalculatorRecord record = calculator.finish(std::chrono::milliseconds(100));
    EXPECT_EQ(sent.status, 7) << sent.err.toStdString();
    // VLTRACK1 is good and named first, so an empty record proves that it was not sent before
    // VLTRACK2 was checked.
    EXPECT_TRUE(record.storedAll.empty());
    const ProgramRun missing =
        run({QStringLiteral("--send"), QStringLiteral("VLTRACK1"), QStringLiteral("VLTRACK3"), folder()}, "tie", out());
    // VLTRACK3 was never exported. The calculator has already finished, so status 3 rather than
    // 10, the status for no calculator, shows that the missing file is noticed first.
    EXPECT_EQ(missing.status, 3) << missing.err.toStdString();
}

} // namespace
