// The packer's writes with a fault injected into each in turn (a full disk
// for a write, a broken one for a read, a sync or a close, a rename refused):
// every run with a fault fails and says why, and leaves under the program's
// name either nothing or the earlier file exactly as it was, never a cut
// one, and no temporary file beside it.
#include "PackerFixture.h"

#include "packer/ProgramFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace {

const QString Packer = QStringLiteral(VL_PACKER);
const QString Faults = QStringLiteral(VL_WRITE_FAULTS);

struct PackRun {
    int exitCode = -1;
    QString errors;
    QStringList calls; // the calls the injector counted
};

// vellomar-pack pack VLTRACK1 BYTES FOLDER/VLTRACK1.8xp with the injector
// counting the calls on FOLDER's files.
PackRun Pack(const QString &bytes, const QString &folder, const QStringList &settings)
{
    QTemporaryDir logFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", Faults);
    // A sanitizer build's program takes a library loaded before its runtime.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
    environment.insert("VL_FAULT_MATCH", folder);
    environment.insert("VL_FAULT_LOG", logFolder.filePath("calls"));
    for (const QString &setting : settings)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(Packer, {"pack", "VLTRACK1", bytes, folder + "/VLTRACK1.8xp"});
    PackRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    QFile log(logFolder.filePath("calls"));
    if (log.open(QIODevice::ReadOnly))
        run.calls = QString::fromLatin1(log.readAll()).split('\n', Qt::SkipEmptyParts);
    return run;
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ProgramFileFaults, AFaultInAnyWriteLeavesNoCutFileUnderTheName)
{
    QTemporaryDir input;
    ASSERT_TRUE(input.isValid());
    const std::vector<uint8_t> block = FixtureBlock();
    const QString bytes = input.filePath("block.bin");
    {
        QFile file(bytes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(block.data()), qint64(block.size()));
    }
    // An earlier program file of another track, or none.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier program file" : "without an earlier program file");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString program = folder.filePath("VLTRACK1.8xp");
        QByteArray before;
        if (earlier) {
            WriteProtectedProgram(program.toStdString(), "VLTRACK1", std::vector<uint8_t>(2103, 7));
            before = Contents(program);
        }
        const PackRun counting = Pack(bytes, folder.path(), {});
        ASSERT_EQ(counting.exitCode, 0) << counting.errors.toStdString();
        const std::set<QString> kinds(counting.calls.begin(), counting.calls.end());
        EXPECT_EQ(kinds, (std::set<QString>{"open", "write", "fsync", "close", "read", "rename"}))
            << counting.calls.join(' ').toStdString();
        if (earlier)
            WriteProtectedProgram(program.toStdString(), "VLTRACK1", std::vector<uint8_t>(2103, 7));
        else
            ASSERT_TRUE(QFile::remove(program));

        for (qsizetype at = 1; at <= counting.calls.size(); ++at) {
            const QString call = counting.calls[at - 1];
            SCOPED_TRACE(QStringLiteral("call %1 (%2) fails").arg(at).arg(call).toStdString());
            const PackRun run = Pack(bytes, folder.path(), {QStringLiteral("VL_FAULT_AT=%1").arg(at)});
            // A fault in syncing the folder comes after the rename: the file
            // under the name is then the new one, whole, and the packer says
            // so with a status of its own, never as a failure that left the
            // earlier file.
            const bool afterRename = counting.calls.mid(0, at - 1).contains("rename");
            if (afterRename) {
                EXPECT_EQ(run.exitCode, AsmBatNotSynced);
                EXPECT_TRUE(run.errors.startsWith("vellomar-pack: " + program + " is written whole, but its folder "
                                                  "cannot be synced to the disk: "))
                    << run.errors.toStdString();
                EXPECT_TRUE(run.errors.contains("it may not survive a power cut")) << run.errors.toStdString();
            } else {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_TRUE(run.errors.startsWith("vellomar-pack: cannot write " + program + ": "))
                    << run.errors.toStdString();
            }
            const QStringList entries = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(entries, earlier || afterRename ? QStringList{"VLTRACK1.8xp"} : QStringList{});
            if (afterRename) {
                EXPECT_EQ(ReadProtectedProgram(program.toStdString()).bytes, block);
                if (earlier)
                    WriteProtectedProgram(program.toStdString(), "VLTRACK1", std::vector<uint8_t>(2103, 7));
                else
                    QFile::remove(program);
            } else if (earlier) {
                EXPECT_EQ(Contents(program), before);
            }
        }
    }
}

// Writes may take fewer bytes than asked: the packer goes on until all are
// written.
TEST(ProgramFileFaults, ShortWritesStillMakeTheWholeFile)
{
    QTemporaryDir input, folder;
    const std::vector<uint8_t> block = FixtureBlock();
    const QString bytes = input.filePath("block.bin");
    {
        QFile file(bytes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(block.data()), qint64(block.size()));
    }
    const PackRun run = Pack(bytes, folder.path(), {"VL_FAULT_SHORT=1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_GT(run.calls.count("write"), 300); // 2200 bytes, 7 at a time
    EXPECT_EQ(ReadProtectedProgram(folder.filePath("VLTRACK1.8xp").toStdString()).bytes, block);
}

} // namespace
