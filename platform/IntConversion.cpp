/*
 * Reads 32-bit integers from text. TryStrToInt drops leading blanks and chooses a parser by
 * prefix; both parsers accumulate in 64 bits and give nothing at the first bad digit or overflow.
 * StrToInt turns that empty result into an EditorError carrying the text as it was given.
 */
#include "platform/IntConversion.h"

#include "platform/EditorError.h"

#include <limits>

namespace {

int HexDigitValue(QChar c) noexcept
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool IsDecimalDigit(QChar c) noexcept
{
    // ASCII digits only: QChar::isDigit would also accept digits of other scripts, for which
    // subtracting u'0' gives wrong values.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Hexadecimal digits up to the end of the text, at most 32 bits; values from
// 80000000 on are the negative numbers of the same bit pattern.
std::optional<int32_t> ParseHex(QStringView digits) noexcept
{
    if (digits.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (QChar c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + uint64_t(d);
        // Checked after each digit, so value stays below 2^36 and cannot wrap, however long the
        // text; leading zeros cost nothing.
        if (value > 0xffffffffu)
            return std::nullopt;
    }
    // Keeps the bit pattern: FFFFFFFF gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::optional<int32_t> ParseDecimal(QStringView text) noexcept
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // The negative side reaches one further: 2147483648 passes only after a minus sign. The
    // minimum is widened before it is negated, since its opposite does not fit 32 bits.
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    int64_t magnitude = 0;
    for (QChar c : text) {
        if (!IsDecimalDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<int32_t> TryStrToInt(QStringView text) noexcept
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    text = text.mid(start);
    // A bare "$" leaves ParseHex an empty text, hence no value; "-$10" goes to ParseDecimal, which
    // stops at the "$".
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X'))
        return ParseHex(text.mid(1));
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return ParseHex(text.mid(2));
    return ParseDecimal(text);
}

int32_t StrToInt(const QString &text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw EditorError(FailureKind::NotAnInteger, {.value = text});
}
