// Forms the assembler takes for bytes, each checked and also assembled with
// the real assembler (as asm.bat runs it), so the table shows what a line
// would have become had the check let it through. Only the four spellings of
// a byte list pass; every other form is refused, whatever it would make.

#include "packer/ListingCheck.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// Each row sets the checker's verdict beside the assembler's result, and the two are independent:
// ".db 256" is refused by both, while ".db -1" is refused by the checker although the assembler
// would make ff of it.
struct FormCase {
    std::string line;
    std::string problem;   // the first problem; empty: the line passes
    const char *assembled; // the bytes in hex, or "error" when the assembler refuses the line
};

// Shows the row by its line, with line breaks and control characters escaped, when GoogleTest
// prints the parameter.
void PrintTo(const FormCase &c, std::ostream *os) { *os << testing::PrintToString(c.line); }

// The bytes the assembler makes of one line, or "error".
std::string Assemble(const std::string &line)
{
    // Every call works in a folder of its own, removed with its files on return, so no output of
    // an earlier row can be taken for this one's.
    QTemporaryDir dir;
    QFile source(dir.filePath("t.s"));
    // The file is opened without text translation and fromStdString copies by length, so CR and
    // NUL bytes reach the assembler unchanged. The results in parentheses can equal neither a hex
    // string nor "error", which keeps a failed setup from matching a row.
    if (!source.open(QIODevice::WriteOnly) || source.write(QByteArray::fromStdString(line + "\n")) < 0)
        return "(cannot write the source)";
    // Closing flushes the buffered text to disk before another process reads it.
    source.close();
    // True only if the program started, ended within 30 seconds without crashing and returned 0. A
    // process still running after that time is killed when the QProcess is destroyed.
    const auto run = [](const QString &program, const QStringList &args) {
        QProcess process;
        process.start(program, args);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    // With --fatal-warnings a line the assembler would merely warn about also counts as "error".
    if (!run("z80-unknown-coff-as", {"--fatal-warnings", "-o", dir.filePath("t.o"), dir.filePath("t.s")}))
        return "error";
    // The binary format drops the object file's headers and symbols and leaves just the bytes the
    // line produced.
    if (!run("z80-unknown-coff-objcopy", {"-O", "binary", dir.filePath("t.o"), dir.filePath("t.bin")}))
        return "(objcopy failed)";
    QFile bytes(dir.filePath("t.bin"));
    // An empty output file gives an empty string, which is what the row with nothing but a block
    // comment expects; "(no bytes)" means the file could not be opened.
    return bytes.open(QIODevice::ReadOnly) ? bytes.readAll().toHex().toStdString() : "(no bytes)";
}

class ListingForm : public testing::TestWithParam<FormCase> {};

// The line goes to both readers whatever the checker says of it, so refused rows also prove which
// bytes would have been made. The checker gets it with CR LF, the assembler with LF alone.
TEST_P(ListingForm, IsCheckedAsTheAssemblerReadsIt)
{
    const FormCase &c = GetParam();
    const auto problems = CheckListing(c.line + "\r\n");
    if (!c.problem.empty()) {
        ASSERT_FALSE(problems.empty()) << c.line;
        EXPECT_EQ(problems[0].message, c.problem) << c.line;
        // Only a row of one line must give exactly one problem. A longer form can be refused on
        // several lines: in ".rept 3\n.db 7\n.endr" both the first and the last are no byte lists,
        // and the table names just the first.
        if (c.line.find('\n') == std::string::npos) {
            EXPECT_EQ(problems.size(), 1u) << c.line;
        }
    } else {
        EXPECT_TRUE(problems.empty()) << c.line << ": " << (problems.empty() ? "" : problems[0].message);
    }
    EXPECT_EQ(Assemble(c.line), c.assembled) << c.line;
}

// Minus one is the usual probe in these tables because the assembler wraps it to ff without an
// error, so a line the checker misread would show up as a real byte.
constexpr const char *MinusOne = "value -1 is outside 0..255";
constexpr const char *Only = "only byte lists (.db, .byte, defb, db), labels and comments are taken";

// The word keeps the case it has in the line: "DC.B -1" is reported as "DC.B".
std::string NotAList(const char *word)
{
    return std::string("\"") + word + "\" is not a byte list; " + Only;
}

// Values below zero wrap modulo 256: -129 + 256 is 127, hence 7f. The .byte rows show why strings
// are refused there: "ab" between 1 and 2 becomes a single 00, giving 010002, while a defb list
// keeps both characters.
INSTANTIATE_TEST_SUITE_P(Spellings, ListingForm, testing::Values(
    FormCase{".db -1", MinusOne, "ff"},
    FormCase{"db -1", MinusOne, "ff"},
    FormCase{"defb -1", MinusOne, "ff"},
    FormCase{".byte -1", MinusOne, "ff"},
    FormCase{".DB -1", MinusOne, "ff"},
    FormCase{"DeFb -1", MinusOne, "ff"},
    FormCase{".BYTE -1", MinusOne, "ff"},
    FormCase{".db -129", "value -129 is outside 0..255", "7f"},
    FormCase{".db 256", "value 256 is outside 0..255", "error"},
    FormCase{".BYTE 255,0", "", "ff00"},
    FormCase{"defb \"ab\",7", "", "616207"},
    FormCase{"db 'a',\"b\",'c'", "", "616263"},
    FormCase{".byte 'a',';'", "", "613b"},
    FormCase{".byte \"ab\"", ".byte takes numbers and characters, not strings (the assembler makes a 0 of a string "
                             "there): write strings in a .db list", "00"},
    FormCase{".byte 1,\"ab\",2", ".byte takes numbers and characters, not strings (the assembler makes a 0 of a "
                                 "string there): write strings in a .db list", "010002"},
    // Other spellings the assembler takes for bytes are no byte lists here.
    FormCase{".defb -1", NotAList(".defb"), "ff"},
    FormCase{"defm \"a\",-1", NotAList("defm"), "61ff"},
    FormCase{".defm 1,-1", NotAList(".defm"), "01ff"},
    FormCase{"byte -1", NotAList("byte"), "ff"},
    FormCase{".dc.b -1", NotAList(".dc.b"), "ff"},
    FormCase{"dc.b 1,-1", NotAList("dc.b"), "01ff"},
    FormCase{"DC.B -1", NotAList("DC.B"), "ff"},
    FormCase{"defm \"ab\",7", NotAList("defm"), "616207"},
    FormCase{".dbx -1", NotAList(".dbx"), "error"}));

// The results differ by directive, so one row cannot be inferred from another: a fill value of 256
// is an error for .ds but gives zeros for FILL. ".ds 010" makes ten bytes, the count being read as
// decimal despite its leading zero, and ".fill 1,2,300" makes one two-byte item, 0x012c, stored
// low byte first as 2c01.
INSTANTIATE_TEST_SUITE_P(Fills, ListingForm, testing::Values(
    FormCase{".ds 2,-1", NotAList(".ds"), "ffff"},
    FormCase{"ds 2 , -1", NotAList("ds"), "ffff"},
    FormCase{"defs 2,-1", NotAList("defs"), "ffff"},
    FormCase{".ds.b 2,-1", NotAList(".ds.b"), "ffff"},
    FormCase{".space 2,-1", NotAList(".space"), "ffff"},
    FormCase{"SKIP 2,-1", NotAList("SKIP"), "ffff"},
    FormCase{".dcb.b 2,-1", NotAList(".dcb.b"), "ffff"},
    FormCase{".ds 2,256", NotAList(".ds"), "error"},
    FormCase{".ds 2,x", NotAList(".ds"), "0000"},
    FormCase{".ds -1", NotAList(".ds"), "error"},
    FormCase{".ds 010", NotAList(".ds"), "00000000000000000000"},
    FormCase{".ds 3", NotAList(".ds"), "000000"},
    FormCase{".dcb.b 2,255", NotAList(".dcb.b"), "ffff"},
    FormCase{".fill 2,1,-1", NotAList(".fill"), "ffff"},
    FormCase{"FILL 2,1,256", NotAList("FILL"), "0000"},
    FormCase{".fill 2", NotAList(".fill"), "0000"},
    FormCase{".fill 2,2,-1", NotAList(".fill"), "ffffffff"},
    FormCase{".fill 1,2,300", NotAList(".fill"), "2c01"},
    FormCase{".fill 1,2,0x1", NotAList(".fill"), "0100"}));

// The gap before an alignment or an origin is filled with a byte too.
INSTANTIATE_TEST_SUITE_P(Alignments, ListingForm, testing::Values(
    FormCase{".db 1\n.balign 4,-1", NotAList(".balign"), "01ffffff"},
    FormCase{".db 1\n.balign 4,256", NotAList(".balign"), "01000000"},
    FormCase{".db 1\n.align 2,-1", NotAList(".align"), "01ffffff"},
    FormCase{".db 1\n.p2align 2,-1", NotAList(".p2align"), "01ffffff"},
    FormCase{".db 1\nORG 3,-1", NotAList("ORG"), "01ffff"},
    FormCase{".db 1\n.balign 4,255,3", NotAList(".balign"), "01ffffff"},
    FormCase{".db 1\n.org 3", NotAList(".org"), "010000"}));

// Words and wider values, and other directives that make bytes.
INSTANTIATE_TEST_SUITE_P(Wider, ListingForm, testing::Values(
    FormCase{".dw 1", NotAList(".dw"), "0100"},
    FormCase{".word 1", NotAList(".word"), "0100"},
    FormCase{"defw 1", NotAList("defw"), "0100"},
    FormCase{".long 1", NotAList(".long"), "01000000"},
    FormCase{".ascii \"ab\"", NotAList(".ascii"), "6162"},
    FormCase{".string \"ab\"", NotAList(".string"), "616200"},
    FormCase{".uleb128 300", NotAList(".uleb128"), "ac02"},
    FormCase{"nop", NotAList("nop"), "00"},
    FormCase{"ld a,255", NotAList("ld"), "3eff"},
    FormCase{"x: jr x", NotAList("jr"), "18fe"},
    FormCase{".rept 3\n.db 7\n.endr", NotAList(".rept"), "070707"},
    FormCase{".irp v,1,2\n.db \\v\n.endr", NotAList(".irp"), "0102"},
    FormCase{".macro m\n.db 9\n.endm\nm\nm", NotAList(".macro"), "0909"},
    FormCase{".if 1\n.db 5\n.endif", NotAList(".if"), "05"},
    FormCase{"x = 3\n.db x", NotAList("x"), "03"},
    FormCase{".equ y, 4\n.db y", NotAList(".equ"), "04"},
    FormCase{".set z, 6\n.db z", NotAList(".set"), "06"},
    FormCase{".db 1\n. = 3", NotAList("."), "010000"}));

// The checker has to find the list wherever the assembler would: directly before a minus sign,
// after a tab, or behind one or more labels with blanks around the colon. Where the assembler
// accepts more, as with a form feed used as a blank or the numeric label "1:", the checker refuses
// the line.
INSTANTIATE_TEST_SUITE_P(BlanksAndLabels, ListingForm, testing::Values(
    FormCase{".db-1", MinusOne, "ff"},
    FormCase{"db-1", MinusOne, "ff"},
    FormCase{".db\t-1", MinusOne, "ff"},
    FormCase{".db-1,\"ab\"", MinusOne, "ff6162"},
    FormCase{"\f.db -1", "a control character (0x0C) is taken only inside a string", "ff"},
    FormCase{".db 7\f", "a control character (0x0C) is taken only inside a string", "07"},
    FormCase{"lbl: .db -1", MinusOne, "ff"},
    FormCase{"lbl:.db-1", MinusOne, "ff"},
    FormCase{"lbl:\f.db -1", "a control character (0x0C) is taken only inside a string", "ff"},
    FormCase{"  x: y:\tdb\t-1", MinusOne, "ff"},
    FormCase{"x : .db -1", MinusOne, "ff"},
    FormCase{"x\t: y : .db -1", MinusOne, "ff"},
    FormCase{"x : .db 7", "", "07"},
    FormCase{".end : .db 7", "", "07"}, // a label, whatever its name
    FormCase{"1: .db -1", NotAList("1:"), "ff"},
    FormCase{"l.x$1: .byte -1", MinusOne, "ff"},
    FormCase{"\"x y\": .db -1", Only, "ff"},
    FormCase{"lbl: .db 7 ; x: .db -1", "", "07"},
    FormCase{"lbl .db -1", NotAList("lbl"), "error"}, // a label needs its colon
    FormCase{".db7", NotAList(".db7"), "error"},
    // The file it brings in would not be seen (here there is none).
    FormCase{"x: INCLUDE \"other.asm\"", NotAList("INCLUDE"), "error"}));

// Items the assembler would read in a way the listing's reader would not
// expect: each is refused, whatever byte it would have become.
INSTANTIATE_TEST_SUITE_P(Items, ListingForm, testing::Values(
    FormCase{".db\"ab\"", "a string needs a blank after the directive", "00"},
    FormCase{"defb\"ab\"", "a string needs a blank after the directive", "00"},
    FormCase{".db \"ab\"", "", "6162"},
    FormCase{".db 'a'", "", "61"},
    FormCase{".db 'ab'", "a character constant holds one character", "6162"},
    FormCase{".db 012", "\"012\" has a leading zero", "0c"},
    FormCase{".db 1-2", "\"1-2\" is not a decimal number", "ff"},
    FormCase{".db ~0", "\"~0\" is not a decimal number", "ff"},
    FormCase{".db 0ffh", "\"0ffh\" is not a decimal number", "ff"},
    FormCase{".db - 1", "\"- 1\" is not a decimal number", "ff"}));

// Comments are ";" comments; block comments and "#" lines are refused.
INSTANTIATE_TEST_SUITE_P(Comments, ListingForm, testing::Values(
    FormCase{"/* c */ .db -1", NotAList("/*"), "ff"},
    FormCase{".db/**/-1", "\"/**/-1\" is not a decimal number", "ff"},
    FormCase{"lbl:/* c */.db -1", NotAList("/*"), "ff"},
    FormCase{"/* a\n*/ .db -1", NotAList("/*"), "ff"},
    FormCase{".db 1 /* a\nb */ ,-1", "\"1 /* a\" is not a decimal number", "01ff"},
    FormCase{"/*/ .db 2 */ .db 3", NotAList("/*/"), "03"},
    FormCase{"/* .db 300 */", NotAList("/*"), ""},
    FormCase{".db 1 ; /*\n.db 2 ; */", "", "0102"},
    FormCase{".db \"/*\",1\n.db 2 ; */", "", "2f2a0102"},
    FormCase{"# /*\n.db -1\n# */", NotAList("#"), "ff"},
    FormCase{"  x: # /*\n.db -1\n# */", NotAList("#"), "ff"},
    FormCase{".db 1 # /*\n.db -1\n# */", "\"1 # /*\" is not a decimal number", "01"},
    FormCase{".db 1 # ,-1", "\"1 #\" is not a decimal number", "01"},
    FormCase{".db \"#\",1 #,-1", "\"1 #\" is not a decimal number", "2301"},
    FormCase{".byte 1 # ,-1", "\"1 #\" is not a decimal number", "error"},
    FormCase{".ds 2 # ,-1", NotAList(".ds"), "error"}));

TEST(ListingCheck, ALoneCarriageReturnCannotHideAByte)
{
    // The assembler reads ".db 1<CR>,-1" as one statement of two bytes.
    EXPECT_EQ(Assemble(".db 1\r,-1"), "01ff");
    // The first line shows that CR LF is fine. In the second the CR is the one problem reported;
    // the -1 behind it gets no message of its own.
    const auto problems = CheckListing(".db 0\r\n.db 1\r,-1\r\n");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].message, "a control character (0x0D) is taken only inside a string");
}

TEST(ListingCheck, ANulIsTakenNowhere)
{
    using namespace std::string_literals;
    // The assembler skips NUL bytes where a statement or its directive
    // begins, and ends a string at one.
    const std::string nul = "a NUL (0x00) is taken nowhere, not even inside a string";
    // The lines need std::string and the s suffix to hold their NULs; the expected hex has none
    // and can be a plain pointer, compared by content with the string Assemble returns.
    const struct {
        std::string line;
        std::string problem;
        const char *assembled;
    } cases[] = {
        {"\0.db -1"s, nul, "ff"},
        {"\0\0 DB -1"s, nul, "ff"},
        {"x:\0.db -1"s, nul, "ff"},
        {"\0.db 7"s, nul, "07"},
        {" nop\0.db -1"s, NotAList("nop"), "00ff"},
        {".db \"a\0b\""s, nul, "error"},
    };
    // The row with ".db 7" has a value in range, so the NUL alone gets it refused. In the nop row
    // the word before the NUL is what gets named, though the assembler makes two bytes there, 00
    // and ff.
    for (const auto &c : cases) {
        const auto problems = CheckListing(c.line + "\r\n");
        ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(c.line);
        EXPECT_EQ(problems[0].message, c.problem);
        EXPECT_EQ(Assemble(c.line), c.assembled) << testing::PrintToString(c.line);
    }
}

// Strings take control characters (but the NUL) as the bytes they are.
TEST(ListingCheck, AStringTakesControlCharacters)
{
    // The lone CR that is refused between values is allowed here inside the quotes, and it comes
    // out as the 0d in the expected bytes.
    const std::string line = ".db \"a\tb\x01\r\x7f\xe9\"";
    EXPECT_TRUE(CheckListing(line + "\r\n").empty());
    EXPECT_EQ(Assemble(line), "610962010d7fe9");
}

TEST(ListingCheck, LinesKeepTheirNumbersAcrossCarriageReturns)
{
    const auto problems = CheckListing("/* one\ntwo */ .db 1\r\n.db 0\r.db 2\n.db 3\r\n.db -3\n");
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[1].line, 2);
    EXPECT_EQ(problems[2].line, 3);
    EXPECT_EQ(problems[3].line, 5);
}

} // namespace
