#include "platform/AsmScript.h"
#include "tests/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <signal.h>

namespace {

using namespace std::chrono_literals;

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Waits up to ten seconds for a file to appear; true when it did.
bool WaitForFile(const QString &path)
{
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    return QFile::exists(path);
}

void MakeRunnable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// A temporary current folder, with PATH leading to nothing else but the
// system's tools, so only the scripts a test writes are found.
class AsmScript : public InTemporaryFolder {
protected:
    // asm.bat in the current folder with this body after its shebang.
    void writeScript(const QByteArray &body)
    {
        WriteBytes(QStringLiteral("asm.bat"), "#!/bin/sh\n" + body);
        MakeRunnable(QStringLiteral("asm.bat"));
    }

    ScopedPath path{"/usr/bin:/bin"};
};

// Whether the process is still there (a zombie, already ended, counts as gone).
bool Alive(const QByteArray &pid)
{
    const QByteArray stat = FileBytes(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.trimmed())));
    if (stat == "(unreadable)")
        return false;
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 2, 1) != "Z";
}

TEST_F(AsmScript, RunsTheScriptOfTheCurrentFolderWithTheSlot)
{
    writeScript("printf '%s|' \"$@\" >> calls.log\nprintf '%s' \"$1\" > ran.tmp && mv ran.tmp ran\n");
    EXPECT_TRUE(RunAsmScript(QStringLiteral("VLTRACK7")).succeeded());
    ASSERT_TRUE(WaitForFile("ran"));
    EXPECT_EQ(FileBytes("ran"), "VLTRACK7");
    EXPECT_EQ(FileBytes("calls.log"), "VLTRACK7|"); // one argument, nothing else
}

TEST_F(AsmScript, FallsBackToTheScriptOnPath)
{
    QTemporaryDir bin;
    WriteBytes(bin.filePath("asm.bat"), "#!/bin/sh\nprintf '%s' \"$1\" > ran.tmp && mv ran.tmp ranFromPath\n");
    MakeRunnable(bin.filePath("asm.bat"));
    ScopedPath path(QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    // One in the current folder that cannot run is passed over.
    WriteBytes("asm.bat", "#!/bin/sh\ntouch wrong\n");
    EXPECT_TRUE(RunAsmScript(QStringLiteral("VLTRACKB")).succeeded());
    ASSERT_TRUE(WaitForFile("ranFromPath"));
    EXPECT_EQ(FileBytes("ranFromPath"), "VLTRACKB");
    EXPECT_FALSE(QFile::exists("wrong"));
    EXPECT_EQ(RunAsmScript(QStringLiteral("VLTRACKC")).script, bin.filePath("asm.bat"));
}

TEST_F(AsmScript, AMissingScriptStartsNothing)
{
    const AsmScriptEnd end = RunAsmScript(QStringLiteral("VLTRACK0"));
    EXPECT_EQ(end.kind, AsmScriptEnd::Kind::NotFound);
    EXPECT_FALSE(end.succeeded());
    EXPECT_TRUE(end.script.isEmpty());
}

// Every way a waited-for run can end, with its status and captured errors.
TEST_F(AsmScript, ARunEndsInOneOfItsWays)
{
    using Kind = AsmScriptEnd::Kind;
    struct Case {
        const char *what;
        QByteArray script; // the whole file
        Kind kind;
        int exitCode;
        QByteArray standardError;
        bool succeeded;
    };
    const Case cases[] = {
        {"success", "#!/bin/sh\necho \"$1\" >&2\n", Kind::Finished, 0, "VLTRACK3\n", true},
        {"a failure", "#!/bin/sh\necho no >&2\nexit 3\n", Kind::Finished, 3, "no\n", false},
        {"a signal", "#!/bin/sh\nkill -KILL $$\n", Kind::Crashed, 0, "", false},
        {"a missing interpreter", "#!/no/such/shell\n", Kind::NotStarted, 0, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("asm.bat", c.script);
        MakeRunnable("asm.bat");
        const AsmScriptEnd end = RunAsmScript(QStringLiteral("VLTRACK3"), 10s, AsmScriptErrors::Captured);
        EXPECT_EQ(end.kind, c.kind);
        EXPECT_EQ(end.script, QDir(folder()).absoluteFilePath("asm.bat"));
        if (c.kind == Kind::Finished) {
            EXPECT_EQ(end.exitCode, c.exitCode);
            EXPECT_EQ(end.standardError, c.standardError);
        }
        if (c.kind == Kind::NotStarted) {
            EXPECT_FALSE(end.error.isEmpty());
        }
        EXPECT_EQ(end.succeeded(), c.succeeded);
    }
}

// A script that never ends is ended at its limit, with what it started
// (here a sleep in the background and one in the foreground).
TEST_F(AsmScript, AScriptPastItsLimitIsEndedWithWhatItStarted)
{
    writeScript("sleep 600 & echo $! > background\nsleep 600 & echo $! > foreground\nwait\n");
    QElapsedTimer clock;
    clock.start();
    const AsmScriptEnd end = RunAsmScript(QStringLiteral("VLTRACK0"), 300ms);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(end.kind, AsmScriptEnd::Kind::TimedOut);
    EXPECT_FALSE(end.succeeded());
    for (const char *file : {"background", "foreground"}) {
        const QByteArray pid = FileBytes(QLatin1String(file));
        ASSERT_NE(pid, "(unreadable)");
        QDeadlineTimer deadline(5000);
        while (Alive(pid) && !deadline.hasExpired())
            QThread::msleep(10);
        EXPECT_FALSE(Alive(pid)) << file << " " << pid.toStdString();
    }
}

// A script that ignores the request to stop is killed a moment later.
TEST_F(AsmScript, AScriptThatIgnoresTheStopIsKilled)
{
    writeScript("trap '' TERM\nwhile :; do sleep 0.05; done\n");
    QElapsedTimer clock;
    clock.start();
    const AsmScriptEnd end = RunAsmScript(QStringLiteral("VLTRACK0"), 200ms);
    EXPECT_EQ(end.kind, AsmScriptEnd::Kind::TimedOut);
    EXPECT_LT(clock.elapsed(), 8000);
}

// The watched run: start() returns at once, the end arrives through the
// event loop with what the script wrote to standard error.
class WatchedRun : public AsmScript {
protected:
    // Notes every end the run reports, also those reported from start().
    void watch(AsmScriptRun &run)
    {
        QObject::connect(&run, &AsmScriptRun::finished, [this](const AsmScriptEnd &end) { m_ends.push_back(end); });
    }
    // The run's `count`th end, waited for up to ten seconds.
    std::optional<AsmScriptEnd> end(std::size_t count)
    {
        QDeadlineTimer deadline(10000);
        while (m_ends.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return m_ends.size() >= count ? std::optional(m_ends[count - 1]) : std::nullopt;
    }

    std::size_t endsSoFar() const { return m_ends.size(); }

private:
    std::vector<AsmScriptEnd> m_ends;
};

TEST_F(WatchedRun, StartReturnsAtOnceAndTheEndArrivesLater)
{
    // The script ends only once the test lets it.
    writeScript("while [ ! -e go ]; do sleep 0.02; done\necho \"failed $1\" >&2\nexit 4\n");
    AsmScriptRun run;
    watch(run);
    ASSERT_TRUE(run.start(QStringLiteral("VLTRACK9")));
    EXPECT_TRUE(run.isRunning());
    EXPECT_FALSE(run.start(QStringLiteral("VLTRACK8"))); // one run at a time
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(endsSoFar(), 0u); // nothing reported while it runs
    EXPECT_TRUE(run.isRunning());
    WriteBytes("go", "");
    const std::optional<AsmScriptEnd> first = end(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, AsmScriptEnd::Kind::Finished);
    EXPECT_EQ(first->exitCode, 4);
    EXPECT_EQ(first->standardError, "failed VLTRACK9\n");
    EXPECT_FALSE(run.isRunning());

    // The next run may start from the end's own handler.
    writeScript("exit 0\n");
    ASSERT_TRUE(run.start(QStringLiteral("VLTRACK9")));
    const std::optional<AsmScriptEnd> second = end(2);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->succeeded());
}

TEST_F(WatchedRun, AMissingOrUnstartableScriptReportsAtOnce)
{
    AsmScriptRun run;
    watch(run);
    ASSERT_TRUE(run.start(QStringLiteral("VLTRACK0")));
    // Reported from start() itself, before any event loop.
    ASSERT_TRUE(end(1));
    EXPECT_EQ(end(1)->kind, AsmScriptEnd::Kind::NotFound);
    EXPECT_FALSE(run.isRunning());

    WriteBytes("asm.bat", "#!/no/such/shell\n");
    MakeRunnable("asm.bat");
    ASSERT_TRUE(run.start(QStringLiteral("VLTRACK0")));
    ASSERT_TRUE(end(2));
    EXPECT_EQ(end(2)->kind, AsmScriptEnd::Kind::NotStarted);
    EXPECT_FALSE(end(2)->error.isEmpty());
}

TEST_F(WatchedRun, ARunPastItsLimitIsEndedAndSaysSo)
{
    writeScript("sleep 600 & echo $! > child\nwait\n");
    AsmScriptRun run;
    watch(run);
    ASSERT_TRUE(run.start(QStringLiteral("VLTRACK0"), 200ms));
    ASSERT_TRUE(end(1));
    EXPECT_EQ(end(1)->kind, AsmScriptEnd::Kind::TimedOut);
    const QByteArray pid = FileBytes("child");
    QDeadlineTimer deadline(5000);
    while (Alive(pid) && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_FALSE(Alive(pid));
}

TEST_F(WatchedRun, DestroyingTheRunEndsTheScript)
{
    writeScript("echo $$ > pid\nsleep 600 & echo $! > child\nwait\n");
    QByteArray pid, child;
    {
        AsmScriptRun run;
        ASSERT_TRUE(run.start(QStringLiteral("VLTRACK0")));
        ASSERT_TRUE(WaitForFile("child"));
        QThread::msleep(50);
        pid = FileBytes("pid");
        child = FileBytes("child");
        EXPECT_TRUE(Alive(pid));
    }
    QDeadlineTimer deadline(5000);
    while ((Alive(pid) || Alive(child)) && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_FALSE(Alive(pid));
    EXPECT_FALSE(Alive(child));
}

// What a script starts in a session of its own (setsid: out of its process
// group and session) goes with it: at the limit, and also when the script
// ends by itself and leaves it behind. Both runs, the waited-for and the
// watched one.
TEST_F(WatchedRun, NothingTheScriptStartedOutlivesIt)
{
    // setsid forks when it would lead its own group, so the pid is told by
    // the child itself.
    const QByteArray sessionChild = "setsid sh -c 'echo $$ > session; exec sleep 600' &\n"
                                    "while [ ! -s session ]; do sleep 0.01; done\n";
    struct Case {
        const char *what;
        QByteArray body;
        bool pastTheLimit;
    };
    const Case cases[] = {
        {"past the limit", sessionChild + "sleep 600 & echo $! > child\nwait\n", true},
        {"left behind at the script's end", sessionChild + "sleep 600 & echo $! > child\nexit 0\n", false},
        {"a grandchild in a session of its own, its parent gone",
         "sh -c \"setsid sh -c 'echo \\$\\$ > session; exec sleep 600' &\" \n"
         "while [ ! -s session ]; do sleep 0.01; done\nsleep 600 & echo $! > child\nwait\n",
         true},
    };
    for (const bool watched : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (watched ? ", watched" : ", waited for"));
            QFile::remove("session");
            QFile::remove("child");
            writeScript(c.body);
            AsmScriptEnd got;
            if (watched) {
                AsmScriptRun run;
                std::optional<AsmScriptEnd> end;
                QObject::connect(&run, &AsmScriptRun::finished, [&](const AsmScriptEnd &e) { end = e; });
                ASSERT_TRUE(run.start(QStringLiteral("VLTRACK0"), 500ms));
                QDeadlineTimer deadline(15000);
                while (!end && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
                ASSERT_TRUE(end);
                got = *end;
            } else {
                got = RunAsmScript(QStringLiteral("VLTRACK0"), 500ms);
            }
            EXPECT_EQ(got.kind, c.pastTheLimit ? AsmScriptEnd::Kind::TimedOut : AsmScriptEnd::Kind::Finished);
            // Gone by the time the run has reported its end.
            for (const char *file : {"session", "child"}) {
                const QByteArray pid = FileBytes(QLatin1String(file));
                ASSERT_NE(pid, "(unreadable)") << file;
                EXPECT_FALSE(Alive(pid)) << file << " " << pid.toStdString() << " outlived the script";
            }
        }
    }
}

// The resident memory of this process, in KiB.
qint64 ResidentKiB()
{
    const QByteArray status = FileBytes(QStringLiteral("/proc/self/status"));
    const qsizetype at = status.indexOf("VmRSS:");
    return at < 0 ? -1 : status.mid(at + 6, status.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLongLong();
}

// A script that floods its standard error: the watched run keeps its last
// 64 KiB and counts the rest, and the memory stays flat.
TEST_F(WatchedRun, AFloodOfMessagesKeepsOnlyTheLastOfThem)
{
    // 200 MiB of lines, then a last line.
    writeScript("head -c 209715200 /dev/zero | tr '\\0' 'x' | fold -w 100 >&2\necho the last line >&2\nexit 3\n");
    const qint64 before = ResidentKiB();
    AsmScriptRun run;
    watch(run);
    ASSERT_TRUE(run.start(QStringLiteral("VLTRACK0"), 60s));
    const std::optional<AsmScriptEnd> got = end(1);
    ASSERT_TRUE(got);
    const qint64 after = ResidentKiB();
    EXPECT_EQ(got->kind, AsmScriptEnd::Kind::Finished);
    EXPECT_EQ(got->exitCode, 3);
    EXPECT_EQ(got->standardError.size(), AsmScriptMessageBytes);
    EXPECT_TRUE(got->standardError.endsWith("the last line\n"));
    EXPECT_EQ(got->droppedErrorBytes + got->standardError.size(), 209715200 + 209715200 / 100 - 1 + 14); // fold ends the last piece without a line end
    EXPECT_LT(after - before, 16 * 1024) << before << " KiB before, " << after << " KiB after";
}

// The lookup order of asm.bat: the current folder, then PATH, then the
// installed folder. Each place holds a runnable script ('R'), one that
// cannot run ('N', passed over) or none ('-').
TEST(FindAsmScript, CurrentFolderThenPathThenInstalledFolder)
{
    struct Case {
        const char *here, *onPath, *installed, *found;
    };
    const Case cases[] = {
        {"R", "R", "R", "here"},
        {"N", "R", "R", "bin"},
        {"-", "R", "R", "bin"},
        {"N", "N", "R", "libexec"},
        {"-", "-", "R", "libexec"},
        {"R", "-", "-", "here"},
        {"N", "N", "N", ""},
        {"-", "-", "-", ""},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const auto place = [&](const char *folder, const char *kind) {
            const QString path = root.filePath(QLatin1String(folder));
            ASSERT_TRUE(QDir().mkpath(path));
            if (*kind == '-')
                return;
            WriteBytes(path + "/asm.bat", "#!/bin/sh\n");
            if (*kind == 'R')
                QFile::setPermissions(path + "/asm.bat", QFile::permissions(path + "/asm.bat") | QFileDevice::ExeOwner);
        };
        place("here", c.here);
        place("bin", c.onPath);
        place("libexec", c.installed);
        ScopedPath path(QFile::encodeName(root.filePath("bin")));
        const QString expected = *c.found ? root.filePath(QLatin1String(c.found) + "/asm.bat") : QString();
        EXPECT_EQ(FindAsmScript(root.filePath("here"), root.filePath("libexec")), expected)
            << c.here << c.onPath << c.installed;
    }
}

} // namespace
