/*
 * Feeds listings to CheckListing and compares the problems it returns, by line number and full
 * message text. Tables of LineCase rows drive one parameterized test for accepted and refused
 * lines; the plain tests after them cover what takes a whole listing to show: numbering, what .END
 * cuts off, the byte bound and the editor's own output. Because messages are compared whole, a
 * change of wording in the checker has to be repeated in the constants and tables here.
 */
#include "packer/ListingCheck.h"
#include "packer/ProgramFile.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The line is a std::string because some rows carry a NUL: written with the s suffix, "\0.db 7"s
// keeps its six characters, while a plain literal would be read as empty.
struct LineCase {
    std::string line;
    std::string problem; // empty: the line passes
};

// GoogleTest finds this overload through the type of its argument and shows the row's line in
// place of a dump of the struct; PrintToString escapes control characters, so they stay readable
// in a failure.
void PrintTo(const LineCase &c, std::ostream *os) { *os << testing::PrintToString(c.line); }

class ListingCheckLine : public testing::TestWithParam<LineCase> {};

// An empty problem demands an empty result; otherwise exactly one problem is demanded, even where
// the line has more than one fault. " nop\0.db -1", for example, is named for its nop alone.
TEST_P(ListingCheckLine, FindsTheProblemOfOneLine)
{
    const LineCase &c = GetParam();
    // The CR LF added here is a proper line end and must not itself be reported, although a CR
    // inside the line is refused as a control character.
    const auto problems = CheckListing(c.line + "\r\n");
    if (c.problem.empty()) {
        EXPECT_TRUE(problems.empty()) << c.line << ": " << (problems.empty() ? "" : problems[0].message);
        return;
    }
    // A fatal check, since problems[0] below would be read from an empty vector if nothing had
    // been found.
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[0].message, c.problem) << c.line;
}

// Rows expect this text bare when the line opens with something the message does not quote, such
// as a double quote or the bytes EF BB BF; the other rows get it through NotAList.
constexpr const char *Only = "only byte lists (.db, .byte, defb, db), labels and comments are taken";

// Expected for an empty string too (.BYTE 1,""), and with the directive in lower case however the
// line spells it.
const std::string ByteStrings = ".byte takes numbers and characters, not strings (the assembler makes a 0 of a "
                                "string there): write strings in a .db list";

// The word must be given just as the message quotes it, including a colon that makes no label: "1:
// .db 1" is refused as "1:", while ".=1000000000" is refused as ".", the word ending before the
// equals sign.
std::string NotAList(const char *word)
{
    return "\""s + word + "\" is not a byte list; " + Only;
}

// What the editor writes and the hand edits a player makes to it.
INSTANTIATE_TEST_SUITE_P(Taken, ListingCheckLine, testing::Values(
    LineCase{".db 0,1,254,255", ""},
    LineCase{".db \"Edit_name\",0,0", ""},
    LineCase{".db \"a,b;c 256\",34,\"\",0", ""},   // commas, comments, numbers inside strings
    LineCase{".db \"C:\\\",0", ""},                // a backslash is a plain character
    LineCase{".db \"it's\",'\"',';',','", ""},     // each quote inside the other
    LineCase{"  .DB 7 ; seven", ""},
    LineCase{"\t.byte\t1\t,\t'x' ;\tcomment", ""},
    LineCase{".byte ';',',','\"'", ""},
    LineCase{"defb 1\ndb 2\n.Byte 3\nDEFB 4", ""},
    LineCase{".db -0", ""},
    LineCase{";line 0", ""},
    LineCase{"; any text: .rept 9, \"unclosed, 'quote, \xe9t\xe9", ""},
    LineCase{"", ""},
    LineCase{"   \t ", ""},
    LineCase{".END", ""},
    LineCase{".end ; done", ""},
    LineCase{"  .End", ""},
    LineCase{"row_1:", ""},
    LineCase{"x : .db 5", ""},                     // blanks before the colon
    LineCase{"x\t:\t.db 5", ""},
    LineCase{"a1: b.c$d : _e:.db 1", ""},
    LineCase{".end: .db 1", ""},                   // a label named like a directive
    LineCase{"db : db 1", ""},
    LineCase{"done: .END", ""},
    LineCase{".db \"\xe9\x7f\t\x01\"", ""},          // a string takes any byte but NUL
    LineCase{".db '\xe9'", ""}));

// Everything else, each refused with its line.
INSTANTIATE_TEST_SUITE_P(Refused, ListingCheckLine, testing::Values(
    LineCase{".db 256", "value 256 is outside 0..255"},
    LineCase{".db 1,2,999", "value 999 is outside 0..255"},
    LineCase{".db 12345678901234567890", "value 12345678901234567890 is outside 0..255"},
    LineCase{".db 1234567890123456789012345", "a value is outside 0..255"},
    LineCase{".db -1", "value -1 is outside 0..255"},
    LineCase{"x : .db -1", "value -1 is outside 0..255"},
    LineCase{".db 0,-5", "value -5 is outside 0..255"},
    LineCase{".db 012", "\"012\" has a leading zero"},
    LineCase{".db $ff", "\"$ff\" is not a decimal number"},
    LineCase{".db 0xff", "\"0xff\" is not a decimal number"},
    LineCase{".db +3", "\"+3\" is not a decimal number"},
    LineCase{".db 1+2", "\"1+2\" is not a decimal number"},
    LineCase{".db x", "\"x\" is not a decimal number"},
    LineCase{".db 1,,2", "missing value"},
    LineCase{".db", "missing value"},
    LineCase{".db ; nothing", "missing value"},
    LineCase{".db 1,", "missing value"},
    LineCase{".db \"abc", "unterminated string"},
    LineCase{".db \"a\"b", "unexpected text after a value"},
    LineCase{".db \"a\" \"b\"", "unexpected text after a value"},
    LineCase{".db 1 : .db 2", "\"1 : .db 2\" is not a decimal number"},
    LineCase{".db '\\'", "a backslash is written as its number, 92"},
    LineCase{".byte \"ab\"", ByteStrings},
    LineCase{".BYTE 1,\"\"", ByteStrings},
    LineCase{".db\"ab\"", "a string needs a blank after the directive"},
    LineCase{".db'a'", "a string needs a blank after the directive"},
    LineCase{".db 'ab'", "a character constant holds one character"},
    LineCase{".db ''", "a character constant holds one character"},
    LineCase{".db 'a", "unterminated character constant"},
    LineCase{".db '\t'", "a control character (0x09) is taken only inside a string"},
    LineCase{".END 5", "unexpected text after .END"},
    LineCase{".dbx 999", NotAList(".dbx")},
    LineCase{".defb 1", NotAList(".defb")},
    LineCase{"byte 1", NotAList("byte")},
    LineCase{"x y: .db 1", NotAList("x")},
    LineCase{"x :: .db 1", NotAList(":")},
    LineCase{"1: .db 1", NotAList("1:")},
    LineCase{"$: .db 1", NotAList("$:")},
    LineCase{". : .db 1", NotAList(".")},
    LineCase{"\"x y\": .db 1", Only},
    LineCase{"\xef\xbb\xbf.db 1", Only}));

// Each line here would have the assembler make bytes no list names, or run,
// write or read without end.
INSTANTIATE_TEST_SUITE_P(Statements, ListingCheckLine, testing::Values(
    LineCase{"nop", NotAList("nop")},
    LineCase{"  ld a,5", NotAList("ld")},
    LineCase{"x: jp x", NotAList("jp")},
    LineCase{". = 1000000000", NotAList(".")},
    LineCase{".=1000000000", NotAList(".")},
    LineCase{"x = 5", NotAList("x")},
    LineCase{".equ x, 5", NotAList(".equ")},
    LineCase{".set x, 5", NotAList(".set")},
    LineCase{".rept 100000000", NotAList(".rept")},
    LineCase{".irp x,1,2", NotAList(".irp")},
    LineCase{".endr", NotAList(".endr")},
    LineCase{".macro m", NotAList(".macro")},
    LineCase{".include \"other.asm\"", NotAList(".include")},
    LineCase{".incbin \"/dev/zero\"", NotAList(".incbin")},
    LineCase{".if 1", NotAList(".if")},
    LineCase{".ifdef x", NotAList(".ifdef")},
    LineCase{".ds 3", NotAList(".ds")},
    LineCase{".fill 10000,8,0", NotAList(".fill")},
    LineCase{".org 1000", NotAList(".org")},
    LineCase{".dw 1", NotAList(".dw")},
    LineCase{".word 1", NotAList(".word")},
    LineCase{".ascii \"a\"", NotAList(".ascii")},
    LineCase{".string \"a\"", NotAList(".string")},
    LineCase{".long 1", NotAList(".long")},
    LineCase{".octa 1", NotAList(".octa")},
    LineCase{".uleb128 1", NotAList(".uleb128")},
    LineCase{".warning \"w\"", NotAList(".warning")},
    LineCase{"/* c */ .db 1", NotAList("/*")},
    LineCase{"# 1 \"x\"", NotAList("#")},
    LineCase{"#NO_APP", NotAList("#NO_APP")}));

// A NUL or another control character is taken nowhere outside a string.
INSTANTIATE_TEST_SUITE_P(ControlCharacters, ListingCheckLine, testing::Values(
    LineCase{"\0.db 7"s, "a NUL (0x00) is taken nowhere, not even inside a string"},
    LineCase{" nop\0.db -1"s, NotAList("nop")},
    LineCase{"x:\0.db 7"s, "a NUL (0x00) is taken nowhere, not even inside a string"},
    LineCase{".db 7\0"s, "a NUL (0x00) is taken nowhere, not even inside a string"},
    LineCase{".db \"a\0b\""s, "a NUL (0x00) is taken nowhere, not even inside a string"},
    LineCase{".db 7 ; \0"s, "a NUL (0x00) is taken nowhere, not even inside a string"},
    LineCase{".db\f7", "a control character (0x0C) is taken only inside a string"},
    LineCase{"\v.db 7", "a control character (0x0B) is taken only inside a string"},
    LineCase{".db 1\r,-1", "a control character (0x0D) is taken only inside a string"},
    LineCase{".db 1,\x1b", "a control character (0x1B) is taken only inside a string"},
    LineCase{".db 1 \x7f", "a control character (0x7F) is taken only inside a string"},
    LineCase{"; \x01", "a control character (0x01) is taken only inside a string"}));

TEST(ListingCheck, NamesEveryBadLine)
{
    const auto problems = CheckListing(".db 1\r\n.db 300\n.db 2\r.db -2\r\n;line 0\r\nnop\r\n.END");
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[1].line, 3);
    EXPECT_EQ(problems[1].message, "a control character (0x0D) is taken only inside a string");
    EXPECT_EQ(problems[2].line, 5);
    EXPECT_EQ(problems[2].message, NotAList("nop"));
}

TEST(ListingCheck, ReadsNothingAfterTheEnd)
{
    // The s suffix matters: without it the text would stop at the NUL, and the .db -1 after it
    // would never reach the checker.
    EXPECT_TRUE(CheckListing(".db 1\r\n.END\r\n.rept 100000000\r\nnop\0\r\n.db -1\r\n"s).empty());
    // A label before it and lower-case letters do not keep .end from ending the listing.
    EXPECT_TRUE(CheckListing(".db 1\r\nx : .end\r\n.db 300\r\n").empty());
    const auto problems = CheckListing("nop\n.db 300\n.END 1\n.db 300\n");
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[2].line, 3);
    EXPECT_EQ(problems[2].message, "unexpected text after .END");
}

// Every byte counts: numbers, characters and each character of a string, up
// to what a calculator program holds, with the line that goes over.
TEST(ListingCheck, TakesAtMostWhatAProgramHolds)
{
    const std::string over = "the listing makes more bytes by here than a calculator program holds ("
                             + std::to_string(MaxProgramBytes) + ")";
    // One byte a line, stopping four short of the bound, so each tail below decides whether the
    // listing fits.
    std::string full;
    for (std::size_t i = 0; i < MaxProgramBytes - 4; ++i)
        full += ".db 1\n";
    // The tail makes 2 + 1 + 1 = 4 bytes and fills the program exactly, which is still accepted.
    EXPECT_TRUE(CheckListing(full + ".db \"ab\",'c',0\n.END\n").empty());
    // The extra byte would go over the bound if it were counted, but it stands after .END.
    EXPECT_TRUE(CheckListing(full + ".db \"ab\",'c',0\n.END\n.db 1\n").empty());

    // The first MaxProgramBytes - 4 lines are the filler, so the tail is on the line after them.
    const int lastLine = int(MaxProgramBytes - 4) + 1;
    // Each tail makes five bytes, one too many, by a different mix of strings, characters and
    // numbers. The .db 1 added after it is over the bound as well but must bring no second
    // problem.
    for (const std::string &tail : {".db \"abc\",'c',0\n"s, ".db 1,2,3,4,5\n"s, ".db \"abcde\"\n"s}) {
        const auto problems = CheckListing(full + tail + ".db 1\n");
        ASSERT_EQ(problems.size(), 1u) << tail;
        EXPECT_EQ(problems[0].line, lastLine);
        EXPECT_EQ(problems[0].message, over);
    }
    // Refused lines count nothing; the bound is named once.
    EXPECT_TRUE(CheckListing(full + "nop\n.db 1,2,3,4\n").size() == 1u);
    // The second copy holds many lines past the bound, and still there is one problem for the
    // whole listing.
    EXPECT_EQ(CheckListing(full + full).size(), 1u);
}

// What the editor writes, as the golden listings hold it.
TEST(ListingCheck, TakesTheEditorsListings)
{
    for (const char *path : {VL_TEST_DATA_DIR "/../../track/data/untouched.asm", VL_TEST_DATA_DIR "/VLTRACK7.asm"}) {
        QFile file(QString::fromUtf8(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QByteArray text = file.readAll();
        // The view points into text without copying it, so text has to outlive the call; the
        // explicit size avoids a search for a terminating NUL.
        const auto problems = CheckListing(std::string_view(text.constData(), std::size_t(text.size())));
        // The message is built only when the expectation fails, so problems[0] exists whenever it
        // is read.
        EXPECT_TRUE(problems.empty()) << path << ":" << problems[0].line << ": " << problems[0].message;
    }
}

} // namespace
