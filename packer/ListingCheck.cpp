#include "packer/ListingCheck.h"

#include "packer/ProgramFile.h"

#include <algorithm>
#include <cstdint>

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
// Beyond bytes: a fill of wider pieces (words and longer, of any value), a
// repeat of the statements up to its end (".rept", ".irp", ".irpc" up to
// ".endr"), a macro (which may be invoked any number of times) and an
// included binary file, each of which can make many bytes of one line.
enum class ByteForm { None, List, Fill, SizedFill, Align, Include, WideFill, Repeat, RepeatEnd, Macro, IncBin };

// The directive's name without its leading dot, in lower case.
std::string DirectiveName(std::string_view directive)
{
    std::string name = Lower(directive);
    if (!name.empty() && name.front() == '.')
        name.erase(0, 1);
    return name;
}

// The bytes of one piece of a wide fill (".zero" fills bytes of any value).
std::size_t WidePieceBytes(const std::string &name)
{
    if (name == "zero")
        return 1;
    if (name == "dcb" || name == "ds.w" || name == "dcb.w")
        return 2;
    if (name == "ds.l" || name == "ds.s" || name == "dcb.l" || name == "dcb.s")
        return 4;
    if (name == "ds.d" || name == "dcb.d")
        return 8;
    if (name == "ds.x" || name == "ds.p" || name == "dcb.x" || name == "dcb.p")
        return 12;
    return 0;
}

// Every spelling the assembler takes for bytes, with or without the leading
// dot, in any letter case.
ByteForm FormOf(std::string_view directive)
{
    const std::string name = DirectiveName(directive);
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
    if (WidePieceBytes(name) > 0)
        return ByteForm::WideFill;
    if (name == "rept" || name == "rep" || name == "irp" || name == "irpc")
        return ByteForm::Repeat;
    if (name == "endr")
        return ByteForm::RepeatEnd;
    if (name == "macro")
        return ByteForm::Macro;
    if (name == "incbin")
        return ByteForm::IncBin;
    return ByteForm::None;
}

// The directive of a statement behind its labels ("name:" or "\"name\":"),
// and the text after it; ByteForm::None if it is no byte definition. The
// directive's own name goes to `name` when asked for.
ByteForm ByteStatement(std::string_view line, std::string_view &items, std::string *name = nullptr)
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
        if (name)
            *name = DirectiveName(line.substr(at, end - at));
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

// The comma-separated arguments of a directive up to a ";", each trimmed of
// blanks.
std::vector<std::string_view> SplitArguments(std::string_view items)
{
    items = items.substr(0, items.find(';'));
    std::vector<std::string_view> arguments;
    for (;;) {
        const std::size_t comma = items.find(',');
        arguments.push_back(Trim(items.substr(0, comma)));
        if (comma == std::string_view::npos)
            return arguments;
        items.remove_prefix(comma + 1);
    }
}

// Checks the comma-separated arguments of a fill or an alignment, each of
// its kind; fewer are fine. "" when they are fine.
std::string CheckArguments(std::string_view items, ByteForm form)
{
    const std::vector<std::string_view> arguments = SplitArguments(items);
    std::vector<Argument> kinds{Argument::Count, Argument::Byte};
    if (form == ByteForm::WideFill)
        kinds = {Argument::Count, Argument::Number};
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

// Counts are added up saturated at this, far above any program.
constexpr uint64_t Saturated = uint64_t(1) << 48;

uint64_t Add(uint64_t a, uint64_t b)
{
    return std::min(a + std::min(b, Saturated), Saturated);
}

uint64_t Times(uint64_t a, uint64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return a >= Saturated / b ? Saturated : a * b;
}

// A count as written (CheckCount has taken its form), saturated.
uint64_t CountOf(std::string_view item)
{
    uint64_t value = 0;
    for (char c : item)
        value = std::min(value * 10 + uint64_t(c - '0'), Saturated);
    return value;
}

// What one statement does to the bytes the listing makes: it adds some (at
// most `bytes`), it moves to an origin (the bytes so far become at least
// `bytes`), or it opens (`bytes` times) or closes a repeat.
struct Measure {
    enum class Kind { Adds, Origin, RepeatStart, RepeatEnd } kind = Kind::Adds;
    uint64_t bytes = 0;
    std::string problem; // a repeat or an included file that cannot be counted
};

// The bytes of a byte list: each string's characters, one for each number.
uint64_t ListBytes(std::string_view items)
{
    uint64_t bytes = 0;
    std::size_t at = 0;
    while (at < items.size()) {
        while (at < items.size() && IsBlank(items[at]))
            ++at;
        if (at < items.size() && items[at] == '"') {
            const std::size_t close = items.find('"', at + 1);
            if (close == std::string_view::npos)
                return Add(bytes, items.size() - at);
            bytes = Add(bytes, close - at - 1);
            at = close + 1;
        } else {
            const std::size_t end = items.find_first_of(",;#", at);
            if (!Trim(items.substr(at, end - at)).empty())
                bytes = Add(bytes, 1);
            at = end;
        }
        while (at < items.size() && IsBlank(items[at]))
            ++at;
        if (at >= items.size() || items[at] != ',')
            break;
        ++at;
    }
    return bytes;
}

// The count of a repeat: ".rept N" N times, ".irp name,values" once for each
// value, ".irpc name,characters" once for each character.
Measure RepeatMeasure(const std::string &name, std::string_view items)
{
    Measure measure;
    measure.kind = Measure::Kind::RepeatStart;
    if (name == "rept" || name == "rep") {
        const std::string_view count = Trim(items.substr(0, items.find(';')));
        if (count.empty() || !CheckCount(count).empty())
            measure.problem = "\"" + std::string(count) + "\" is not a count of repeats";
        else
            measure.bytes = CountOf(count);
        return measure;
    }
    // The values (or characters) after the name, split at commas and blanks.
    items = items.substr(0, items.find(';'));
    const std::size_t comma = items.find(',');
    const std::string_view values = comma == std::string_view::npos ? std::string_view() : items.substr(comma + 1);
    uint64_t count = 0;
    if (name == "irpc") {
        for (char c : values)
            count += !IsBlank(c) && c != ',';
    } else {
        bool inValue = false;
        for (char c : values) {
            const bool separator = IsBlank(c) || c == ',';
            count += !separator && !inValue;
            inValue = !separator;
        }
    }
    measure.bytes = std::max<uint64_t>(count, 1);
    return measure;
}

// ".incbin \"file\",skip,count": only its count can say how much it brings.
Measure IncBinMeasure(std::string_view items)
{
    Measure measure;
    const std::vector<std::string_view> arguments = SplitArguments(items);
    if (arguments.size() < 3 || arguments[2].empty() || !CheckCount(arguments[2]).empty()
        || (!arguments[1].empty() && !CheckCount(arguments[1]).empty())) {
        measure.problem = "an included binary file is not checked without a count of its bytes";
        return measure;
    }
    if (arguments.size() > 3) {
        measure.problem = "unexpected text after a value";
        return measure;
    }
    measure.bytes = CountOf(arguments[2]);
    return measure;
}

// The gap an alignment may leave: up to one less than its boundary (a power
// of two for "align" and "p2align" on this assembler), at most its third
// argument when there is one.
uint64_t AlignmentGap(const std::string &name, const std::vector<std::string_view> &arguments)
{
    const uint64_t n = CountOf(arguments[0]);
    uint64_t gap = 0;
    if (name == "balign")
        gap = n > 0 ? n - 1 : 0;
    else
        gap = n >= 48 ? Saturated : (uint64_t(1) << n) - 1;
    if (arguments.size() > 2 && !arguments[2].empty())
        gap = std::min(gap, CountOf(arguments[2]));
    return gap;
}

Measure MeasureOf(std::string_view line)
{
    std::string_view items;
    std::string name;
    const ByteForm form = ByteStatement(line, items, &name);
    Measure measure;
    switch (form) {
    case ByteForm::List:
        measure.bytes = ListBytes(items);
        break;
    case ByteForm::Fill:
    case ByteForm::WideFill: {
        const std::vector<std::string_view> arguments = SplitArguments(items);
        if (CheckCount(arguments[0]).empty())
            measure.bytes = Times(CountOf(arguments[0]), form == ByteForm::WideFill ? WidePieceBytes(name) : 1);
        break;
    }
    case ByteForm::SizedFill: {
        const std::vector<std::string_view> arguments = SplitArguments(items);
        const uint64_t size = arguments.size() > 1 ? CountOf(arguments[1]) : 1;
        if (CheckCount(arguments[0]).empty())
            measure.bytes = Times(CountOf(arguments[0]), std::min<uint64_t>(size, 8));
        break;
    }
    case ByteForm::Align: {
        const std::vector<std::string_view> arguments = SplitArguments(items);
        if (!CheckCount(arguments[0]).empty())
            break;
        if (name == "org") {
            measure.kind = Measure::Kind::Origin;
            measure.bytes = CountOf(arguments[0]);
        } else {
            measure.bytes = AlignmentGap(name, arguments);
        }
        break;
    }
    case ByteForm::Repeat:
        return RepeatMeasure(name, items);
    case ByteForm::RepeatEnd:
        measure.kind = Measure::Kind::RepeatEnd;
        break;
    case ByteForm::IncBin:
        return IncBinMeasure(items);
    case ByteForm::Include:
    case ByteForm::Macro:
    case ByteForm::None:
        break;
    }
    return measure;
}

// The bytes the listing makes, added up statement by statement, each
// statement's as many times as the repeats around it run.
class ByteBound {
public:
    // Takes in one statement; false when the bytes so far are more than a
    // calculator program holds.
    bool take(const Measure &measure)
    {
        switch (measure.kind) {
        case Measure::Kind::Adds:
            m_bytes = Add(m_bytes, Times(measure.bytes, multiplier()));
            break;
        case Measure::Kind::Origin:
            m_bytes = std::max(m_bytes, measure.bytes);
            break;
        case Measure::Kind::RepeatStart:
            m_repeats.push_back(measure.bytes);
            break;
        case Measure::Kind::RepeatEnd:
            if (!m_repeats.empty())
                m_repeats.pop_back();
            break;
        }
        return m_bytes <= MaxProgramBytes;
    }

private:
    uint64_t multiplier() const
    {
        uint64_t product = 1;
        for (uint64_t count : m_repeats)
            product = Times(product, count);
        return product;
    }

    uint64_t m_bytes = 0;
    std::vector<uint64_t> m_repeats;
};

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
    case ByteForm::WideFill:
        return CheckArguments(items, form);
    case ByteForm::Include:
        return "an included file is not checked";
    case ByteForm::Macro:
        return "a macro is not checked";
    case ByteForm::Repeat:
    case ByteForm::IncBin:
        return MeasureOf(line).problem;
    case ByteForm::RepeatEnd:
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
    ByteBound bound;
    bool over = false;
    SplitLines(text, [&](const std::vector<Piece> &pieces) {
        // The bytes are counted for each piece between lone CRs, or for the
        // whole line read as one statement when that makes more.
        if (!over) {
            std::vector<Measure> measures;
            uint64_t pieceBytes = 0;
            for (const Piece &piece : pieces) {
                measures.push_back(MeasureOf(piece.text));
                if (measures.back().kind == Measure::Kind::Adds)
                    pieceBytes = Add(pieceBytes, measures.back().bytes);
            }
            if (pieces.size() > 1) {
                std::string joined;
                for (const Piece &piece : pieces)
                    joined += piece.text + ' ';
                const Measure whole = MeasureOf(joined);
                if (whole.kind == Measure::Kind::Adds && whole.bytes > pieceBytes)
                    measures.push_back(whole);
            }
            for (std::size_t i = 0; i < measures.size() && !over; ++i) {
                if (!bound.take(measures[i])) {
                    over = true;
                    problems.push_back({pieces[std::min(i, pieces.size() - 1)].line,
                                        "the listing makes more bytes by here than a calculator program holds ("
                                            + std::to_string(MaxProgramBytes) + ")"});
                }
            }
        }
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
