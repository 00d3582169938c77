/*
 * Gives CheckListing short listings held in memory and compares what it reports, by line number
 * and exact message. Single lines run from a table through one parameterized test, which splits on
 * whether the case expects a problem. A separate test feeds a listing of several lines with mixed
 * line ends, to show that checking goes on past a bad line and the count stays right.
 */
#include "packer/ListingCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LineCase {
    const char *line;
    const char *problem; // nullptr: the line passes
};

class ListingCheckLine : public testing::TestWithParam<LineCase> {};

TEST_P(ListingCheckLine, FindsTheProblemOfOneLine)
{
    const LineCase &c = GetParam();
    // The line end is added here, so a passing case also shows that the carriage return is not
    // read as part of the last value.
    const auto problems = CheckListing(std::string(c.line) + "\r\n");
    if (!c.problem) {
        EXPECT_TRUE(problems.empty()) << c.line << ": " << (problems.empty() ? "" : problems[0].message);
        return;
    }
    // Fatal, because problems[0] below must not be read from an empty vector.
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[0].message, c.problem) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingCheckLine, testing::Values(
    LineCase{".db 0,1,254,255", nullptr},
    LineCase{".db \"Edit_name\",0,0", nullptr},
    LineCase{".db \"a,b;c 256\",34,\"\",0", nullptr},   // commas, comments, numbers inside strings
    LineCase{".db \"C:\\\",0", nullptr},                // a backslash is a plain character
    LineCase{"  .DB 7 ; seven", nullptr},
    LineCase{".db -0", nullptr},
    LineCase{";line 0", nullptr},
    LineCase{".END", nullptr},
    LineCase{".dbx 999", nullptr},                      // not a byte definition
    LineCase{".db 256", "value 256 is outside 0..255"},
    LineCase{".db 1,2,999", "value 999 is outside 0..255"},
    LineCase{".db 12345678901234567890", "value 12345678901234567890 is outside 0..255"},
    LineCase{".db -1", "value -1 is outside 0..255"},
    LineCase{".db 0,-5", "value -5 is outside 0..255"},
    LineCase{".db 012", "\"012\" has a leading zero"},
    LineCase{".db $ff", "\"$ff\" is not a decimal number"},
    LineCase{".db +3", "\"+3\" is not a decimal number"},
    LineCase{".db 1+2", "\"1+2\" is not a decimal number"},
    LineCase{".db 1,,2", "missing value"},
    LineCase{".db", "missing value"},
    LineCase{".db 1,", "missing value"},
    LineCase{".db \"abc", "unterminated string"},
    LineCase{".db \"a\"b", "unexpected text after a value"}));

TEST(ListingCheck, NamesEveryBadLineWhateverTheLineEnds)
{
    const auto problems = CheckListing(".db 1\r\n.db 300\n.db 2\r.db -2\r\n;line 0\r\n.END");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[1].line, 4);
    EXPECT_EQ(problems[1].message, "value -2 is outside 0..255");
}

} // namespace
