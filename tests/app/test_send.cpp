// vellomar --send SLOT [FOLDER] | FILE.8xp [--cable NAME]: the program file
// to a virtual calculator on the libraries' virtual link, and an exit status
// for each way it can fail.
#include "AppTestSupport.h"

#include "packer/ProgramFile.h"
#include "track/ExportBlock.h"

#include <QRegularExpression>
#include "tests/link/harness/VirtualCalculator.h"

namespace {

// A folder with the sample track exported as VLTRACK1.8xp.
class SendFolder : public ::testing::Test {
protected:
    // The fixture makes its program file by running the program's own --export, so each send below
    // starts from a file the program wrote. A failed ASSERT in here keeps the test body from
    // running, so no test works on a half-made folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QFile::copy(SampleTrack, path("VLTRACK1.vlt")));
        const ProgramRun exported = RunProgram({QStringLiteral("--export"), QStringLiteral("VLTRACK1")}, folder());
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        m_program = ReadProtectedProgram(QFile::encodeName(path("VLTRACK1.8xp")).toStdString());
        // Taken after the export and before any send: this is the state ExpectFileUntouched
        // compares with, byte for byte.
        m_fileBefore = ReadBytes(path("VLTRACK1.8xp"));
    }
    QString folder() const { return m_folder.path(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }
    const ProtectedProgram &program() const { return m_program; }
    // The program file is never touched by a send.
    void ExpectFileUntouched() { EXPECT_EQ(ReadBytes(path("VLTRACK1.8xp")), m_fileBefore); }

private:
    QTemporaryDir m_folder;
    ProtectedProgram m_program;
    QByteArray m_fileBefore;
};

TEST_F(SendFolder, TheCalculatorReceivesTheSlotsProgramOverEitherProtocol)
{
    // The two cases differ in the protocol and also in how the file is named: a slot with its
    // folder, then the path of the .8xp itself. Both paths are absolute, since the run starts in
    // the temporary folder of the system and not in the fixture's.
    const struct {
        const char *calculator;
        QString cable;
        QStringList arguments;
    } cases[] = {
        {"ti83p", QStringLiteral("tie"), {QStringLiteral("--send"), QStringLiteral("VLTRACK1"), folder()}},
        {"ti84p-usb", QStringLiteral("tie-usb"), {QStringLiteral("--send"), path("VLTRACK1.8xp")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.calculator);
        // The calculator has to exist before the run, or the program finds nobody on the link;
        // finish() comes after the run and hands over what was received.
        VirtualCalculator calculator(c.calculator, "store");
        const ProgramRun run = RunProgram(c.arguments + QStringList{QStringLiteral("--cable"), c.cable},
                                          QDir::tempPath());
        const CalculatorRecord record = calculator.finish();
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(record.name, NameBytes("VLTRACK1")) << record.errors;
        EXPECT_EQ(record.type, 6u);
        // Fatal, unlike the checks around it: the comparison of the data below relies on a block
        // of this size. With the two bytes of the length word in front, the calculator gets 2103 +
        // 2 = 2105 bytes.
        ASSERT_EQ(program().bytes.size(), 2103u);
        EXPECT_EQ(record.data, ProgramData(program().bytes)) << "the length word and the 2103-byte block";
        EXPECT_EQ(record.stored, "VLTRACK1");
        // Standard error is no terminal here: no progress lines.
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        ExpectFileUntouched();
    }
}

// The counterpart of the check above that a run without a terminal leaves standard error empty.
TEST_F(SendFolder, ProgressGoesToStandardErrorWhenItIsATerminal)
{
    // script(1) gives the program a terminal for its standard streams.
    VirtualCalculator calculator("ti83p", "store");
    // script hands this line to a shell, so the single quotes keep a program path or a folder with
    // spaces in one piece.
    const QString line = QStringLiteral("'%1' --send VLTRACK1 '%2' --cable tie").arg(Program, folder());
    QProcess process;
    process.setWorkingDirectory(folder());
    // The e among the options makes script exit with the status of the command it ran; without it
    // the status check below would see script's own. The typescript goes to /dev/null, as the
    // output is read from the pipe.
    process.start(QStringLiteral("script"), {QStringLiteral("-qefc"), line, QStringLiteral("/dev/null")});
    ASSERT_TRUE(process.waitForFinished(60000));
    ProgramRun run;
    run.status = process.exitCode();
    // On a terminal both streams of the program end up in the same place, and script copies that
    // to its standard output. The progress written to standard error is therefore looked for in
    // run.out, and run.err stays empty.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const CalculatorRecord record = calculator.finish();
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_EQ(record.stored, "VLTRACK1") << record.errors;
    // Each count over the one before, then the end.
    EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("\rVLTRACK1: [0-9]+ / 2105 bytes"))))
        << run.out.toStdString();
    // The total is the 2103-byte block plus its two-byte length word, the same bytes the test
    // above compares.
    EXPECT_TRUE(run.out.contains(QStringLiteral("VLTRACK1: 2105 bytes sent to the TI83+"))) << run.out.toStdString();
}

TEST_F(SendFolder, EachFailureHasItsStatusAndMessage)
{
    // Ends with --cable on purpose: each case appends just the name of its cable.
    const QStringList send = {QStringLiteral("--send"), QStringLiteral("VLTRACK1"), folder(), QStringLiteral("--cable")};
    const struct {
        const char *calculator;
        const char *answer;
        QString cable;
        int status;
        // A part of the message, looked for anywhere in standard error, so the wording around it
        // is not fixed by this test.
        const char *says;
    } cases[] = {
        {"ti83p", "memory-full", QStringLiteral("tie"), 11, "its memory is full"},
        {"ti84p-usb", "memory-full", QStringLiteral("tie-usb"), 11, "its memory is full"},
        {"ti83p", "locked", QStringLiteral("tie"), 11, "does not replace"},
        {"ti83p", "silent", QStringLiteral("tie"), 12, "the calculator has not answered for 3 seconds"},
        {"ti84p-usb", "silent", QStringLiteral("tie-usb"), 12, "the calculator has not answered for 3 seconds"},
        // A calculator answering what no calculator sends.
        {"ti84p-usb", "fault:empty-error", QStringLiteral("tie-usb"), 12,
         "the calculator answered something the link cannot read"},
        {"ti84p-usb", "fault:small-buffer", QStringLiteral("tie-usb"), 12, "a buffer size below the protocol's smallest"},
        {"ti84p-usb", "fault:endless-continuation", QStringLiteral("tie-usb"), 12, "beyond the size it announced"},
        {"ti83p", "fault:ack-cts-twice", QStringLiteral("tie"), 12, "a repeated clear-to-send"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.calculator) + " " + c.answer);
        VirtualCalculator calculator(c.calculator, c.answer, "VLTRACK1");
        const ProgramRun run = RunProgram(send + QStringList{c.cable}, folder());
        const CalculatorRecord record = calculator.finish(std::chrono::milliseconds(0));
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vellomar: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        // Holds for the refusals as for the broken answers: no failing send may leave a stored
        // program behind, however far the transfer got.
        EXPECT_TRUE(record.stored.empty());
        ExpectFileUntouched();
    }
}

TEST_F(SendFolder, AHostileCalculatorEndsEachSendWithAStatusAndLeavesTheFile)
{
    // Random faults driven by a seed: a send either arrives or fails with a
    // link status and an English message; the program never dies of it.
    for (const auto &[calculator, cable] : {std::pair{"ti83p", "tie"}, std::pair{"ti84p-usb", "tie-usb"}}) {
        // Six seeds on each of the two links make twelve runs. The seed is in the trace, so a
        // failing run can be repeated with the same one.
        for (int seed = 0; seed < 6; ++seed) {
            SCOPED_TRACE(std::string(calculator) + " seed " + std::to_string(seed));
            VirtualCalculator hostile(calculator, "hostile", std::to_string(seed));
            const ProgramRun run =
                RunProgram({QStringLiteral("--send"), QStringLiteral("VLTRACK1"), folder(), QStringLiteral("--cable"),
                            QString::fromLatin1(cable)},
                           folder());
            const CalculatorRecord record = hostile.finish(std::chrono::milliseconds(0));
            // The statuses the other tests pin down: 10 for no calculator, 11 for a refusal, 12
            // for silence or an unreadable answer. A 2, 3 or 7 would blame the arguments or the
            // file, which are good here.
            EXPECT_TRUE(run.status == 0 || run.status == 10 || run.status == 11 || run.status == 12)
                << run.status << " " << run.err.toStdString();
            // Status 0 is a promise that the program was stored. The other way round is not
            // checked: after a failure the record may say either.
            if (run.status == 0) {
                std::string faults;
                for (const std::string &fault : record.faults)
                    faults += fault + ' ';
                EXPECT_EQ(record.stored, "VLTRACK1") << "faults: " << faults << record.errors;
            } else {
                EXPECT_TRUE(run.err.startsWith(QStringLiteral("vellomar: "))) << run.err.toStdString();
                // The French word for calculator: finding it would mean that a message that is not
                // in English reached the user.
                EXPECT_FALSE(run.err.contains(QStringLiteral("calculatrice"))) << run.err.toStdString();
            }
            ExpectFileUntouched();
        }
    }
}

TEST_F(SendFolder, NoCalculatorOnTheLink)
{
    // Stays in scope over both runs. The test starts no VirtualCalculator, so nothing of its own
    // can answer.
    VirtualLinkTurn turn;
    for (const QString &cable : {QStringLiteral("tie"), QStringLiteral("tie-usb")}) {
        // No folder is given, so the slot is looked up in the current one, where the exported file
        // lies. The file is good, and the status can only come from the link.
        const ProgramRun run =
            RunProgram({QStringLiteral("--send"), QStringLiteral("VLTRACK1"), QStringLiteral("--cable"), cable}, folder());
        EXPECT_EQ(run.status, 10) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("no emulator"))) << run.err.toStdString();
    }
}

TEST_F(SendFolder, ABadProgramFileIsRefusedBeforeTheLinkOpens)
{
    // Begins with the signature of a program file but has no valid remainder: the signature alone
    // must not be enough.
    WriteBytes(path("VLTRACK2.8xp"), "**TI83F*\x1a\x0a\x00 not a whole program");
    // Unlike the file before, this one is properly wrapped as a program; it is the content, 3
    // bytes where an exported track has 2103, that makes it unfit.
    const std::vector<uint8_t> tooShort = {1, 2, 3};
    WriteProtectedProgram(QFile::encodeName(path("VLTRACK3.8xp")).toStdString(), "VLTRACK3", tooShort);
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder.8xp")));
    const struct {
        QStringList arguments;
        int status;
        QString message; // what standard error must say, when the case names it
    } cases[] = {
        {{QStringLiteral("--send"), QStringLiteral("VLTRACK2"), folder()}, 7, {}},
        {{QStringLiteral("--send"), QStringLiteral("VLTRACK3"), folder()}, 7, {}},
        {{QStringLiteral("--send"), QStringLiteral("VLTRACK5"), folder()}, 3,
         QStringLiteral("vellomar: cannot open the file %1: No such file or directory\n")
             .arg(path("VLTRACK5.8xp"))},
        {{QStringLiteral("--send"), path("nothing.8xp")}, 3,
         QStringLiteral("vellomar: cannot open the file %1: No such file or directory\n")
             .arg(path("nothing.8xp"))},
        {{QStringLiteral("--send"), path("folder.8xp")}, 3,
         QStringLiteral("vellomar: cannot open the file %1: Is a directory\n").arg(path("folder.8xp"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // A calculator that would take anything: nothing reaches it.
        VirtualCalculator calculator("ti83p", "store");
        const ProgramRun run = RunProgram(c.arguments + QStringList{QStringLiteral("--cable"), QStringLiteral("tie")},
                                          folder());
        const CalculatorRecord record = calculator.finish(std::chrono::milliseconds(0));
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        // The two files of status 7 name no message and are checked by status alone. Where a
        // message is given, the whole of standard error must equal it, so an extra line fails too.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(run.err, c.message);
        }
        EXPECT_FALSE(record.headerSeen) << "the link was used for a bad file";
    }
}

// The folder is empty, so a run that got as far as looking for its file would end with 3. Status 2
// shows that the arguments were refused first: an unknown cable, a name that is no slot, a file
// together with a folder, a cable for an export, two actions at once.
TEST(SendCommandLine, WrongUsesAreStatus2)
{
    QTemporaryDir folder;
    const QStringList cases[] = {
        {QStringLiteral("--send"), QStringLiteral("VLTRACK1"), QStringLiteral("--cable"), QStringLiteral("serial")},
        {QStringLiteral("--send"), QStringLiteral("TRACK1")},
        {QStringLiteral("--send"), QStringLiteral("a.8xp"), folder.path()},
        {QStringLiteral("--export"), QStringLiteral("VLTRACK1"), QStringLiteral("--cable"), QStringLiteral("tie")},
        {QStringLiteral("--send"), QStringLiteral("VLTRACK1"), QStringLiteral("--import"), QStringLiteral("a.8xp")},
    };
    for (const QStringList &arguments : cases) {
        const ProgramRun run = RunProgram(arguments, folder.path());
        EXPECT_EQ(run.status, 2) << arguments.join(u' ').toStdString() << ": " << run.err.toStdString();
    }
}

} // namespace

namespace {

// The program file is opened and read once a run, for --import as for a
// send that reaches the calculator (the link gets the program, never the
// file): counted by the injector on the file's path, in every process of
// the run.
TEST(ProgramFileReads, AProgramFileIsOpenedOnceARun)
{
    QTemporaryDir folder, out, logs;
    const QString program = folder.filePath("VLTRACK1.8xp");
    // A blank track is enough, as only the openings of the file are counted.
    const QByteArray block = ExportBlock(QStringLiteral("t"), TrackMap{}, TrackNumbers{});
    WriteProtectedProgram(program.toStdString(), "VLTRACK1", std::vector<uint8_t>(block.begin(), block.end()));
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    // Settings for the environment of the run, which child processes inherit. AddressSanitizer
    // stops a program when a preloaded library comes before its runtime, hence the last option. It
    // is added to the options already set: "a=1" becomes "a=1:verify_asan_link_order=0", and with
    // none set it stands alone without the colon.
    const auto injector = [&](const QString &log) {
        return QStringList{"LD_PRELOAD=" VL_WRITE_FAULTS, "VL_FAULT_MATCH=" + program, "VL_FAULT_LOG=" + log,
                           "ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0"};
    };
    // Counts the lines that are exactly "open", not those that contain it: "open", "open" gives 2.
    // As exactly 1 is expected, a log without entries fails as well.
    const auto opens = [](const QString &log) {
        return QString::fromLatin1(ReadBytes(log)).split('\n', Qt::SkipEmptyParts).count(QStringLiteral("open"));
    };

    const ProgramRun imported = RunProgram({"--import", program, out.path()}, folder.path(), true,
                                           injector(logs.filePath("import")));
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(opens(logs.filePath("import")), 1);

    // Each run has a log of its own, so the opening by the import is not added to that of the
    // send.
    VirtualCalculator calculator("ti83p", "store");
    const ProgramRun sent = RunProgram({"--send", program, "--cable", "tie"}, folder.path(), true,
                                       injector(logs.filePath("send")));
    const CalculatorRecord record = calculator.finish();
    EXPECT_EQ(sent.status, 0) << sent.err.toStdString();
    // Makes the count below meaningful: a send that gave up early could also have opened the file
    // just once.
    EXPECT_EQ(record.stored, "VLTRACK1") << record.errors;
    EXPECT_EQ(opens(logs.filePath("send")), 1);
}

} // namespace
