// Listings written to make the assembler write, loop or run without end, or
// to slip a wrapped byte past the check: fills, alignments, origins,
// repeats, macros, included files, assignments, instructions, wider values,
// warnings by the thousand, control characters. The listing check takes only
// byte lists, labels and comments, and refuses each with its line; asm.bat
// on each ends at once, having written nothing but its refusal. The
// assembler also runs under a file-size limit, so even a listing the check
// let through could not fill a disk.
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

using namespace std::string_literals;

const QString Script = QStringLiteral(VL_ASM_SCRIPT);
const std::string Over = "the listing makes more bytes by here than a calculator program holds ("
                         + std::to_string(MaxProgramBytes) + ")";
const std::string Only = "only byte lists (.db, .byte, defb, db), labels and comments are taken";

std::string NotAList(const char *word)
{
    return "\""s + word + "\" is not a byte list; " + Only;
}

std::string Times(const std::string &line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

struct Hostile {
    std::string listing;
    int line;            // the first line named
    std::string problem; // its problem
};

void PrintTo(const Hostile &c, std::ostream *os)
{
    *os << testing::PrintToString(c.listing.substr(0, 80) + (c.listing.size() > 80 ? "..." : ""));
}

class HostileListing : public testing::TestWithParam<Hostile> {};

TEST_P(HostileListing, IsRefusedByTheCheckWithItsLine)
{
    const Hostile &c = GetParam();
    const std::vector<ListingProblem> problems = CheckListing(c.listing);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].line, c.line);
    EXPECT_EQ(problems[0].message, c.problem);
}

// The script on the listing: refused at once; the folder holds the listing
// alone and the script's work folder is gone.
TEST_P(HostileListing, EndsAsmBatAtOnceHavingWrittenNothing)
{
    QTemporaryDir dir, temporary;
    ASSERT_TRUE(dir.isValid() && temporary.isValid());
    QFile listing(dir.filePath("VLTRACK1.asm"));
    ASSERT_TRUE(listing.open(QIODevice::WriteOnly));
    listing.write(GetParam().listing.data(), qint64(GetParam().listing.size()));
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
    EXPECT_TRUE(errors.contains(QStringLiteral("VLTRACK1.asm:%1: ").arg(GetParam().line))) << errors.left(2000).toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"VLTRACK1.asm"});
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

// What slipped past a check that counted what each directive could make.
INSTANTIATE_TEST_SUITE_P(PastCounting, HostileListing, testing::Values(
    Hostile{"x : .db -1\n", 1, "value -1 is outside 0..255"},
    Hostile{" nop\0.db -1\n"s, 1, NotAList("nop")},
    Hostile{".db 1\n. = 1000000000\n", 2, NotAList(".")},
    Hostile{"ld a,255\nnop\n", 1, NotAList("ld")},
    Hostile{".ascii \"abc\"\n", 1, NotAList(".ascii")},
    Hostile{".string \"abc\"\n", 1, NotAList(".string")},
    Hostile{".word 65535\n", 1, NotAList(".word")},
    Hostile{".dw 65535\n", 1, NotAList(".dw")},
    Hostile{".long 1\n", 1, NotAList(".long")},
    Hostile{".octa 1\n", 1, NotAList(".octa")},
    Hostile{".uleb128 1\n", 1, NotAList(".uleb128")},
    Hostile{".rept 100000000\n; nothing\n.endr\n", 1, NotAList(".rept")},
    Hostile{".rept 1000\n.rept 1000\n.rept 1000\nnop\n.endr\n.endr\n.endr\n", 1, NotAList(".rept")},
    Hostile{";words\n" + Times(".dw 1\n", 40000), 2, NotAList(".dw")},
    Hostile{Times("ld a,300\n", 200000), 1, NotAList("ld")},
    Hostile{".rept 1000000\n.warning \"w\"\n.endr\n", 1, NotAList(".rept")},
    Hostile{"x = 1000000000\n.equ y, 5\n.set z, 5\n", 1, NotAList("x")},
    Hostile{".macro m\n.ds 60000\n.endm\nm\nm\n", 1, NotAList(".macro")},
    Hostile{".include \"/dev/zero\"\n", 1, NotAList(".include")},
    Hostile{".ifdef x\n.db -1\n.endif\n", 1, NotAList(".ifdef")},
    Hostile{"/*\n.db -1 */\n", 1, NotAList("/*")},
    Hostile{"#NO_APP\n.db 1\n", 1, NotAList("#NO_APP")},
    Hostile{".db 1\r.db -1\n", 1, "a control character (0x0D) is taken only inside a string"},
    Hostile{"\f.db 7\n", 1, "a control character (0x0C) is taken only inside a string"}));

// Fills, alignments, origins, repeats and included binary files with huge
// counts, and byte lists that make more than a program holds.
INSTANTIATE_TEST_SUITE_P(Forms, HostileListing, testing::Values(
    Hostile{".db 1\n.ds 444444444444444\n", 2, NotAList(".ds")},
    Hostile{".defs 444444444444444\n", 1, NotAList(".defs")},
    Hostile{".space 444444444444444\n", 1, NotAList(".space")},
    Hostile{"skip 444444444444444,7\n", 1, NotAList("skip")},
    Hostile{".ds.b 444444444444444\n", 1, NotAList(".ds.b")},
    Hostile{".dcb.b 444444444444444,0\n", 1, NotAList(".dcb.b")},
    Hostile{".fill 444444444444444\n", 1, NotAList(".fill")},
    Hostile{".fill 10000,8,0\n", 1, NotAList(".fill")},
    Hostile{".zero 444444444444444\n", 1, NotAList(".zero")},
    Hostile{".ds.w 40000\n", 1, NotAList(".ds.w")},
    Hostile{".dcb.l 444444444444444,1\n", 1, NotAList(".dcb.l")},
    Hostile{".org 444444444444444\n", 1, NotAList(".org")},
    Hostile{".db 1\n.balign 444444444444444\n", 2, NotAList(".balign")},
    Hostile{".db 1\n.p2align 60\n", 2, NotAList(".p2align")},
    Hostile{".db 1\n.align 17\n", 2, NotAList(".align")},
    Hostile{".db 1\n.align 444444444444444,0\n", 2, NotAList(".align")},
    Hostile{".rept 444444444444444\n.db 1\n.endr\n", 1, NotAList(".rept")},
    Hostile{".db 1\n.rep 1000\n.rept 1000\n.db 1\n.endr\n.endr\n", 2, NotAList(".rep")},
    Hostile{".irp x,1,2,3\n.db 1\n.endr\n", 1, NotAList(".irp")},
    Hostile{".irpc x,123\n.db 1\n.endr\n", 1, NotAList(".irpc")},
    Hostile{".incbin \"/dev/zero\"\n", 1, NotAList(".incbin")},
    Hostile{".incbin \"/dev/zero\",0,444444444444444\n", 1, NotAList(".incbin")},
    Hostile{";line 0\n.db 1,2,3\n" + Times(".db 0\n", 65513) + ".db 4\n", 65516, Over},
    Hostile{".db \"" + std::string(65517, 'x') + "\"\n", 1, Over}));

// A listing refused on every one of its lines is named by its first lines
// and a count of the others, not by a message for each.
TEST(HostileListingMessages, StayShortForAListingOfRefusedLines)
{
    QTemporaryDir dir, temporary;
    ASSERT_TRUE(dir.isValid() && temporary.isValid());
    const std::string text = Times("ld a,300\n", 200000);
    QFile listing(dir.filePath("VLTRACK1.asm"));
    ASSERT_TRUE(listing.open(QIODevice::WriteOnly));
    listing.write(text.data(), qint64(text.size()));
    listing.close();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.start(Script, {"VLTRACK1"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_NE(process.exitCode(), 0);
    const QByteArray errors = process.readAllStandardError();
    EXPECT_LT(errors.size(), 16 * 1024);
    EXPECT_TRUE(errors.contains("VLTRACK1.asm:50: ")) << errors.left(2000).toStdString();
    EXPECT_FALSE(errors.contains("VLTRACK1.asm:51: ")) << errors.left(2000).toStdString();
    EXPECT_TRUE(errors.contains("and 199950 more refused lines")) << errors.right(2000).toStdString();
}

// Forms that would have made no more than a program holds are refused all
// the same: what is not a byte list is not counted, and not taken.
TEST(ListingBound, RefusesEveryOtherFormWhateverItWouldMake)
{
    for (const char *listing : {".ds 65516\n", ".rept 2\n.ds 32758\n.endr\n", ".db 1\n.org 65516\n",
                                ".rept 4\n.fill 8189,2,0\n.endr\n", ".db 1\n.p2align 15\n", ".db 1\n.balign 32768\n",
                                ".irp x,1,2,3\n.ds 21838\n.endr\n", ".incbin \"bytes.bin\",0,65516\n",
                                ".rept 0\n.ds 444444444444444\n.endr\n"}) {
        const std::vector<ListingProblem> problems = CheckListing(listing);
        ASSERT_FALSE(problems.empty()) << listing;
        EXPECT_NE(problems[0].message.find(Only), std::string::npos) << listing << ": " << problems[0].message;
    }
}

} // namespace
