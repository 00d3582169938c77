/*
 * Checks the conversion of text to a 32-bit integer in its two forms. TryStrToInt, run over a
 * table, answers a text it refuses with an empty optional; StrToInt throws an EditorError that
 * quotes the text.
 */
#include "platform/EditorError.h"
#include "platform/IntConversion.h"

#include <gtest/gtest.h>

namespace {

// An empty value means the text must be refused. The text is read up to its terminating zero, so a
// row cannot hold one inside.
struct ConversionCase {
    const char16_t *text;
    std::optional<int32_t> value;
};

class IntConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(IntConversion, ConvertsOrRefuses)
{
    const ConversionCase c = GetParam();
    EXPECT_EQ(TryStrToInt(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

constexpr auto None = std::nullopt;

// Hexadecimal covers all 32 bits and wraps to negative: $FFFFFFFF is -1, and 0xFFFFFFFE is
// 4294967294 - 4294967296 = -2. Decimal does not wrap, so 2147483648 is refused. Leading zeros do
// not count towards the width: $00000000FF is 255, while $100000000 needs a 33rd bit.
INSTANTIATE_TEST_SUITE_P(Table, IntConversion, testing::Values(
    // decimal, signs, leading blanks
    ConversionCase{u"0", 0}, ConversionCase{u"007", 7}, ConversionCase{u"123", 123},
    ConversionCase{u"+7", 7}, ConversionCase{u"-12", -12}, ConversionCase{u"  5", 5},
    ConversionCase{u" -5", -5}, ConversionCase{u"- 5", None}, ConversionCase{u"+-5", None},
    ConversionCase{u"+", None}, ConversionCase{u"-", None},
    // only blanks are skipped, and only in front
    ConversionCase{u"\t5", None}, ConversionCase{u"5 ", None}, ConversionCase{u"5  ", None},
    ConversionCase{u"", None}, ConversionCase{u"   ", None},
    ConversionCase{u"1.5", None}, ConversionCase{u"12a", None}, ConversionCase{u"abc", None},
    ConversionCase{u"\uff11\uff12", None}, // full-width digits are not digits here
    // 32-bit range
    ConversionCase{u"2147483647", 2147483647}, ConversionCase{u"2147483648", None},
    ConversionCase{u"-2147483648", INT32_MIN}, ConversionCase{u"-2147483649", None},
    ConversionCase{u"99999999999999999999", None},
    ConversionCase{u"000000000000000000042", 42},
    // hexadecimal forms, either case, no sign
    ConversionCase{u"$1F", 31}, ConversionCase{u"x1f", 31}, ConversionCase{u"X10", 16},
    ConversionCase{u"0x10", 16}, ConversionCase{u"0XfF", 255}, ConversionCase{u"  $a", 10},
    ConversionCase{u"$7FFFFFFF", 2147483647}, ConversionCase{u"$80000000", INT32_MIN},
    ConversionCase{u"$FFFFFFFF", -1}, ConversionCase{u"0xFFFFFFFE", -2},
    ConversionCase{u"$00000000FF", 255}, ConversionCase{u"$100000000", None},
    ConversionCase{u"$", None}, ConversionCase{u"0x", None}, ConversionCase{u"-$5", None},
    ConversionCase{u"$-5", None}, ConversionCase{u"+0x5", None}, ConversionCase{u"$ 5", None},
    ConversionCase{u"0x1G", None}, ConversionCase{u"$5 ", None}, ConversionCase{u"00x5", None},
    ConversionCase{u"0$5", None}));

TEST(StrToInt, RaisesTheMessageQuotingTheText)
{
    EXPECT_EQ(StrToInt(QStringLiteral(" $10")), 16);
    // "%1x" looks like a placeholder of QString::arg and must still be quoted as it stands. The
    // null string must give a message with nothing between the quotes.
    for (const QString &text : {QStringLiteral("12 "), QString(), QStringLiteral("%1x")}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const EditorError &e) {
            EXPECT_EQ(e.message(), "'" + text + QStringLiteral("' n'est pas une valeur entière correcte"));
        }
    }
}

} // namespace
