// What the command line says when it fails: the window's own wording, then
// the file with its folder and the system's reason; a missing folder called
// a missing folder; a bad number by its line; a refused export by its map
// cell; no display in one line, with a status of its own.
#include "AppTestSupport.h"

#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the built program on input it has to refuse and compares its exit status and standard error
// with the expected wording. GoogleTest makes a new fixture for each test, so each starts from its
// own temporary folder with one good copy of the sample track, and whatever it spoils there goes
// with the folder. A test first damages a file, a folder's permissions or the environment, then
// starts the program as a separate process. Status 3 stands for input that cannot be read or
// parsed, 6 for a refused export and 9 for no display.
class Messages : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QFile::copy(SampleTrack, path("VLTRACK1.vlt")));
        // QFile::copy also copies the permissions, so a read-only sample would give a read-only
        // copy; the export test rewrites this file and needs the owner's write bit.
        QFile::setPermissions(path("VLTRACK1.vlt"), QFile::permissions(path("VLTRACK1.vlt")) | QFile::WriteOwner);
    }
    QString folder() const { return m_folder.path(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

TEST_F(Messages, AFileThatCannotBeReadIsNamedWithItsFolderAndTheReason)
{
    ASSERT_TRUE(QDir(folder()).mkdir("VLTRACK4.vlt"));
    // Opening a pipe for reading normally blocks until a writer appears. Nothing writes to this
    // one, so the case also shows that the program answers without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("VLTRACK3.vlt")).constData(), 0644), 0);
    ASSERT_TRUE(QDir(folder()).mkdir("file"));
    WriteBytes(path("plain"), "not a folder");
    // `what` only labels a failure; `line` is the whole expected standard error text without its
    // newline.
    struct Case {
        const char *what;
        QStringList arguments;
        QString line;
    };
    const QString open = QStringLiteral("vellomar: cannot open the file ");
    // Arguments that are relative or leave the folder out are still expected as full paths,
    // resolved against the folder the run starts in: "gone/VLTRACK7.8xp" is reported under
    // path("gone").
    const Case cases[] = {
        {"a missing file", {"--check", "VLTRACK5", folder()}, open + path("VLTRACK5.vlt") + ": No such file or directory"},
        {"a missing file, from the current folder", {"--export", "VLTRACK5"},
         open + path("VLTRACK5.vlt") + ": No such file or directory"},
        {"a folder in place of the file", {"--check", "VLTRACK4", folder()}, open + path("VLTRACK4.vlt") + ": Is a directory"},
        {"a named pipe in place of the file", {"--check", "VLTRACK3", folder()},
         open + path("VLTRACK3.vlt") + ": a named pipe, not a regular file"},
        {"a missing folder", {"--check", "VLTRACK1", path("missing")},
         "vellomar: the folder " + path("missing") + " does not exist"},
        {"a missing folder, named from the current one", {"--export", "VLTRACK1", "missing"},
         "vellomar: the folder " + path("missing") + " does not exist"},
        {"a file in place of the folder", {"--check", "VLTRACK1", path("plain")},
         "vellomar: cannot enter the folder " + path("plain") + ": Not a directory"},
        {"a missing program file", {"--import", "VLTRACK7.8xp"}, open + path("VLTRACK7.8xp") + ": No such file or directory"},
        {"a program file in a missing folder", {"--import", "gone/VLTRACK7.8xp"},
         open + path("gone/VLTRACK7.8xp") + ": the folder " + path("gone") + " does not exist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram(c.arguments, folder());
        EXPECT_EQ(run.status, 3);
        // Equality, not a search: a second line or any extra output fails the case.
        EXPECT_EQ(run.err, c.line + u'\n');
    }
}

// Root reads any file, so the run drops to the user nobody for it.
TEST_F(Messages, AFileWithoutReadPermissionSaysPermissionDenied)
{
    // A temporary folder is open to its owner alone. Without these bits nobody would be stopped at
    // the folder, and the message would not be about the file.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::permissions(folder()) | QFile::ReadOther | QFile::ExeOther
                                                    | QFile::ReadGroup | QFile::ExeGroup));
    ASSERT_TRUE(QFile::setPermissions(path("VLTRACK1.vlt"), QFileDevice::Permissions{}));
    QStringList arguments{"--check", "VLTRACK1", folder()};
    QString program = Program;
    // An ordinary user is already refused by the empty permissions, so the program is then started
    // directly.
    if (::geteuid() == 0) {
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            GTEST_SKIP() << "running as root without setpriv to drop to nobody";
        // setpriv takes its own options first, then the program and that program's arguments;
        // clearing the groups keeps root's supplementary ones from granting access.
        arguments = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", Program} + arguments;
        program = QStringLiteral("setpriv");
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    process.setProcessEnvironment(environment);
    // The track's folder is given as an absolute path, so the run does not depend on where it
    // starts.
    process.setWorkingDirectory(QDir::rootPath());
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // A refusal without the program's own prefix means that it never started, for example because
    // the build folder is closed to nobody. That says nothing about the message under test.
    if (err.contains("Permission denied") && !err.startsWith("vellomar:"))
        GTEST_SKIP() << "nobody may not run the built program here: " << err.toStdString();
    EXPECT_EQ(process.exitCode(), 3);
    EXPECT_EQ(err, "vellomar: cannot open the file " + path("VLTRACK1.vlt") + ": Permission denied\n");
}

TEST_F(Messages, ABadNumberIsNamedByItsLine)
{
    const QByteArray sample = ReadBytes(SampleTrack);
    // Splitting at the line feed leaves the carriage return on each piece, which is why the
    // replacement lines for single numbers end in "\r".
    QList<QByteArray> lines = sample.split('\n');
    struct Case {
        int line; // from 1
        QByteArray text;
        QString where;
    };
    const Case cases[] = {
        {1, "39 " + lines[0].mid(3), "line 1 (map cell column 0, row 0)"},
        {5, lines[4].left(30) + "1x1" + lines[4].mid(33), "line 5 (map cell column 10, row 4)"},
        {34, "1x\r", "line 34 (car 1's x)"},
        {50, "6 4\r", "line 50 (the start heading)"},
        {66, "\r", "line 66 (checkpoint 4's ymax)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Starts again from the good lines, so that each file holds a single bad number.
        QList<QByteArray> changed = lines;
        changed[c.line - 1] = c.text;
        WriteBytes(path("VLTRACK2.vlt"), changed.join('\n'));
        const ProgramRun run = RunProgram({"--check", "VLTRACK2"}, folder());
        EXPECT_EQ(run.status, 3);
        // The start and the end of the message are checked; the quoted text between them is not
        // compared.
        EXPECT_TRUE(run.err.startsWith("vellomar: " + path("VLTRACK2.vlt") + ", " + c.where + ": \""))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith("\" is not an integer\n")) << run.err.toStdString();
    }
}

// The listing's line asm.bat refuses, and the map cells behind it.
TEST_F(Messages, ARefusedExportNamesTheMapCellAndTheListingLine)
{
    QByteArray track = ReadBytes(SampleTrack);
    // Each replacement is as wide as the cell it covers, so the later columns stay in place:
    // left(51) keeps columns 0 to 16, the middle 66 characters are columns 18 to 39, and the rest
    // starts at column 41.
    QList<QByteArray> lines = track.split('\n');
    // Row 2, columns 17 and 40: listing lines 32 + 1 and 32 + 2.
    lines[2] = lines[2].left(17 * 3) + "300" + lines[2].mid(18 * 3, 22 * 3) + "999" + lines[2].mid(41 * 3);
    WriteBytes(path("VLTRACK1.vlt"), lines.join('\n'));
    const ProgramRun run = RunProgram({"--export", "VLTRACK1"}, folder());
    EXPECT_EQ(run.status, 6);
    // asm.bat's own lines first, then the program's.
    EXPECT_TRUE(run.err.contains("VLTRACK1.asm:33: value 300 is outside 0..255\n")) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith("vellomar: asm.bat VLTRACK1 failed with status 1; "
                                 "VLTRACK1.asm:33: map cell column 17, row 2 holds 300; "
                                 "VLTRACK1.asm:34: map cell column 40, row 2 holds 999\n"))
        << run.err.toStdString();
    // A refused export must not leave a program file behind.
    EXPECT_FALSE(QFileInfo::exists(path("VLTRACK1.8xp")));
}

// No display: one line and status 9, also when a one-dash argument sends
// the program looking for one (the toolkit's options take one dash).
TEST_F(Messages, NoDisplayIsToldInOneLineWithItsOwnStatus)
{
    // Covers no argument, one-dash arguments, and a folder and a track that the window would
    // otherwise open.
    const QStringList runs[] = {{}, {"-x"}, {"-style", "foo"}, {"-ticks", "10"}, {folder()}, {path("VLTRACK1.vlt")}};
    for (const QStringList &arguments : runs) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProgramRun run = RunProgram(arguments, folder());
        EXPECT_EQ(run.status, 9);
        EXPECT_EQ(run.err, "vellomar: no display to open the window on: DISPLAY is not set\n");
        EXPECT_EQ(run.out, "");
    }
    // A display that is named but cannot be reached.
    QProcess process;
    // Only DISPLAY may decide here: a Wayland display or a platform chosen through QT_QPA_PLATFORM
    // could let the window open without the X server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", ":9871");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(Program, {});
    ASSERT_TRUE(process.waitForFinished(60000));
    // The exit code means something only after a normal exit; an abort inside the toolkit would
    // show up here as a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 9);
    EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()),
              "vellomar: no display to open the window on: could not connect to display :9871\n");
}

} // namespace
