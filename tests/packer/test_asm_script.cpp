// asm.bat run for real, as the editor's export starts it: in the folder of
// the listing, with the slot as its one argument.
#include "PackerFixture.h"
#include "tests/SmallFileSystem.h"

#include "packer/ProgramFile.h"
#include "packer/TiFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

const QString Script = QStringLiteral(VL_ASM_SCRIPT);
const QString DataDir = QStringLiteral(VL_TEST_DATA_DIR);

// An exit code of -1 stands for a script that crashed or did not finish; errors then holds what it
// wrote to standard error, or the reason it did not finish.
struct ScriptRun {
    int exitCode;
    QString errors;
};

ScriptRun RunScript(const QString &script, const QString &folder, const QStringList &args,
              const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(env);
    process.start(script, args);
    // This also returns false when the script could not be started, which is why the process's own
    // error text goes into the result.
    if (!process.waitForFinished(60000))
        return {-1, "did not finish: " + process.errorString()};
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromLocal8Bit(process.readAllStandardError())};
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers have to check the contents before
    // relying on them.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros need a void function, and a failure here leaves only this helper: the calling
// test carries on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each test gets a temporary folder of its own holding just the listing, so any other file found
// there later came from the test or the script.
class AsmScript : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(DataDir + "/VLTRACK7.asm", path("VLTRACK7.asm")));
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(AsmScript, PacksTheListingAsTheProtectedProgramOfTheSlot)
{
    const ScriptRun run = RunScript(Script, dir.path(), {"VLTRACK7"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();

    const auto program = ReadProgramFile(path("VLTRACK7.8xp").toStdString());
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->model == CALC_TI83P || program->model == CALC_TI84P) << program->model;
    EXPECT_EQ(program->entryCount, 1u);
    EXPECT_EQ(program->name, "VLTRACK7");
    EXPECT_EQ(program->type, TI83p_ASM);
    EXPECT_STREQ(tifiles_vartype2string(CALC_TI83P, uint8_t(program->type)), "PPRGM");

    // A program's data opens with its length, low byte first: 2103 is 0x0837, so the bytes are
    // 0x37 and 0x08, and the block follows.
    std::vector<uint8_t> expected{2103 & 0xff, 2103 >> 8};
    const std::vector<uint8_t> block = FixtureBlock();
    ASSERT_EQ(block.size(), 2103u);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(program->data, expected);
    // The whole folder is compared, so an intermediate file left behind fails the test. The names
    // come back sorted, which puts .8xp ahead of .asm.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"VLTRACK7.8xp", "VLTRACK7.asm"}));
}

struct BadValue {
    const char *from; // a line of the fixture
    const char *to;
    const char *message;
};

class AsmScriptRefuses : public AsmScript, public testing::WithParamInterface<BadValue> {};

TEST_P(AsmScriptRefuses, AValueOutsideAByteAndKeepsTheLastGoodProgramFile)
{
    QByteArray listing = ReadAll(path("VLTRACK7.asm"));
    const QByteArray from = QByteArray(GetParam().from) + "\r\n";
    ASSERT_TRUE(listing.contains(from));
    listing.replace(listing.indexOf(from), from.size(), QByteArray(GetParam().to) + "\r\n");
    WriteAll(path("VLTRACK7.asm"), listing);
    WriteAll(path("VLTRACK7.8xp"), "from an earlier export");

    const ScriptRun run = RunScript(Script, dir.path(), {"VLTRACK7"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(GetParam().message)) << run.errors.toStdString();
    // The earlier file stays byte for byte, and nothing is left beside it.
    EXPECT_EQ(ReadAll(path("VLTRACK7.8xp")), "from an earlier export");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"VLTRACK7.8xp", "VLTRACK7.asm"}));
}

// The values lie just above the range (256), just below it (-1) and far outside it (999), each on
// a different line of the listing.
INSTANTIATE_TEST_SUITE_P(Values, AsmScriptRefuses, testing::Values(
    BadValue{".db 255", ".db 256", "VLTRACK7.asm:4: value 256 is outside 0..255"},
    BadValue{".db 64,40,20,10,5,2,1,0", ".db 64,40,20,10,5,2,1,-1", "VLTRACK7.asm:3: value -1 is outside 0..255"},
    BadValue{".db 192,193,194,195,196,197,198,199,200,201,202,203,204,205,206,207",
             ".db 192,193,194,195,196,197,198,199,200,201,202,203,204,205,206,999",
             "VLTRACK7.asm:37: value 999 is outside 0..255"}));

// A folder of symbolic links to the few programs the script runs, so a test
// can leave out the assembler or the packer.
QString ToolFolder(const QTemporaryDir &dir, const QStringList &tools)
{
    const QString bin = dir.filePath("bin");
    QDir().mkpath(bin);
    for (const QString &tool : tools) {
        const QString found = QStandardPaths::findExecutable(tool);
        // A tool this machine lacks is left out without an error, so the script fails on it later
        // and its message shows which one.
        if (!found.isEmpty())
            QFile::link(found, bin + "/" + tool);
    }
    return bin;
}

// Each case takes away one tool and gives the message that must name it.
struct Missing {
    bool scriptAlone;   // the script copied away from vellomar-pack
    bool withAssembler; // the assembler on PATH
    const char *message;
};

class AsmScriptMissing : public AsmScript, public testing::WithParamInterface<Missing> {};

TEST_P(AsmScriptMissing, ToolIsNamedAndNoProgramIsWritten)
{
    QStringList tools{"dirname", "mktemp", "rm", "sed"};
    if (GetParam().withAssembler)
        tools << "z80-unknown-coff-as" << "z80-unknown-coff-objcopy";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PATH is replaced, not extended, so an assembler or packer installed elsewhere on the machine
    // cannot be found through it. The packer is never among the links.
    env.insert("PATH", ToolFolder(dir, tools));
    QString script = Script;
    if (GetParam().scriptAlone) {
        // The copy runs from the test folder, where no vellomar-pack lies beside it.
        script = path("asm.bat");
        ASSERT_TRUE(QFile::copy(Script, script));
    }

    const ScriptRun run = RunScript(script, dir.path(), {"VLTRACK7"}, env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(GetParam().message)) << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("VLTRACK7.8xp")));
}

// The first case supplies the assembler so that only the packer is missing; the second runs the
// script in its usual place and withholds the assembler.
INSTANTIATE_TEST_SUITE_P(Tools, AsmScriptMissing, testing::Values(
    Missing{true, true, "vellomar-pack not found beside asm.bat"},
    Missing{false, false, "z80-unknown-coff-as not found on PATH"}));

// A folder with stand-ins for the assembler and objcopy, put first on PATH
// (asm.bat of the build still finds the real vellomar-pack beside it).
QString FakeTools(const QTemporaryDir &dir, const QByteArray &assembler)
{
    const QString bin = dir.filePath("tools");
    QDir().mkpath(bin);
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile tool(bin + "/" + name);
        EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(text);
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    };
    write("z80-unknown-coff-as", assembler);
    write("z80-unknown-coff-objcopy", "#!/bin/sh\nexit 0\n");
    return bin;
}

// The tools run under limits of file size, processor time and memory: an
// assembler gone wild (as a listing the check missed could make it) ends
// the run with nothing written, its work files removed.
TEST_F(AsmScript, TheToolsRunUnderLimits)
{
    QTemporaryDir temporary, measured;
    const QString written = measured.filePath("written");
    const struct {
        const char *what;
        QByteArray assembler;
        const char *says;
        qint64 atMostMs;
    } cases[] = {
        {"a file past 2 MiB",
         "#!/bin/sh\nexec head -c 10000000 /dev/zero > \"$WRITTEN\"\n", "z80-unknown-coff-as wrote past its limit of 2 MiB a file",
         5000},
        {"more than 512 MiB of memory",
         "#!/bin/sh\nexec dd bs=600M count=1 if=/dev/zero of=/dev/null\n",
         "the assembler refused VLTRACK7.asm", 5000},
        {"more than 10 s of processor time", "#!/bin/sh\nwhile :; do :; done\n",
         "z80-unknown-coff-as ran past its 10 seconds of processor time", 40000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(written);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", FakeTools(dir, c.assembler) + ":" + env.value("PATH"));
        env.insert("TMPDIR", temporary.path());
        env.insert("WRITTEN", written);
        QElapsedTimer clock;
        clock.start();
        const ScriptRun run = RunScript(Script, dir.path(), {"VLTRACK7"}, env);
        EXPECT_LT(clock.elapsed(), c.atMostMs);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.toStdString();
        EXPECT_LE(QFileInfo(written).size(), 2 * 1024 * 1024);
        EXPECT_FALSE(QFileInfo::exists(path("VLTRACK7.8xp")));
        EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    }
    // The memory case is the limit's doing: the same tool runs without it.
    QProcess dd;
    dd.start("dd", {"bs=600M", "count=1", "if=/dev/zero", "of=/dev/null"});
    ASSERT_TRUE(dd.waitForFinished(30000));
    EXPECT_EQ(dd.exitCode(), 0) << dd.readAllStandardError().toStdString();
}

// A work folder that cannot be removed after a complete program file is a
// warning: the script still succeeds and the program file stays.
TEST_F(AsmScript, AWorkFolderThatCannotBeRemovedIsAWarning)
{
    QTemporaryDir temporary;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", temporary.path());
    env.insert("LD_PRELOAD", QStringLiteral(VL_WRITE_FAULTS));
    env.insert("VL_FAULT_RMDIR", "1");
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
    const ScriptRun run = RunScript(Script, dir.path(), {"VLTRACK7"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("asm.bat: warning: cannot remove the work folder " + temporary.path()))
        << run.errors.toStdString();
    EXPECT_EQ(ReadProtectedProgram(path("VLTRACK7.8xp").toStdString()).bytes, FixtureBlock());
}

// The listing is read once, checked, assembled and packed by one packer
// process: no shell tool runs between the script and the assembler.
TEST_F(AsmScript, RunsNoShellToolOfItsOwn)
{
    const ScriptRun run = RunScript(Script, dir.path(), {"VLTRACK7"}, [&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The assembler and objcopy alone are on PATH.
        env.insert("PATH", ToolFolder(dir, {"z80-unknown-coff-as", "z80-unknown-coff-objcopy"}));
        return env;
    }());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(ReadProtectedProgram(path("VLTRACK7.8xp").toStdString()).bytes, FixtureBlock());
}

// The work folder (TMPDIR) on a small file system filled to a few blocks:
// whichever step finds no room (the checked listing's copy, the assembler's
// object, objcopy's bytes), the run is a full disk, status 74, worded as one,
// the earlier program file stays byte for byte and the work folder goes;
// with room enough the program is made.
TEST_F(AsmScript, AFullWorkFolderIsAFullDisk)
{
    SmallFileSystem disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", disk.path());
    const QByteArray earlier = "from an earlier export";
    std::set<int> statuses;
    std::set<qint64> fullAt;
    for (qint64 free = 0; free <= 24 * 1024; free += 2048) {
        SCOPED_TRACE(testing::Message() << free << " bytes free");
        WriteAll(path("VLTRACK7.8xp"), earlier);
        ASSERT_TRUE(disk.leaveFree(free));
        const ScriptRun run = RunScript(Script, dir.path(), {"VLTRACK7"}, env);
        disk.removeFiller();
        statuses.insert(run.exitCode);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{})
            << "left in the work folder's file system";
        if (run.exitCode == 0) {
            EXPECT_EQ(ReadProtectedProgram(path("VLTRACK7.8xp").toStdString()).bytes, FixtureBlock());
            continue;
        }
        fullAt.insert(free);
        EXPECT_EQ(run.exitCode, 74) << run.errors.toStdString();
        // After the tool's own words, if a tool found it.
        const QStringList lines = run.errors.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith("asm.bat: the disk is full (in the work folder " + disk.path()
                                            + "/vellomar-pack."))
            << run.errors.toStdString();
        EXPECT_TRUE(lines.last().endsWith("): VLTRACK7.8xp was not made")) << run.errors.toStdString();
        EXPECT_EQ(ReadAll(path("VLTRACK7.8xp")), earlier);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"VLTRACK7.8xp", "VLTRACK7.asm"}));
    }
    EXPECT_EQ(statuses, (std::set<int>{0, 74}));
    // The listing's copy alone takes two blocks and the three work files
    // four: room for none of them, for the copy but not the assembler's
    // object, and for all of them are each among the rounds.
    EXPECT_TRUE(fullAt.count(0) && fullAt.count(8 * 1024)) << fullAt.size();
}

// A call without a slot exits with 2, the other refusals with 1. VLTRACK77 has nine characters
// where a program name may have eight, while VLTRACK8 is a valid name with no listing in the
// folder.
TEST_F(AsmScript, RefusesASlotThatIsNoProgramNameOrHasNoListing)
{
    const struct {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{}, 2, "usage: asm.bat SLOT"},
        {{"vltrack7"}, 1, "\"vltrack7\" is not a calculator program name"},
        {{"../VLTRACK7"}, 1, "\"../VLTRACK7\" is not a calculator program name"},
        {{"VLTRACK77"}, 1, "longer than a calculator program name"},
        {{"VLTRACK8"}, 1, "cannot read VLTRACK8.asm"},
    };
    for (const auto &c : cases) {
        const ScriptRun run = RunScript(Script, dir.path(), c.args);
        // EXPECT lets the remaining cases run after one fails, and the message tells which case it
        // was.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
    }
    // Checked once after all the cases: none of them may have added a file or removed the listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"VLTRACK7.asm"});
}

} // namespace
