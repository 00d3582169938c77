#pragma once

// Models of the rules, written apart from the code they check (and in
// another way), so that a fault in one shows as a difference.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ref {

// Integer conversion: blanks (U+0020 only) in front; then a sign and ASCII
// decimal digits, or "$", "x", "X", "0x", "0X" and hexadecimal digits (no
// sign, at most 32 bits, 80000000 and up negative); nothing after; the value
// within a signed 32-bit integer.
inline std::optional<int32_t> StrToInt(std::u16string_view s)
{
    std::size_t i = s.find_first_not_of(u' ');
    if (i == std::u16string_view::npos)
        return std::nullopt;
    s.remove_prefix(i);

    std::u16string_view hex;
    bool isHex = true;
    if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
        hex = s.substr(2);
    else if (s[0] == u'$' || s[0] == u'x' || s[0] == u'X')
        hex = s.substr(1);
    else
        isHex = false;

    if (isHex) {
        if (hex.empty())
            return std::nullopt;
        const std::size_t firstSignificant = hex.find_first_not_of(u'0');
        const std::u16string_view digits =
            firstSignificant == std::u16string_view::npos ? std::u16string_view() : hex.substr(firstSignificant);
        for (char16_t c : hex)
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        if (digits.size() > 8)
            return std::nullopt;
        uint32_t v = 0;
        for (char16_t c : digits)
            v = (v << 4) | uint32_t(c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
        return int32_t(v);
    }

    bool negative = false;
    if (s[0] == u'+' || s[0] == u'-') {
        negative = s[0] == u'-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    for (char16_t c : s)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const std::size_t firstSignificant = s.find_first_not_of(u'0');
    if (firstSignificant == std::u16string_view::npos)
        return 0;
    s.remove_prefix(firstSignificant);
    if (s.size() > 10)
        return std::nullopt;
    int64_t v = 0;
    for (char16_t c : s)
        v = v * 10 + (c - u'0');
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int32_t(v);
}

inline std::optional<int32_t> StrToInt(const QString &s)
{
    return StrToInt(std::u16string_view(reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())));
}

// Windows-1252: the row 0x80 .. 0x9F as the code page has it, the five
// undefined bytes standing for the control characters of their number; every
// other byte is the character of its number.
inline constexpr char16_t Row80[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

inline char16_t Cp1252Char(unsigned char b)
{
    return b >= 0x80 && b <= 0x9F ? Row80[b - 0x80] : char16_t(b);
}

// The byte of a character, or -1.
inline int Cp1252Byte(char16_t c)
{
    for (int b = 0; b < 256; ++b)
        if (Cp1252Char(static_cast<unsigned char>(b)) == c)
            return b;
    return -1;
}

// Encoding: a character without a byte is '?', a surrogate pair one '?'.
inline std::string EncodeCp1252(std::u16string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool pair = s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00
                          && s[i + 1] <= 0xDFFF;
        if (pair) {
            out += '?';
            ++i;
            continue;
        }
        const int b = Cp1252Byte(s[i]);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

inline std::u16string_view View(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())};
}

// The track file's line splitting: text up to the first NUL; breaks at
// CR LF, a lone CR and a lone LF; a break at the very end adds no line.
inline std::vector<std::u16string> SplitLines(std::u16string_view text)
{
    text = text.substr(0, text.find(u'\0'));
    std::vector<std::u16string> lines;
    std::u16string current;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(current);
    return lines;
}

} // namespace Ref

// Fuzz bytes as text: ASCII stays itself; bytes from 0x80 pick characters
// that fool careless code (other scripts' digits, other blanks and signs, a
// lone surrogate) and otherwise stand for the Latin-1 character.
inline QString FuzzText(const uint8_t *data, std::size_t size)
{
    static constexpr char16_t Tricky[16] = {
        u'\u0660', u'\u0661', u'\u0669', u'\uFF10', u'\uFF11', u'\uFF19', u'\u00A0', u'\u2212',
        u'\uFF0B', u'\uFF0D', u'\u3000', u'\u00B9', u'\u0966', u'\uFF58', char16_t(0xD835), u'\u0130',
    };
    QString text;
    text.reserve(qsizetype(size));
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        text += QChar(b >= 0x80 && b < 0x90 ? Tricky[b - 0x80] : char16_t(b));
    }
    return text;
}
