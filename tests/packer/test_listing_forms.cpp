// Every form of byte definition the assembler takes, each checked and also
// assembled with the real assembler (as asm.bat runs it), so the table shows
// what a line would have become had the check let it through.

#include "packer/ListingCheck.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

struct FormCase {
    const char *line;
    const char *problem;   // nullptr: the line passes
    const char *assembled; // the bytes in hex, or "error" when the assembler refuses the line
};

void PrintTo(const FormCase &c, std::ostream *os) { *os << testing::PrintToString(std::string(c.line)); }

// The bytes the assembler makes of one line, or "error".
std::string Assemble(const std::string &line)
{
    QTemporaryDir dir;
    QFile source(dir.filePath("t.s"));
    if (!source.open(QIODevice::WriteOnly) || source.write(QByteArray::fromStdString(line + "\n")) < 0)
        return "(cannot write the source)";
    source.close();
    const auto run = [](const QString &program, const QStringList &args) {
        QProcess process;
        process.start(program, args);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    if (!run("z80-unknown-coff-as", {"--fatal-warnings", "-o", dir.filePath("t.o"), dir.filePath("t.s")}))
        return "error";
    if (!run("z80-unknown-coff-objcopy", {"-O", "binary", dir.filePath("t.o"), dir.filePath("t.bin")}))
        return "(objcopy failed)";
    QFile bytes(dir.filePath("t.bin"));
    return bytes.open(QIODevice::ReadOnly) ? bytes.readAll().toHex().toStdString() : "(no bytes)";
}

class ListingForm : public testing::TestWithParam<FormCase> {};

TEST_P(ListingForm, IsCheckedAsTheAssemblerReadsIt)
{
    const FormCase &c = GetParam();
    const auto problems = CheckListing(std::string(c.line) + "\r\n");
    if (c.problem) {
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0].message, c.problem) << c.line;
    } else {
        EXPECT_TRUE(problems.empty()) << c.line << ": " << (problems.empty() ? "" : problems[0].message);
    }
    EXPECT_EQ(Assemble(c.line), c.assembled) << c.line;
}

constexpr const char *MinusOne = "value -1 is outside 0..255";

INSTANTIATE_TEST_SUITE_P(Spellings, ListingForm, testing::Values(
    FormCase{".db -1", MinusOne, "ff"},
    FormCase{"db -1", MinusOne, "ff"},
    FormCase{"defb -1", MinusOne, "ff"},
    FormCase{".defb -1", MinusOne, "ff"},
    FormCase{"defm \"a\",-1", MinusOne, "61ff"},
    FormCase{".defm 1,-1", MinusOne, "01ff"},
    FormCase{".byte -1", MinusOne, "ff"},
    FormCase{"byte -1", MinusOne, "ff"},
    FormCase{".dc.b -1", MinusOne, "ff"},
    FormCase{"dc.b 1,-1", MinusOne, "01ff"},
    FormCase{".DB -1", MinusOne, "ff"},
    FormCase{"DeFb -1", MinusOne, "ff"},
    FormCase{".BYTE -1", MinusOne, "ff"},
    FormCase{"DC.B -1", MinusOne, "ff"},
    FormCase{".db -129", "value -129 is outside 0..255", "7f"},
    FormCase{".db 256", "value 256 is outside 0..255", "error"},
    FormCase{".BYTE 255,0", nullptr, "ff00"},
    FormCase{"defm \"ab\",7", nullptr, "616207"},
    FormCase{".dbx -1", nullptr, "error"}));

INSTANTIATE_TEST_SUITE_P(Fills, ListingForm, testing::Values(
    FormCase{".ds 2,-1", MinusOne, "ffff"},
    FormCase{"ds 2 , -1", MinusOne, "ffff"},
    FormCase{"defs 2,-1", MinusOne, "ffff"},
    FormCase{".ds.b 2,-1", MinusOne, "ffff"},
    FormCase{".space 2,-1", MinusOne, "ffff"},
    FormCase{"SKIP 2,-1", MinusOne, "ffff"},
    FormCase{".dcb.b 2,-1", MinusOne, "ffff"},
    FormCase{".ds 2,256", "value 256 is outside 0..255", "error"},
    FormCase{".ds 2,x", "\"x\" is not a decimal number", "0000"},
    FormCase{".ds -1", "\"-1\" is not a count of bytes", "error"},
    FormCase{".ds 010", "\"010\" has a leading zero", "00000000000000000000"},
    FormCase{".ds 3", nullptr, "000000"},
    FormCase{".dcb.b 2,255", nullptr, "ffff"},
    FormCase{".fill 2,1,-1", MinusOne, "ffff"},
    FormCase{"FILL 2,1,256", "value 256 is outside 0..255", "0000"},
    FormCase{".fill 2", nullptr, "0000"},
    FormCase{".fill 2,2,-1", nullptr, "ffffffff"}, // a word, not a byte
    FormCase{".fill 1,2,300", nullptr, "2c01"},
    FormCase{".fill 1,2,0x1", "\"0x1\" is not a decimal number", "0100"}));

// The gap before an alignment or an origin is filled with a byte too.
INSTANTIATE_TEST_SUITE_P(Alignments, ListingForm, testing::Values(
    FormCase{".db 1\n.balign 4,-1", MinusOne, "01ffffff"},
    FormCase{".db 1\n.balign 4,256", "value 256 is outside 0..255", "01000000"},
    FormCase{".db 1\n.align 2,-1", MinusOne, "01ffffff"},
    FormCase{".db 1\n.p2align 2,-1", MinusOne, "01ffffff"},
    FormCase{".db 1\nORG 3,-1", MinusOne, "01ffff"},
    FormCase{".db 1\n.balign 4,255,3", nullptr, "01ffffff"},
    FormCase{".db 1\n.org 3", nullptr, "010000"}));

INSTANTIATE_TEST_SUITE_P(BlanksAndLabels, ListingForm, testing::Values(
    FormCase{".db-1", MinusOne, "ff"},
    FormCase{"db-1", MinusOne, "ff"},
    FormCase{".db\t-1", MinusOne, "ff"},
    FormCase{".db-1,\"ab\"", MinusOne, "ff6162"},
    FormCase{"\f.db -1", MinusOne, "ff"},
    FormCase{".db 7\f", nullptr, "07"},
    FormCase{"lbl: .db -1", MinusOne, "ff"},
    FormCase{"lbl:.db-1", MinusOne, "ff"},
    FormCase{"lbl:\f.db -1", MinusOne, "ff"},
    FormCase{"  x: y:\tdb\t-1", MinusOne, "ff"},
    FormCase{"1: .db -1", MinusOne, "ff"},
    FormCase{"l.x$1: .byte -1", MinusOne, "ff"},
    FormCase{"\"x y\": .db -1", MinusOne, "ff"},
    FormCase{"lbl: .db 7 ; x: .db -1", nullptr, "07"},
    FormCase{"lbl .db -1", nullptr, "error"}, // a label needs its colon
    FormCase{".db7", nullptr, "error"},
    // The file it brings in is not seen (here there is none).
    FormCase{"x: INCLUDE \"other.asm\"", "an included file is not checked", "error"}));

// Items the assembler would read in a way the listing's reader would not
// expect: each is refused, whatever byte it would have become.
INSTANTIATE_TEST_SUITE_P(Items, ListingForm, testing::Values(
    FormCase{".db\"ab\"", "a string needs a blank after the directive", "00"},
    FormCase{".db \"ab\"", nullptr, "6162"},
    FormCase{".db 012", "\"012\" has a leading zero", "0c"},
    FormCase{".db 1-2", "\"1-2\" is not a decimal number", "ff"},
    FormCase{".db ~0", "\"~0\" is not a decimal number", "ff"},
    FormCase{".db 'a'", "\"'a'\" is not a decimal number", "61"},
    FormCase{".db 0ffh", "\"0ffh\" is not a decimal number", "ff"},
    FormCase{".db - 1", "\"- 1\" is not a decimal number", "ff"}));

// Block comments stand for a blank and may join lines; inside a string or
// after ";" a "/*" is no comment.
INSTANTIATE_TEST_SUITE_P(Comments, ListingForm, testing::Values(
    FormCase{"/* c */ .db -1", MinusOne, "ff"},
    FormCase{".db/**/-1", MinusOne, "ff"},
    FormCase{"lbl:/* c */.db -1", MinusOne, "ff"},
    FormCase{"/* a\n*/ .db -1", MinusOne, "ff"},
    FormCase{".db 1 /* a\nb */ ,-1", MinusOne, "01ff"},
    FormCase{"/*/ .db 2 */ .db 3", nullptr, "03"},
    FormCase{"/* .db 300 */", nullptr, ""},
    FormCase{".db 1 ; /*\n.db 2 ; */", nullptr, "0102"},
    FormCase{".db \"/*\",1\n.db 2 ; */", nullptr, "2f2a0102"},
    // "#" comments the rest of a line; where a statement begins, "/*" in
    // it opens nothing.
    FormCase{"# /*\n.db -1\n# */", MinusOne, "ff"},
    FormCase{"  x: # /*\n.db -1\n# */", MinusOne, "ff"},
    FormCase{".db 1 # /*\n.db -1\n# */", nullptr, "01"},
    FormCase{".db 1 # ,-1", nullptr, "01"},
    FormCase{".db \"#\",1 #,-1", nullptr, "2301"},
    FormCase{".byte 1 # ,-1", nullptr, "error"}, // "#" is a comment only after db, defb and defm
    FormCase{".ds 2 # ,-1", "\"2 #\" is not a count of bytes", "error"}));

TEST(ListingCheck, ALoneCarriageReturnCannotHideAByte)
{
    // The assembler reads ".db 1<CR>,-1" as one statement of two bytes.
    EXPECT_EQ(Assemble(".db 1\r,-1"), "01ff");
    const auto problems = CheckListing(".db 0\r\n.db 1\r,-1\r\n");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].message, "value -1 is outside 0..255");
}

TEST(ListingCheck, ANulBeforeAStatementIsABlank)
{
    using namespace std::string_literals;
    // The assembler skips NUL bytes where a statement or its directive
    // begins; inside the items they are an error of its own.
    const struct {
        std::string line;
        const char *problem;
        const char *assembled;
    } cases[] = {
        {"\0.db -1"s, MinusOne, "ff"},
        {"\0\0 DB -1"s, MinusOne, "ff"},
        {"x:\0.db -1"s, MinusOne, "ff"},
        {"\0.db 7"s, nullptr, "07"},
    };
    for (const auto &c : cases) {
        const auto problems = CheckListing(c.line + "\r\n");
        if (c.problem) {
            ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(c.line);
            EXPECT_EQ(problems[0].message, c.problem);
        } else {
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(c.line);
        }
        EXPECT_EQ(Assemble(c.line), c.assembled) << testing::PrintToString(c.line);
    }
}

TEST(ListingCheck, LinesKeepTheirNumbersAcrossCommentsAndCarriageReturns)
{
    const auto problems = CheckListing("/* one\ntwo */ .db -1\r\n.db 0\r.db -2\n/*\r*/.db -3\n");
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[1].line, 4);
    EXPECT_EQ(problems[2].line, 5);
}

} // namespace
