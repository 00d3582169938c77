// vellomar --export SLOT [FOLDER]: the listing and the program file without
// a window, and an exit status for each way it can fail.
#include "AppTestSupport.h"
#include "tests/SmallFileSystem.h"

#include "packer/ProgramFile.h"
#include "track/ExportBlock.h"
#include "track/TrackFile.h"
#include "platform/widgets/ErrorBox.h"
#include "window/ExportWatch.h"
#include "window/mm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <set>

namespace {

// A folder holding the sample track as VLTRACK1.vlt.
class ExportFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QFile::copy(SampleTrack, path("VLTRACK1.vlt")));
    }
    QString folder() const { return m_folder.path(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }

    void writeScript(const QByteArray &text)
    {
        WriteBytes(path("asm.bat"), text);
        QFile::setPermissions(path("asm.bat"), QFile::permissions(path("asm.bat")) | QFile::ExeOwner);
    }

private:
    QTemporaryDir m_folder;
};

// The window's "Load" then "Export -> .8xp" of the slot in a folder, with
// asm.bat of the build on PATH: the listing and program file it leaves.
struct WindowExport {
    QByteArray listing;
    std::vector<uint8_t> program;
};

WindowExport ExportFromTheWindow(const QString &folder, const QString &slot)
{
    const QString previous = QDir::currentPath();
    const QByteArray path = qgetenv("PATH");
    QDir::setCurrent(folder);
    qputenv("PATH", (PackerDir + u':').toLocal8Bit() + path);
    {
        TForm1 form;
        form.ComboBox_filename->selectByProgram(form.ComboBox_filename->findText(slot));
        form.Button4Click(form.Button4);
        form.Button3Click(form.Button3);
    }
    qputenv("PATH", path);
    QDir::setCurrent(previous);

    WindowExport result;
    result.listing = ReadBytes(folder + u'/' + slot + ".asm");
    const QString program = folder + u'/' + slot + ".8xp";
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(program) && !deadline.hasExpired())
        QThread::msleep(20);
    result.program = ReadProtectedProgram(program.toStdString()).bytes;
    return result;
}

TEST_F(ExportFolder, WritesWhatTheWindowsExportWrites)
{
    const ProgramRun run = RunProgram({"--export", "VLTRACK1", folder()}, QDir::tempPath());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QByteArray listing = ReadBytes(path("VLTRACK1.asm"));
    const ProtectedProgram program = ReadProtectedProgram(path("VLTRACK1.8xp").toStdString());
    EXPECT_EQ(program.name, "VLTRACK1");
    ASSERT_EQ(program.bytes.size(), 2103u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(program.bytes.data()), 22),
              QByteArray("Vellomar Ring") + QByteArray(9, '\0'));

    QTemporaryDir windowFolder;
    ASSERT_TRUE(QFile::copy(SampleTrack, windowFolder.filePath("VLTRACK1.vlt")));
    const WindowExport fromWindow = ExportFromTheWindow(windowFolder.path(), "VLTRACK1");
    EXPECT_EQ(listing, fromWindow.listing);
    EXPECT_EQ(program.bytes, fromWindow.program);

    // The current folder is the default, and an export replaces both files.
    QFile::remove(path("VLTRACK1.8xp"));
    WriteBytes(path("VLTRACK1.asm"), "old");
    EXPECT_EQ(RunProgram({"--export", "VLTRACK1"}, folder()).status, 0);
    EXPECT_EQ(ReadBytes(path("VLTRACK1.asm")), listing);
    EXPECT_TRUE(QFileInfo::exists(path("VLTRACK1.8xp")));
}

// Each failure: its status, its line on standard error, and what it leaves.
TEST_F(ExportFolder, EachFailureHasItsStatusAndMessage)
{
    QByteArray track = ReadBytes(SampleTrack);
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QStringList arguments;
        bool withPacker;
        int status;
        QString message; // the line, or its start
        bool listingWritten;
    };
    const QString notAnInteger = path("VLTRACK1.vlt") + ", line 34 (car 1's x): \"1x\" is not an integer";
    const std::vector<Case> cases = {
        {"no track file", [] {}, {"--export", "VLTRACK2"}, true, 3,
         "cannot open the file " + path("VLTRACK2.vlt") + ": No such file or directory", false},
        {"a track file that does not load",
         [&] {
             QByteArray bad = track;
             bad.replace("\r\n39\r\n", "\r\n1x\r\n");
             WriteBytes(path("VLTRACK1.vlt"), bad);
         },
         {"--export", "VLTRACK1"}, true, 3, notAnInteger, false},
        {"no such folder", [] {}, {"--export", "VLTRACK1", "missing"}, true, 3,
         "the folder " + path("missing") + " does not exist", false},
        {"a listing that cannot be written", [&] { QDir(folder()).mkdir("VLTRACK1.asm"); },
         {"--export", "VLTRACK1"}, true, 4, "cannot create the file " + path("VLTRACK1.asm") + ": Is a directory",
         false},
        {"no asm.bat", [] {}, {"--export", "VLTRACK1"}, false, 5, "asm.bat not found in ", true},
        {"an asm.bat that does not start", [&] { writeScript("#!/no/such/shell\n"); }, {"--export", "VLTRACK1"},
         true, 5, path("asm.bat") + " does not start", true},
        {"an asm.bat that fails", [&] { writeScript("#!/bin/sh\nexit 3\n"); }, {"--export", "VLTRACK1"}, true, 6,
         "asm.bat VLTRACK1 failed with status 3", true},
        {"an asm.bat that leaves no program", [&] { writeScript("#!/bin/sh\nexit 0\n"); },
         {"--export", "VLTRACK1"}, true, 6, "asm.bat VLTRACK1 left no VLTRACK1.8xp", true},
        {"a value the calculator cannot hold",
         [&] {
             QByteArray big = track;
             big.replace(0, 3, "300");
             WriteBytes(path("VLTRACK1.vlt"), big);
         },
         {"--export", "VLTRACK1"}, true, 6,
         "asm.bat VLTRACK1 failed with status 1; VLTRACK1.asm:22: map cell column 0, row 0 holds 300", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : FolderEntries(folder())) {
            if (name != "VLTRACK1.vlt") {
                ASSERT_TRUE(QFile::remove(path(name)) || QDir(path(name)).removeRecursively());
            }
        }
        WriteBytes(path("VLTRACK1.vlt"), track);
        c.prepare();

        const ProgramRun run = RunProgram(c.arguments, folder(), c.withPacker);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.out.isEmpty());
        const QString line = QStringLiteral("vellomar: ") + c.message;
        EXPECT_TRUE(run.err.endsWith(u'\n')) << run.err.toStdString();
        const QString last = run.err.trimmed().split(u'\n').constLast();
        EXPECT_TRUE(last.startsWith(line)) << run.err.toStdString();
        if (c.message.startsWith("cannot ") || c.message == notAnInteger || c.message.startsWith("the folder")
            || c.message.contains("map cell")) {
            EXPECT_EQ(last, line);
        }
        EXPECT_EQ(QFileInfo(path("VLTRACK1.asm")).isFile(), c.listingWritten);
        EXPECT_FALSE(QFileInfo::exists(path("VLTRACK1.8xp")));
    }
}

// The packer's own reason reaches standard error before the program's line.
TEST_F(ExportFolder, TheScriptsMessagesComeThrough)
{
    QByteArray track = ReadBytes(SampleTrack);
    track.replace(0, 3, "300");
    WriteBytes(path("VLTRACK1.vlt"), track);
    const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder());
    EXPECT_EQ(run.status, 6);
    EXPECT_TRUE(run.err.contains("VLTRACK1.asm:22: value 300 is outside 0..255")) << run.err.toStdString();
}

// A program file left by an earlier export is not taken for this one's: an
// asm.bat that succeeds without writing, one that writes another program
// and one that writes a cut file all fail with status 6.
TEST_F(ExportFolder, OnlyTheExportsOwnNewAndWholeProgramFileCounts)
{
    struct Case {
        const char *what;
        QByteArray script;
        QString message;
    };
    const Case cases[] = {
        {"an asm.bat that writes nothing", "#!/bin/sh\nexit 0\n",
         "VLTRACK1.8xp is older than the export: asm.bat left an earlier program file"},
        {"an asm.bat that writes another program",
         "#!/bin/sh\ncp other.8xp VLTRACK1.8xp\n", "VLTRACK1.8xp holds the program OTHER, not VLTRACK1"},
        {"an asm.bat that writes a cut file",
         "#!/bin/sh\nhead -c 1000 earlier.8xp > VLTRACK1.8xp\n", "VLTRACK1.8xp is not a calculator program file (it does not read whole)"},
    };
    // A whole program file of this very track from an earlier export.
    const ProgramRun first = RunProgram({"--export", "VLTRACK1"}, folder());
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const QByteArray earlier = ReadBytes(path("VLTRACK1.8xp"));
    WriteBytes(path("earlier.8xp"), earlier);
    WriteProtectedProgram(path("other.8xp").toStdString(), "OTHER", ReadProtectedProgram(path("earlier.8xp").toStdString()).bytes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path("VLTRACK1.8xp"), earlier);
        QFile program(path("VLTRACK1.8xp"));
        ASSERT_TRUE(program.open(QIODevice::ReadWrite));
        ASSERT_TRUE(program.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        program.close();
        writeScript(c.script);
        const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder());
        EXPECT_EQ(run.status, 6);
        EXPECT_TRUE(run.err.startsWith("vellomar: " + c.message)) << run.err.toStdString();
    }
}

// asm.bat's clean-up failing after a whole program file (its work folder
// cannot be removed) is a warning: --export ends with status 0.
TEST_F(ExportFolder, AFailedCleanUpAfterAWholeProgramFileIsAWarning)
{
    // Every removal of a folder fails; the work folder it leaves lies in a
    // temporary folder of the test's.
    QTemporaryDir work;
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder(), true,
                                      {"LD_PRELOAD=" VL_WRITE_FAULTS, "VL_FAULT_RMDIR=1", "TMPDIR=" + work.path(),
                                       "ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("asm.bat: warning: cannot remove the work folder")) << run.err.toStdString();
    EXPECT_EQ(ReadProtectedProgram(path("VLTRACK1.8xp").toStdString()).bytes.size(), 2103u);
}

// An asm.bat that never ends is ended at the limit, with what it started,
// and --export exits 6.
TEST_F(ExportFolder, AnAsmBatThatNeverEndsIsEndedAtTheLimit)
{
    writeScript("#!/bin/sh\nsleep 600 & echo $! > child\nwait\n");
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder(), true, {"VELLOMAR_ASM_TIME_LIMIT=1"});
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.err, "vellomar: asm.bat VLTRACK1 did not end within 1 second and was ended\n");
    const QString child = QString::fromLatin1(ReadBytes(path("child")).trimmed());
    ASSERT_FALSE(child.isEmpty());
    QDeadlineTimer deadline(5000);
    while (QFileInfo::exists("/proc/" + child) && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_FALSE(QFileInfo::exists("/proc/" + child)) << "the script's child still runs";
}

// An asm.bat that floods its standard error: --export passes the first
// 64 KiB on as they come and says how much more it dropped.
TEST_F(ExportFolder, AFloodOfMessagesIsPassedOnToItsFirst64KiB)
{
    writeScript("#!/bin/sh\nhead -c 10000000 /dev/zero | tr '\\0' 'y' | fold -w 99 >&2\nexit 1\n");
    const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder());
    EXPECT_EQ(run.status, 6);
    const QByteArray err = run.err.toLocal8Bit();
    const qsizetype passed = err.indexOf("vellomar: ");
    ASSERT_GE(passed, 0) << err.right(300).toStdString();
    EXPECT_EQ(passed, 64 * 1024);
    const qint64 written = 10000000 + 10000000 / 99; // the bytes and fold's line ends
    EXPECT_EQ(err.mid(passed),
              QStringLiteral("vellomar: asm.bat VLTRACK1 wrote %1 more bytes of messages, not shown\n"
                             "vellomar: asm.bat VLTRACK1 failed with status 1\n")
                  .arg(written - 64 * 1024)
                  .toLocal8Bit());
}

// A child that asm.bat starts in a session of its own does not outlive the
// limit either.
TEST_F(ExportFolder, AChildInASessionOfItsOwnIsEndedAtTheLimit)
{
    writeScript("#!/bin/sh\nsetsid sh -c 'echo $$ > session; exec sleep 600' &\n"
                "while [ ! -s session ]; do sleep 0.01; done\nsleep 600\n");
    const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder(), true, {"VELLOMAR_ASM_TIME_LIMIT=1"});
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.err, "vellomar: asm.bat VLTRACK1 did not end within 1 second and was ended\n");
    const QString session = QString::fromLatin1(ReadBytes(path("session")).trimmed());
    ASSERT_FALSE(session.isEmpty());
    EXPECT_FALSE(QFileInfo::exists("/proc/" + session)) << "the child in its own session still runs";
}

// The command line's export keeps the script's tree itself: nothing the
// script started outlives the export, past the limit or at the script's own
// end, in a session of its own or with its parent gone.
TEST_F(ExportFolder, NothingTheScriptStartedOutlivesTheExport)
{
    const QByteArray sessionChild = "setsid sh -c 'echo $$ > session; exec sleep 600' &\n"
                                    "while [ ! -s session ]; do sleep 0.01; done\n";
    const struct {
        const char *what;
        QByteArray body;
        const char *says;
    } cases[] = {
        {"past the limit", sessionChild + "sleep 600 & echo $! > child\nwait\n",
         "vellomar: asm.bat VLTRACK1 did not end within 1 second and was ended\n"},
        {"left behind at the script's end", sessionChild + "sleep 600 & echo $! > child\nexit 3\n",
         "vellomar: asm.bat VLTRACK1 failed with status 3\n"},
        {"a grandchild in a session of its own, its parent gone",
         "sh -c \"setsid sh -c 'echo \\$\\$ > session; exec sleep 600' &\" \n"
         "while [ ! -s session ]; do sleep 0.01; done\nsleep 600 & echo $! > child\nwait\n",
         "vellomar: asm.bat VLTRACK1 did not end within 1 second and was ended\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("session"));
        QFile::remove(path("child"));
        writeScript("#!/bin/sh\n" + c.body);
        const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder(), true, {"VELLOMAR_ASM_TIME_LIMIT=1"});
        EXPECT_EQ(run.status, 6);
        EXPECT_EQ(run.err, c.says);
        // Gone by the time the export has ended.
        for (const char *file : {"session", "child"}) {
            const QString pid = QString::fromLatin1(ReadBytes(path(file)).trimmed());
            ASSERT_FALSE(pid.isEmpty()) << file;
            EXPECT_FALSE(QFileInfo::exists("/proc/" + pid)) << file << " " << pid.toStdString() << " outlived the export";
        }
    }
}

// Started by a parent that ignores the end of its children (which the
// export inherits), the export still learns how its script ended.
TEST_F(ExportFolder, TheScriptsStatusCountsWhenChildEndsAreIgnored)
{
    const struct {
        QByteArray script;
        int status;
        QString says;
    } cases[] = {
        {"#!/bin/sh\nexit 3\n", 6, "vellomar: asm.bat VLTRACK1 failed with status 3\n"},
        {"#!/bin/sh\nkill -KILL $$\n", 6, "vellomar: asm.bat VLTRACK1 stopped unfinished\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        writeScript(c.script);
        QProcess process;
        process.setWorkingDirectory(folder());
        process.start("env", {"--ignore-signal=CHLD", Program, "--export", "VLTRACK1"});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status);
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()), c.says);
    }
}

// A stop asked of the command line's export while its script runs (the
// terminal's interrupt, a hang-up, a kill) ends the script's tree first; the
// export then ends by the same signal, as it would without a script.
TEST_F(ExportFolder, AStopAskedDuringTheScriptEndsItsTreeAndThenTheExport)
{
    writeScript("#!/bin/sh\nsetsid sh -c 'echo $$ > session; exec sleep 600' &\n"
                "while [ ! -s session ]; do sleep 0.01; done\nsleep 600 & echo $! > child\nwait\n");
    for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        QFile::remove(path("session"));
        QFile::remove(path("child"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", PackerDir + u':' + environment.value("PATH"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder());
        process.start(Program, {"--export", "VLTRACK1"});
        ASSERT_TRUE(process.waitForStarted());
        QDeadlineTimer started(10000);
        while (ReadBytes(path("child")).trimmed().isEmpty() && !started.hasExpired())
            QThread::msleep(10);
        ASSERT_FALSE(started.hasExpired()) << "the script did not start its children";
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        for (const char *file : {"session", "child"}) {
            const QString pid = QString::fromLatin1(ReadBytes(path(file)).trimmed());
            EXPECT_FALSE(QFileInfo::exists("/proc/" + pid)) << file << " " << pid.toStdString() << " outlived the export";
        }
    }
}

// A failed export leaves the last good program file byte for byte, on the
// command line and in the window; the window's asm.bat has the command
// line's time limit.
TEST_F(ExportFolder, AFailedExportKeepsTheLastGoodProgramFile)
{
    ASSERT_EQ(RunProgram({"--export", "VLTRACK1"}, folder()).status, 0);
    const QByteArray good = ReadBytes(path("VLTRACK1.8xp"));
    ASSERT_FALSE(good.isEmpty());
    QByteArray track = ReadBytes(SampleTrack);
    track.replace(0, 3, "300");
    WriteBytes(path("VLTRACK1.vlt"), track);
    const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder());
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(ReadBytes(path("VLTRACK1.8xp")), good);
    EXPECT_EQ(FolderEntries(folder()), (QStringList{"VLTRACK1.8xp", "VLTRACK1.asm", "VLTRACK1.vlt"}));

    // The window: the same refusal, the same file kept.
    QStringList boxes;
    ErrorBoxPresenter before = SetErrorBoxPresenter([&](const QString &, const QString &text) { boxes << text; });
    const QString previous = QDir::currentPath();
    const QByteArray pathBefore = qgetenv("PATH");
    QDir::setCurrent(folder());
    qputenv("PATH", (PackerDir + u':').toLocal8Bit() + pathBefore);
    {
        TForm1 form;
        form.ComboBox_filename->selectByProgram(form.ComboBox_filename->findText("VLTRACK1"));
        form.Button4Click(form.Button4);
        form.Button3Click(form.Button3);
        QDeadlineTimer deadline(30000);
        while (form.ExportRun->running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains("asm.bat VLTRACK1 a échoué (code 1)")) << boxes[0].toStdString();
        EXPECT_EQ(ReadBytes(path("VLTRACK1.8xp")), good);

        // A script that says much: the box shows its last 12 lines, "[...]"
        // before them.
        boxes.clear();
        writeScript("#!/bin/sh\nfor i in $(seq 40); do echo \"message $i.\"; done >&2\nexit 1\n");
        form.Button3Click(form.Button3);
        while (form.ExportRun->running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_EQ(boxes.size(), 1);
        const QString shown = boxes[0].section(QStringLiteral("\n\n"), 1);
        EXPECT_TRUE(shown.startsWith("[...]\nmessage 29.\n")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("\nmessage 40.")) << shown.toStdString();
        EXPECT_EQ(shown.count(u'\n'), 12) << shown.toStdString();

        // An asm.bat that never ends, under VELLOMAR_ASM_TIME_LIMIT=1.
        boxes.clear();
        writeScript("#!/bin/sh\nsleep 600\n");
        qputenv("VELLOMAR_ASM_TIME_LIMIT", "1");
        QElapsedTimer clock;
        clock.start();
        form.Button3Click(form.Button3);
        while (form.ExportRun->running() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        qunsetenv("VELLOMAR_ASM_TIME_LIMIT");
        EXPECT_LT(clock.elapsed(), 10000);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8("asm.bat VLTRACK1 n'a pas fini en 1 secondes et a été arrêté.")))
            << boxes[0].toStdString();
        EXPECT_EQ(ReadBytes(path("VLTRACK1.8xp")), good);
    }
    qputenv("PATH", pathBefore);
    QDir::setCurrent(previous);
    SetErrorBoxPresenter(std::move(before));
}

// --export on a real, small file system filled to a few blocks: whatever
// room is left, the program file under the slot's name is the new one,
// whole, with status 0, or the export fails (4: the listing, 6: the
// program file) and the name holds nothing, or the earlier file whole.
TEST(ExportOnAFullDisk, NeverLeavesACutOrEmptyProgramFile)
{
    SmallFileSystem disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString folder = disk.path();
    ASSERT_TRUE(QFile::copy(SampleTrack, folder + "/VLTRACK1.vlt"));
    const QString program = folder + "/VLTRACK1.8xp";
    // The block this track exports to, from an export with room enough.
    const ProgramRun good = RunProgram({"--export", "VLTRACK1", folder}, QDir::tempPath());
    ASSERT_EQ(good.status, 0) << good.err.toStdString();
    const std::vector<uint8_t> block = ReadProtectedProgram(program.toStdString()).bytes;
    const QByteArray earlier = [&] {
        std::vector<uint8_t> other = block;
        other[0] ^= 1;
        WriteProtectedProgram(program.toStdString(), "VLTRACK1", other);
        return ReadBytes(program);
    }();

    std::set<int> statuses;
    for (const bool withEarlier : {false, true}) {
        for (qint64 free = 0; free <= 16 * 1024; free += 2048) {
            SCOPED_TRACE(QStringLiteral("%1 bytes free%2").arg(free).arg(withEarlier ? ", an earlier program file" : "")
                             .toStdString());
            for (const QString &name : FolderEntries(folder)) {
                if (name != "VLTRACK1.vlt") {
                    ASSERT_TRUE(QFile::remove(folder + "/" + name)) << name.toStdString();
                }
            }
            if (withEarlier)
                WriteBytes(program, earlier);
            ASSERT_TRUE(disk.leaveFree(free));
            const ProgramRun run = RunProgram({"--export", "VLTRACK1", folder}, QDir::tempPath());
            disk.removeFiller();
            statuses.insert(run.status);
            if (run.status == 0) {
                EXPECT_EQ(ReadProtectedProgram(program.toStdString()).bytes, block);
                continue;
            }
            EXPECT_TRUE(run.status == 4 || run.status == 6) << run.status << " " << run.err.toStdString();
            // A full disk is named as such, not as a refusal of the assembler.
            if (run.status == 6) {
                EXPECT_TRUE(run.err.endsWith("vellomar: asm.bat VLTRACK1: the disk is full, VLTRACK1.8xp was not made\n"))
                    << run.err.toStdString();
            }
            if (QFileInfo::exists(program)) {
                EXPECT_EQ(ReadBytes(program), earlier) << "a program file that is not the earlier one";
            }
            const QStringList entries = FolderEntries(folder);
            for (const QString &name : entries) {
                EXPECT_TRUE(name == "VLTRACK1.vlt" || name == "VLTRACK1.asm" || name == "VLTRACK1.8xp")
                    << "left behind: " << name.toStdString();
            }
        }
    }
    // The room left went from too little for the listing, through too
    // little for the program file alone, to enough.
    EXPECT_EQ(statuses, (std::set<int>{0, 4, 6}));
}

} // namespace
