#include "packer/ListingCheck.h"

#include <cctype>
#include <vector>

namespace {

// The assembler takes a form feed as a blank too; a vertical tab it refuses
// anyway, so counting it as a blank only makes the check see more.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Characters of a symbol or directive name; bytes above 127 belong to names too.
bool IsNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '.' || c == '$' || u >= 0x80;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s)
{
    std::string lower(s);
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// How a directive lays out bytes: a list of bytes and strings; a count of
// bytes filled with one value; ".fill" (count, size, value: a byte when the
// size is 1); or an alignment or origin whose gap is filled with a byte. An
// included file could hold any of them, unseen.
enum class ByteForm { None, List, Fill, SizedFill, Align, Include };

// Every spelling the assembler takes for bytes, with or without the leading
// dot, in any letter case.
ByteForm FormOf(std::string_view directive)
{
    std::string name = Lower(directive);
    if (!name.empty() && name.front() == '.')
        name.erase(0, 1);
    if (name == "db" || name == "defb" || name == "defm" || name == "byte" || name == "dc.b")
        return ByteForm::List;
    if (name == "ds" || name == "defs" || name == "ds.b" || name == "space" || name == "skip" || name == "dcb.b")
        return ByteForm::Fill;
    if (name == "fill")
        return ByteForm::SizedFill;
    if (name == "align" || name == "balign" || name == "p2align" || name == "org")
        return ByteForm::Align;
    if (name == "include")
        return ByteForm::Include;
    return ByteForm::None;
}

// The directive of a statement behind its labels ("name:" or "\"name\":"),
// and the text after it; ByteForm::None if it is no byte definition.
ByteForm ByteStatement(std::string_view line, std::string_view &items)
{
    std::size_t at = 0;
    for (;;) {
        // The assembler skips a NUL byte here as a blank.
        while (at < line.size() && (IsBlank(line[at]) || line[at] == '\0'))
            ++at;
        std::size_t end = at;
        if (end < line.size() && line[end] == '"') {
            end = line.find('"', end + 1);
            if (end == std::string_view::npos || end + 1 >= line.size() || line[end + 1] != ':')
                return ByteForm::None;
            at = end + 2;
            continue;
        }
        while (end < line.size() && IsNameChar(line[end]))
            ++end;
        if (end == at)
            return ByteForm::None;
        if (end < line.size() && line[end] == ':') {
            at = end + 1;
            continue;
        }
        items = line.substr(end);
        return FormOf(line.substr(at, end - at));
    }
}

// A plain decimal number: an optional "-", then "0" or digits without a
// leading zero (the assembler would read "012" as octal).
std::string CheckDecimal(std::string_view item)
{
    std::string_view digits = item;
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    bool allDigits = !digits.empty();
    for (char c : digits)
        allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (!allDigits)
        return "\"" + std::string(item) + "\" is not a decimal number";
    if (digits.size() > 1 && digits.front() == '0')
        return "\"" + std::string(item) + "\" has a leading zero";
    return {};
}

// A decimal number in 0..255.
std::string CheckNumber(std::string_view item)
{
    if (std::string problem = CheckDecimal(item); !problem.empty())
        return problem;
    const bool negative = item.front() == '-';
    const std::string_view digits = item.substr(negative ? 1 : 0);
    int value = 0;
    for (char c : digits.substr(0, 4))
        value = value * 10 + (c - '0');
    if (digits.size() > 3 || value > 255 || (negative && value != 0))
        return "value " + std::string(item) + " is outside 0..255";
    return {};
}

// What an argument of a fill or an alignment must be.
enum class Argument { Count, Byte, Number };

// A count: digits without a leading zero.
std::string CheckCount(std::string_view item)
{
    for (char c : item)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return "\"" + std::string(item) + "\" is not a count of bytes";
    if (item.size() > 1 && item.front() == '0')
        return "\"" + std::string(item) + "\" has a leading zero";
    return {};
}

// Checks the comma-separated arguments of a fill or an alignment, each of
// its kind; fewer are fine. "" when they are fine.
std::string CheckArguments(std::string_view items, ByteForm form)
{
    items = items.substr(0, items.find(';'));
    std::vector<std::string_view> arguments;
    for (;;) {
        const std::size_t comma = items.find(',');
        arguments.push_back(Trim(items.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        items.remove_prefix(comma + 1);
    }
    std::vector<Argument> kinds{Argument::Count, Argument::Byte};
    if (form == ByteForm::Align)
        kinds.push_back(Argument::Count);
    if (form == ByteForm::SizedFill) {
        // The value is a byte only when each piece is one byte long.
        const bool bytes = arguments.size() < 2 || arguments[1] == "1";
        kinds = {Argument::Count, Argument::Count, bytes ? Argument::Byte : Argument::Number};
    }
    if (arguments.size() > kinds.size())
        return "unexpected text after a value";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].empty())
            return "missing value";
        const std::string problem = kinds[i] == Argument::Count ? CheckCount(arguments[i])
                                    : kinds[i] == Argument::Byte ? CheckNumber(arguments[i])
                                                                  : CheckDecimal(arguments[i]);
        if (!problem.empty())
            return problem;
    }
    return {};
}

// Checks the comma-separated items of a byte list; "" when they are fine.
// After a value, ";" and "#" end the list (the assembler takes "#" as a
// comment after db, defb and defm and refuses it after the others).
std::string CheckItems(std::string_view items)
{
    // Glued to the directive, a string becomes a single zero byte.
    if (!items.empty() && items.front() == '"')
        return "a string needs a blank after the directive";
    std::size_t at = 0;
    for (;;) {
        while (at < items.size() && IsBlank(items[at]))
            ++at;
        if (at < items.size() && items[at] == '"') {
            const std::size_t close = items.find('"', at + 1);
            if (close == std::string_view::npos)
                return "unterminated string";
            at = close + 1;
        } else {
            std::size_t end = at;
            while (end < items.size() && items[end] != ',' && items[end] != ';' && items[end] != '#')
                ++end;
            const std::string_view item = Trim(items.substr(at, end - at));
            if (item.empty())
                return "missing value";
            if (std::string problem = CheckNumber(item); !problem.empty())
                return problem;
            at = end;
        }
        while (at < items.size() && IsBlank(items[at]))
            ++at;
        if (at == items.size() || items[at] == ';' || items[at] == '#')
            return {};
        if (items[at] != ',')
            return "unexpected text after a value";
        ++at;
    }
}

// The problem of one statement; "" when it is fine or no byte definition.
std::string CheckStatement(std::string_view line)
{
    std::string_view items;
    const ByteForm form = ByteStatement(line, items);
    switch (form) {
    case ByteForm::List:
        return CheckItems(items);
    case ByteForm::Fill:
    case ByteForm::SizedFill:
    case ByteForm::Align:
        return CheckArguments(items, form);
    case ByteForm::Include:
        return "an included file is not checked";
    case ByteForm::None:
        break;
    }
    return {};
}

// A piece of a line, up to a lone CR or the line's end, and its line number.
struct Piece {
    std::string text;
    int line;
};

// Whether only blanks and labels come before: a statement would begin here.
bool AtStatementStart(std::string_view before)
{
    before = Trim(before);
    return before.empty() || before.back() == ':';
}

// The listing's lines as the assembler reads them: a block comment
// ("/* ... */", which may run over line ends and so join lines) becomes one
// blank; a ";" comment runs to the line feed. A lone CR ends a line for the
// line numbers; the pieces between lone CRs are kept apart. Each line goes
// to onLine as soon as it is complete.
template <typename OnLine>
void SplitLines(std::string_view text, OnLine onLine)
{
    enum class State { Code, String, LineComment, BlockComment };
    int line = 1;
    std::vector<Piece> current{{std::string(), line}};
    State state = State::Code;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\n' || c == '\r') {
            const bool lineFeed = c == '\n' || next == '\n';
            if (c == '\r' && next == '\n')
                ++i;
            ++line;
            if (state == State::BlockComment)
                continue;
            if (lineFeed) {
                onLine(current);
                current.assign(1, Piece{std::string(), line});
                state = State::Code;
            } else {
                current.push_back({std::string(), line});
            }
            continue;
        }
        switch (state) {
        case State::BlockComment:
            if (c == '*' && next == '/') {
                ++i;
                state = State::Code;
                current.back().text += ' ';
            }
            continue;
        case State::Code:
            if (c == '/' && next == '*') {
                ++i;
                state = State::BlockComment;
                continue;
            }
            // A "#" where a statement begins makes the rest of the line a
            // comment, in which "/*" opens nothing; further on, the
            // assembler still opens a block comment after it.
            if (c == '"')
                state = State::String;
            else if (c == ';' || (c == '#' && AtStatementStart(current.back().text)))
                state = State::LineComment;
            break;
        case State::String:
            if (c == '"')
                state = State::Code;
            break;
        case State::LineComment:
            break;
        }
        current.back().text += c;
    }
    onLine(current);
}

} // namespace

std::vector<ListingProblem> CheckListing(std::string_view text)
{
    std::vector<ListingProblem> problems;
    SplitLines(text, [&problems](const std::vector<Piece> &pieces) {
        // The assembler takes a lone CR now as the end of a statement, now as
        // a blank (".db 1<CR>,-1" gives two bytes), so the line is checked
        // both ways.
        bool found = false;
        for (const Piece &piece : pieces) {
            if (std::string problem = CheckStatement(piece.text); !problem.empty()) {
                problems.push_back({piece.line, std::move(problem)});
                found = true;
            }
        }
        if (!found && pieces.size() > 1) {
            std::string joined;
            for (const Piece &piece : pieces)
                joined += piece.text + ' ';
            if (std::string problem = CheckStatement(joined); !problem.empty())
                problems.push_back({pieces.front().line, std::move(problem)});
        }
    });
    return problems;
}
