/*
 * Reads a listing line by line and collects what it refuses, with line numbers, without changing
 * or assembling anything. CheckListing cuts the text into lines and gives each to a fresh
 * LineReader, whose position moves left to right over labels, a directive and its items. The
 * checks report through strings, where an empty one means fine, and the first problem ends the
 * reading of its line. Accepted lines add their byte counts to a running total, which is held
 * against the most a program can hold. A closing .END stops the whole check.
 */
#include "packer/ListingCheck.h"

#include "packer/ProgramFile.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr std::array<std::string_view, 4> ByteListDirectives{".db", ".byte", "defb", "db"};

constexpr std::string_view OnlyByteLists =
    "only byte lists (.db, .byte, defb, db), labels and comments are taken";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Control characters but the tab, which is a blank.
bool IsControl(char c)
{
    // Where char is signed, a byte from 0x80 up is negative and would pass for a control
    // character; the cast keeps such bytes out of that range.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The dot counts as a start so that ".db" and ".END" are read as words by the same loop that reads
// labels.
bool IsNameStart(char c) { return IsLetter(c) || c == '_' || c == '.'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '$'; }

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool IsByteListDirective(std::string_view word)
{
    for (std::string_view directive : ByteListDirectives)
        if (SameLetters(word, directive))
            return true;
    return false;
}

std::string ControlMessage(char c)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const auto u = static_cast<unsigned char>(c);
    std::string code = "0x";
    code += Hex[u >> 4];
    code += Hex[u & 15];
    // NUL has its own message because the general one below would wrongly allow it inside a
    // string.
    if (c == '\0')
        return "a NUL (0x00) is taken nowhere, not even inside a string";
    return "a control character (" + code + ") is taken only inside a string";
}

// Text of the listing quoted in a message: shown when it is short printable
// ASCII without a double quote, else nothing.
std::optional<std::string> Quotable(std::string_view text)
{
    if (text.empty() || text.size() > 24)
        return std::nullopt;
    for (char c : text)
        if (c < 0x20 || c > 0x7e || c == '"')
            return std::nullopt;
    return "\"" + std::string(text) + "\"";
}

std::string NotAByteList(std::string_view word)
{
    if (const std::optional<std::string> shown = Quotable(word))
        return *shown + " is not a byte list; " + std::string(OnlyByteLists);
    return std::string(OnlyByteLists);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A number item: "0", or digits without a leading zero (the assembler may
// read "012" otherwise), in 0..255; "-0" is 0 too.
std::string CheckNumber(std::string_view item)
{
    const std::optional<std::string> shown = Quotable(item);
    std::string_view digits = item;
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    // Starting from "not empty" refuses a lone "-", which has no digits left once its sign is
    // taken off.
    bool allDigits = !digits.empty();
    for (char c : digits)
        allDigits = allDigits && IsDigit(c);
    if (!allDigits)
        return shown ? *shown + " is not a decimal number" : "an item is not a decimal number";
    if (digits.size() > 1 && digits.front() == '0')
        return shown ? *shown + " has a leading zero" : "a number has a leading zero";
    // Four digits are enough to judge the range and cannot overflow an int. For "99999999999" the
    // value stops at 9999, and the length test below refuses it anyway. "-5" gives 5 and is
    // refused for its sign, while "-0" gives 0 and passes.
    int value = 0;
    for (char c : digits.substr(0, 4))
        value = value * 10 + (c - '0');
    if (digits.size() > 3 || value > 255 || (item.front() == '-' && value != 0))
        return (shown ? "value " + std::string(item) : std::string("a value")) + " is outside 0..255";
    return {};
}

// What one line holds: its problem ("" when it is fine), the bytes it lays
// out and whether it is the closing ".END".
struct LineRead {
    std::string problem;
    std::size_t bytes = 0;
    bool end = false;
};

// Reads one line (without its line end) left to right, as the parts above.
class LineReader {
public:
    explicit LineReader(std::string_view line) : m_line(line) {}

    LineRead read()
    {
        LineRead result;
        skipBlanks();
        // Labels, then the statement's word.
        std::string_view word;
        // Each pass reads one name, and a colon after it makes it a label, whatever its spelling.
        // In "a: b: .db 1" two passes drop "a" and "b", and the third leaves ".db" in word.
        // Clearing word after a label lets a line that holds labels alone end up with no
        // statement.
        while (m_at < m_line.size() && IsNameStart(here())) {
            const std::size_t start = m_at;
            while (m_at < m_line.size() && IsNameChar(here()))
                ++m_at;
            word = m_line.substr(start, m_at - start);
            // Kept before the blanks are skipped, since items() must still see whether a quote
            // touches the directive.
            m_wordEnd = m_at;
            skipBlanks();
            if (m_at < m_line.size() && here() == ':' && word != ".") {
                ++m_at;
                skipBlanks();
                word = {};
                continue;
            }
            break;
        }
        if (word.empty()) {
            // Without a word the line is blank, holds just labels or a comment, or goes on with a
            // character no name starts with. In the last case the text up to the next blank is
            // quoted; with no blank left, substr cuts the oversized length at the line's end.
            if (atEndOfStatement())
                result.problem = comment();
            else if (IsControl(here()))
                result.problem = ControlMessage(here());
            else
                result.problem = NotAByteList(m_line.substr(m_at, m_line.find_first_of(" \t", m_at) - m_at));
            return result;
        }
        if (SameLetters(word, ".end")) {
            // Set even when text after .END is refused, so that CheckListing stops here either
            // way.
            result.end = true;
            result.problem = atEndOfStatement() ? comment() : std::string("unexpected text after .END");
            return result;
        }
        if (!IsByteListDirective(word)) {
            result.problem = NotAByteList(word);
            return result;
        }
        result.problem = items(result.bytes, !SameLetters(word, ".byte"));
        return result;
    }

private:
    // Needs m_at inside the line, so callers test the position first.
    char here() const { return m_line[m_at]; }

    void skipBlanks()
    {
        while (m_at < m_line.size() && IsBlank(here()))
            ++m_at;
    }

    bool atEndOfStatement() const { return m_at == m_line.size() || here() == ';'; }

    // The comment from here to the line's end: "" when it is fine.
    std::string comment() const
    {
        for (std::size_t i = m_at; i < m_line.size(); ++i)
            if (IsControl(m_line[i]))
                return ControlMessage(m_line[i]);
        return {};
    }

    // The items of a byte list, up to the line's end or a comment.
    std::string items(std::size_t &bytes, bool takesStrings)
    {
        // Glued to the directive, a string becomes a single zero byte.
        if (m_wordEnd < m_line.size() && (m_line[m_wordEnd] == '"' || m_line[m_wordEnd] == '\''))
            return "a string needs a blank after the directive";
        // One item per pass. A comma leads back to the top, so both an empty list and a trailing
        // comma, as in ".db 1,", end as a missing value.
        for (;;) {
            skipBlanks();
            if (atEndOfStatement())
                return "missing value";
            // Remembered because reading the item moves m_at past it, and the .byte test still
            // needs its opening character.
            m_itemStart = m_at;
            std::string problem = here() == '"' ? string(bytes) : here() == '\'' ? character(bytes) : number(bytes);
            if (problem.empty() && !takesStrings && m_line[m_itemStart] == '"')
                problem = ".byte takes numbers and characters, not strings (the assembler makes a 0 of a string "
                          "there): write strings in a .db list";
            if (!problem.empty())
                return problem;
            skipBlanks();
            if (atEndOfStatement())
                return comment();
            // Reached only after a quoted item, as in "AB" 5, because number() takes everything up
            // to the next comma, semicolon or line end.
            if (here() != ',')
                return IsControl(here()) ? ControlMessage(here()) : "unexpected text after a value";
            ++m_at;
        }
    }

    std::string string(std::size_t &bytes)
    {
        // There are no escapes: the next double quote closes the string, and commas or semicolons
        // before it are plain text. "a;b" counts three bytes and an empty string none.
        const std::size_t close = m_line.find('"', m_at + 1);
        if (close == std::string_view::npos)
            return "unterminated string";
        const std::string_view text = m_line.substr(m_at + 1, close - m_at - 1);
        if (text.find('\0') != std::string_view::npos)
            return ControlMessage('\0');
        bytes += text.size();
        m_at = close + 1;
        return {};
    }

    // 'c': one character, not a control character.
    std::string character(std::size_t &bytes)
    {
        if (m_at + 1 >= m_line.size())
            return "unterminated character constant";
        const char c = m_line[m_at + 1];
        // The tab is named separately because IsControl lets it through as a blank.
        if (IsControl(c) || c == '\t')
            return ControlMessage(c);
        // asm.bat writes a backslash as its byte value, which breaks the constant.
        if (c == '\\')
            return "a backslash is written as its number, 92";
        if (c == '\'' || m_at + 2 >= m_line.size() || m_line[m_at + 2] != '\'')
            return m_line.find('\'', m_at + 1) == std::string_view::npos
                       ? "unterminated character constant"
                       : "a character constant holds one character";
        bytes += 1;
        m_at += 3;
        return {};
    }

    std::string number(std::size_t &bytes)
    {
        // Blanks inside belong to the item, so "1 2" is one item and is refused as no decimal
        // number.
        std::size_t end = m_at;
        while (end < m_line.size() && m_line[end] != ',' && m_line[end] != ';')
            ++end;
        const std::string_view item = Trim(m_line.substr(m_at, end - m_at));
        if (item.empty())
            return "missing value";
        for (char c : item)
            if (IsControl(c))
                return ControlMessage(c);
        if (std::string problem = CheckNumber(item); !problem.empty())
            return problem;
        bytes += 1;
        // items() has already skipped leading blanks, so the trimmed length leads exactly to the
        // item's end.
        m_at += item.size();
        return {};
    }

    std::string_view m_line;
    std::size_t m_at = 0;
    std::size_t m_wordEnd = 0;   // just after the statement's word
    std::size_t m_itemStart = 0; // where the item read last begins
};

} // namespace

std::vector<ListingProblem> CheckListing(std::string_view text)
{
    std::vector<ListingProblem> problems;
    uint64_t bytes = 0;
    bool over = false;
    int number = 0;
    // Text ending in LF leaves start equal to the size, and the empty rest is dropped as no line.
    // After a last line without LF, start passes the size and the loop ends.
    for (std::size_t start = 0; start <= text.size();) {
        ++number;
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (last && line.empty())
            break;
        // One CR goes, and only before an LF; a CR ending an unterminated last line stays and is
        // checked like any other character.
        if (!last && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        LineRead read = LineReader(line).read();
        if (read.end) {
            if (!read.problem.empty())
                problems.push_back({number, std::move(read.problem)});
            break;
        }
        // A refused line counts none of its bytes.
        if (!read.problem.empty()) {
            problems.push_back({number, std::move(read.problem)});
            continue;
        }
        bytes += read.bytes;
        // Exactly MaxProgramBytes still fits. The flag reports the overrun once, at the line that
        // crosses the limit, while later lines are still checked for their own problems.
        if (!over && bytes > MaxProgramBytes) {
            over = true;
            problems.push_back({number, "the listing makes more bytes by here than a calculator program holds ("
                                            + std::to_string(MaxProgramBytes) + ")"});
        }
    }
    return problems;
}
