/*
 * Checks a buffer of text lines: how a text is split into them, how single lines are read back,
 * and which bytes they make for a file. Splitting runs over a table; the other tests fill a buffer
 * by hand.
 */
#include "platform/LineBuffer.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    QString text;
    QStringList lines;
};

class LineSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, SplitsAtEveryKindOfBreak)
{
    LineBuffer buffer;
    // setText must replace the content, so this line may not appear in the result.
    buffer.add(QStringLiteral("left over from before"));
    buffer.setText(GetParam().text);
    EXPECT_EQ(buffer.lines(), GetParam().lines) << GetParam().text.toStdString();
}

// The zero is joined on separately because fromLatin1 stops at one. The text ends there: of
// "a\r\nb", zero, "c\r\nd" only "a" and "b" remain.
QString WithNul(const char *before, const char *after)
{
    return QString::fromLatin1(before) + QChar(u'\0') + QString::fromLatin1(after);
}

INSTANTIATE_TEST_SUITE_P(Table, LineSplitting, testing::Values(
    SplitCase{"a\r\nb", {"a", "b"}},
    SplitCase{"a\rb", {"a", "b"}},
    SplitCase{"a\nb", {"a", "b"}},
    SplitCase{"a\n\rb", {"a", "", "b"}},      // LF CR is two breaks
    SplitCase{"a\r\r\nb", {"a", "", "b"}},
    SplitCase{"a\r\n\r\n", {"a", ""}},        // a final break adds no line
    SplitCase{"a\r", {"a"}},
    SplitCase{"\n", {""}},
    SplitCase{"", {}},
    SplitCase{WithNul("a\r\nb", "c\r\nd"), {"a", "b"}},
    SplitCase{WithNul("", "a"), {}}));

TEST(LineBuffer, MissingLinesAreEmptyAndLongLinesAreCut)
{
    LineBuffer buffer;
    buffer.setText(QString(5000, u'x') + "\nshort");
    EXPECT_EQ(buffer.line(0), QString(LineBuffer::VisibleLineLength, u'x'));
    EXPECT_EQ(buffer.line(1), "short");
    EXPECT_EQ(buffer.line(2), QString());
    EXPECT_EQ(buffer.line(-1), QString());
    EXPECT_EQ(buffer.lines()[0].size(), 5000); // kept whole, seen cut
    buffer.clear();
    EXPECT_EQ(buffer.count(), 0);
    EXPECT_EQ(buffer.line(0), QString());
}

TEST(LineBuffer, FileBytesEndEveryLineWithCrLfInWindows1252)
{
    LineBuffer buffer;
    buffer.add(QStringLiteral("Cr\u00e8me \u20ac"));
    buffer.add(QString());
    buffer.add(QStringLiteral("z"));
    // In Windows-1252 è is the byte E8 and € is 80. The empty line still gives its CR LF.
    EXPECT_EQ(buffer.toFileBytes(), QByteArray("Cr\xe8me \x80\r\n\r\nz\r\n"));
}

} // namespace
