// The command line's loose ends: an option that would replace the job is a
// wrong command line, a program file that cannot be read is told apart from
// one that holds no track, and folders and files are named by the bytes the
// system names them with, text or not.
#include "AppTestSupport.h"

#include "packer/ProgramFile.h"
#include "track/ExportBlock.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// -v, -h, --version, --help beside a job: refused (2), the job not done.
TEST(LooseEnds, HelpOrVersionBesideAJobIsAWrongCommandLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(SampleTrack, folder.filePath("VLTRACK1.vlt")));
    const QList<QStringList> lines = {
        {"--check", "VLTRACK1", folder.path(), "-v"},
        {"--check", "VLTRACK1", folder.path(), "-h"},
        {"--export", "VLTRACK1", folder.path(), "--version"},
        {"--help", "--export", "VLTRACK1", folder.path()},
        {"--import", folder.filePath("VLTRACK1.8xp"), folder.path(), "-v"},
    };
    for (const QStringList &line : lines) {
        SCOPED_TRACE(line.join(' ').toStdString());
        const ProgramRun run = RunProgram(line, folder.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(" goes alone, without other options or arguments\n")) << run.err.toStdString();
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"VLTRACK1.vlt"});
    }
    // Alone, each still answers.
    EXPECT_EQ(RunProgram({"-v"}, folder.path()).status, 0);
    EXPECT_TRUE(RunProgram({"-h"}, folder.path()).out.contains("--export <SLOT>"));
}

// A good program file whose reading fails (an injected read error): status
// 3, "cannot be read", not 7.
TEST(LooseEnds, AReadFaultOnAProgramFileIsStatus3)
{
    QTemporaryDir folder, out;
    const QString program = folder.filePath("VLTRACK1.8xp");
    const QByteArray block = ExportBlock(QStringLiteral("t"), TrackMap{}, TrackNumbers{});
    WriteProtectedProgram(program.toStdString(), "VLTRACK1", std::vector<uint8_t>(block.begin(), block.end()));
    const QString log = out.filePath("calls");
    const QStringList injector = {"LD_PRELOAD=" VL_WRITE_FAULTS, "VL_FAULT_MATCH=" + program, "VL_FAULT_LOG=" + log,
                                  "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS")
                                      + (qEnvironmentVariableIsEmpty("ASAN_OPTIONS") ? "" : ":")
                                      + "verify_asan_link_order=0"};
    const ProgramRun counting = RunProgram({"--import", program, out.path()}, folder.path(), true, injector);
    ASSERT_EQ(counting.status, 0) << counting.err.toStdString();
    const QStringList calls = QString::fromLatin1(ReadBytes(log)).split('\n', Qt::SkipEmptyParts);
    const qsizetype firstRead = calls.indexOf("read");
    ASSERT_GE(firstRead, 0) << calls.join(' ').toStdString();
    ASSERT_TRUE(QFile::remove(out.filePath("VLTRACK1.vlt")));

    const ProgramRun run = RunProgram({"--import", program, out.path()}, folder.path(), true,
                                      injector + QStringList{QStringLiteral("VL_FAULT_AT=%1").arg(firstRead + 1)});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.startsWith("vellomar: " + program + " is not a calculator program file (it cannot be read: "))
        << run.err.toStdString();
    EXPECT_TRUE(FolderEntries(out.path()) == QStringList{"calls"});
}

// Runs the program through the shell in `folder`, with the arguments the
// script gives it after "$P" (the program), so that they can hold any
// bytes (printf's octal escapes); asm.bat and vellomar-pack of the build on
// PATH.
ProgramRun RunThroughShell(const QString &script, const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("PATH", PackerDir + u':' + environment.value("PATH"));
    environment.insert("P", Program);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start("/bin/sh", {"-c", script});
    ProgramRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// A folder whose name is not valid UTF-8 ("bad", the byte 0xFF, "byte")
// holds a good track: --check, --export and --import all work in it.
TEST(LooseEnds, AFolderWhoseNameIsNoTextWorks)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QByteArray bad = QFile::encodeName(base.path()) + "/bad\xff" "byte";
    ASSERT_EQ(::mkdir(bad.constData(), 0755), 0);
    const QByteArray track = ReadBytes(SampleTrack);
    {
        const int fd = ::open((bad + "/VLTRACK1.vlt").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, track.constData(), size_t(track.size())), ssize_t(track.size()));
        ::close(fd);
    }
    const QString name = QStringLiteral("\"$(printf 'bad\\377byte')\"");

    const ProgramRun check = RunThroughShell("\"$P\" --check VLTRACK1 " + name, base.path());
    EXPECT_EQ(check.status, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.startsWith("tick 24: checkpoint 1\n")) << check.out.toStdString();

    const ProgramRun exported = RunThroughShell("\"$P\" --export VLTRACK1 " + name, base.path());
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    const ProtectedProgram program = ReadProtectedProgram((bad + "/VLTRACK1.8xp").toStdString());
    EXPECT_EQ(program.name, "VLTRACK1");
    EXPECT_EQ(program.bytes.size(), 2103u);

    ASSERT_TRUE(QDir(base.path()).mkdir("out"));
    const ProgramRun imported = RunThroughShell("\"$P\" --import " + name + "/VLTRACK1.8xp out", base.path());
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(base.filePath("out/VLTRACK1.vlt"))) << "the import wrote no track file";

    // A picture of the folder's track, named by bytes that are no text
    // either, written where the program was started.
    const ProgramRun picture =
        RunThroughShell("\"$P\" --picture VLTRACK1 \"$(printf 'map\\377.png')\" " + name, base.path());
    EXPECT_EQ(picture.status, 0) << picture.err.toStdString();
    struct stat status {};
    const QByteArray pictureName = QFile::encodeName(base.path()) + "/map\xff.png";
    ASSERT_EQ(::stat(pictureName.constData(), &status), 0);
    EXPECT_GT(status.st_size, 100);
    ::unlink(pictureName.constData());

    // A folder that is not there is still refused, named as well as it can be.
    const ProgramRun missing = RunThroughShell("\"$P\" --check VLTRACK1 \"$(printf 'gone\\377')\"", base.path());
    EXPECT_EQ(missing.status, 3);
    EXPECT_TRUE(missing.err.startsWith("vellomar: the folder " + base.path() + "/gone")) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.endsWith(" does not exist\n")) << missing.err.toStdString();
    // Removed by its bytes: the temporary folder's own clean-up goes by text.
    EXPECT_EQ(RunThroughShell("rm -r " + name, base.path()).status, 0);
}

} // namespace
