// Listings written to make the assembler write without end: each fill,
// alignment, origin, repeat and included binary form with a huge count. The
// listing check adds up the bytes before the assembler runs and refuses
// them with the line that goes over; asm.bat on each ends at once, having
// written nothing but its refusal. The assembler also runs under a file-size
// limit, so even a listing the check let through could not fill a disk.
#include "packer/ListingCheck.h"
#include "packer/ProgramFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const QString Script = QStringLiteral(VL_ASM_SCRIPT);
const std::string Over = "the listing makes more bytes by here than a calculator program holds ("
                         + std::to_string(MaxProgramBytes) + ")";

struct Hostile {
    const char *listing;
    int line;            // the line named
    const char *problem; // nullptr: over the bound
};

void PrintTo(const Hostile &c, std::ostream *os) { *os << testing::PrintToString(std::string(c.listing)); }

class HostileListing : public testing::TestWithParam<Hostile> {};

TEST_P(HostileListing, IsRefusedByTheCheckWithTheLineThatGoesOver)
{
    const Hostile &c = GetParam();
    const std::vector<ListingProblem> problems = CheckListing(c.listing);
    ASSERT_EQ(problems.size(), 1u) << c.listing;
    EXPECT_EQ(problems[0].line, c.line);
    EXPECT_EQ(problems[0].message, c.problem ? std::string(c.problem) : Over);
}

// The script on the listing: refused at once; the folder holds the listing
// alone and the script's work folder is gone.
TEST_P(HostileListing, EndsAsmBatAtOnceHavingWrittenNothing)
{
    QTemporaryDir dir, temporary;
    ASSERT_TRUE(dir.isValid() && temporary.isValid());
    QFile listing(dir.filePath("VLTRACK1.asm"));
    ASSERT_TRUE(listing.open(QIODevice::WriteOnly));
    listing.write(GetParam().listing);
    listing.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    QElapsedTimer clock;
    clock.start();
    process.start(Script, {"VLTRACK1"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("VLTRACK1.asm:%1: ").arg(GetParam().line))) << errors.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"VLTRACK1.asm"});
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Forms, HostileListing, testing::Values(
    Hostile{".db 1\n.ds 444444444444444\n", 2, nullptr},
    Hostile{".defs 444444444444444\n", 1, nullptr},
    Hostile{".space 444444444444444\n", 1, nullptr},
    Hostile{"skip 444444444444444,7\n", 1, nullptr},
    Hostile{".ds.b 444444444444444\n", 1, nullptr},
    Hostile{".dcb.b 444444444444444,0\n", 1, nullptr},
    Hostile{".fill 444444444444444\n", 1, nullptr},
    Hostile{".fill 10000,8,0\n", 1, nullptr},
    Hostile{".zero 444444444444444\n", 1, nullptr},
    Hostile{".ds.w 40000\n", 1, nullptr},
    Hostile{".dcb.l 444444444444444,1\n", 1, nullptr},
    Hostile{".org 444444444444444\n", 1, nullptr},
    Hostile{".db 1\n.balign 444444444444444\n", 2, nullptr},
    Hostile{".db 1\n.p2align 60\n", 2, nullptr},
    Hostile{".db 1\n.align 17\n", 2, nullptr},
    Hostile{".db 1\n.align 444444444444444,0\n", 2, nullptr},
    Hostile{".rept 444444444444444\n.db 1\n.endr\n", 2, nullptr},
    Hostile{".rep 1000\n.rept 1000\n.db 1\n.endr\n.endr\n", 3, nullptr},
    Hostile{".rept 2\n.ds 32759\n.endr\n", 2, nullptr},
    Hostile{".rept 444444444444444\n.rept 444444444444444\n.db 1\n.endr\n.endr\n", 3, nullptr},
    Hostile{".rept x\n.db 1\n.endr\n", 1, "\"x\" is not a count of repeats"},
    Hostile{".incbin \"/dev/zero\"\n", 1, "an included binary file is not checked without a count of its bytes"},
    Hostile{".incbin \"/dev/zero\",0,444444444444444\n", 1, nullptr},
    Hostile{".macro m\n.ds 60000\n.endm\nm\nm\n", 1, "a macro is not checked"},
    Hostile{";line 0\n.db 1,2,3\n.ds 65513\n.db 4\n", 4, nullptr}));

// Up to what a calculator program holds, the same forms pass.
TEST(ListingBound, TakesWhatFitsAProgram)
{
    for (const char *listing : {".ds 65516\n", ".rept 2\n.ds 32758\n.endr\n", ".db 1\n.org 65516\n",
                                ".rept 4\n.fill 8189,2,0\n.endr\n", ".db 1\n.p2align 15\n", ".db 1\n.balign 32768\n",
                                ".irp x,1,2,3\n.ds 21838\n.endr\n", ".incbin \"bytes.bin\",0,65516\n",
                                ".rept 0\n.ds 444444444444444\n.endr\n"})
        EXPECT_TRUE(CheckListing(listing).empty()) << listing << ": " << CheckListing(listing)[0].message;
    EXPECT_FALSE(CheckListing(".irp x,1,2,3\n.ds 21839\n.endr\n").empty());
    EXPECT_FALSE(CheckListing(".irpc x,123\n.ds 21839\n.endr\n").empty());
}

// asm.bat keeps every tool under a file-size limit: with the check left out
// (a packer that passes every listing), a fill of 444444444444444 bytes ends
// at once, the assembler's output cut at 2 MiB at most.
TEST(AsmBatFileSizeLimit, KeepsAnUncheckedFillFromFillingTheDisk)
{
    QTemporaryDir dir, temporary;
    ASSERT_TRUE(dir.isValid() && temporary.isValid());
    // The script beside a packer that takes every listing, and an rm that
    // leaves the work folder, so that what the tools wrote can be measured.
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::copy(Script, bin + "/asm.bat"));
    const auto writeTool = [&](const QString &name, const QByteArray &text) {
        QFile tool(bin + "/" + name);
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(text);
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    };
    writeTool("vellomar-pack", "#!/bin/sh\nexit 0\n");
    writeTool("rm", "#!/bin/sh\nexit 0\n");
    const QString work = dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    QFile listing(work + "/VLTRACK1.asm");
    ASSERT_TRUE(listing.open(QIODevice::WriteOnly));
    listing.write(".ds 444444444444444\n");
    listing.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    environment.insert("PATH", bin + ":" + environment.value("PATH"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work);
    QElapsedTimer clock;
    clock.start();
    process.start(bin + "/asm.bat", {"VLTRACK1"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_NE(process.exitCode(), 0);
    // Each file the tools wrote stopped at the limit.
    qint64 largest = 0;
    int files = 0;
    for (QDirIterator it(temporary.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        largest = std::max(largest, QFileInfo(it.next()).size());
        ++files;
    }
    EXPECT_GT(files, 0); // the work folder was kept: this measured something
    EXPECT_LE(largest, 2 * 1024 * 1024);
    EXPECT_FALSE(QFileInfo::exists(work + "/VLTRACK1.8xp"));
}

// A work folder that cannot be removed after a complete program file is a
// warning: the script still succeeds and the program file stays.
TEST(AsmBatCleanUp, AFailureAfterACompleteProgramFileIsAWarning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath("bin"), work = dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(work));
    QFile tool(bin + "/rm");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\nfor a; do case $a in -rf) echo \"rm: cannot remove\" >&2; exit 1 ;; esac; done\nexec /bin/rm \"$@\"\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    QFile listing(work + "/VLTRACK1.asm");
    ASSERT_TRUE(listing.open(QIODevice::WriteOnly));
    listing.write(".db \"ok\",0\r\n.END\r\n");
    listing.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":" + environment.value("PATH"));
    // The work folder it leaves lies in the test's own folder.
    environment.insert("TMPDIR", dir.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work);
    process.start(Script, {"VLTRACK1"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains("asm.bat: warning: cannot remove the work folder")) << errors.toStdString();
    EXPECT_EQ(ReadProtectedProgram((work + "/VLTRACK1.8xp").toStdString()).bytes,
              (std::vector<uint8_t>{'o', 'k', 0}));
}

} // namespace
