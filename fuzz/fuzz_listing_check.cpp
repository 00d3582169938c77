// The packer's listing check against what the assembler makes of the same
// listing. The input is a listing; it is turned as asm.bat turns it (every
// backslash written as its byte value) and checked. The listing is read
// here as the assembler reads it, into statements: a line feed ends one, a
// ";" comment runs to it, a "#" where a statement begins makes the rest of
// the line a comment, a block comment "/* ... */" is one blank and may join
// lines, a lone CR is a blank (and also, as the assembler takes it either
// way, the end of a statement), but in a string a character of it, and a
// ";" comment runs on past it. Each statement's directive, behind its
// labels, is one of the byte forms: a byte list (db, defb, defm, byte,
// dc.b), a byte fill (ds, defs, ds.b, space, skip, dcb.b), ".fill", an
// alignment or origin whose gap is filled (align, balign, p2align, org), an
// ".include", a fill of wider pieces (".zero", ".ds.w", ".dcb.l", ...), a
// repeat (".rept", ".irp", ".irpc", ".endr"), a ".macro", an ".incbin"; or
// none of them.
// - a refused listing names a line of a statement in one of those forms
//   (the check reads a lone CR as a line end even inside a comment, a piece
//   there counts too);
// - in an accepted listing, every number written where the assembler makes
//   a byte of it (a byte list, the fill byte) lies in 0..255 as written, in
//   either reading of a lone CR, and no ".include" nor ".macro" is left;
// - a sample of the accepted listings (one in eight, chosen by the input's
//   hash, so a finding replays; all of them with VL_FUZZ_ASSEMBLE_ALL=1) is
//   assembled as asm.bat assembles it: when every statement that makes
//   bytes is a byte list or fill this model can lay out, the assembled bytes
//   are those, up to where the assembler stops (its end directive, ".END");
//   a statement this model does not lay out whose directive the assembler
//   takes as a byte definition (it warns that "<directive> 300" overflows or
//   is truncated, and makes "<directive> 7" the byte 7 alone) is a byte
//   definition the check let through unchecked.
//   Lines of code and other directives are not the check's business; a
//   listing with those is not compared.
#include "FuzzCheck.h"

#include "packer/ListingCheck.h"

#include "Assembler.h"

#include <optional>
#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

bool IsNameCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '.' || c == '_' || c == '$' || u >= 0x80;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One statement as the assembler reads it, comments taken out.
struct Statement {
    std::string text;                // a lone CR read as a blank
    std::vector<std::string> pieces; // the text between lone CRs, each its own statement
    std::vector<std::string> raw;    // the same with the ";" and "#" comments left in
    int first = 1, last = 1;         // the lines it spans (a lone CR counts for the numbers)
};

// Only blanks and labels before: a statement would begin here.
bool AtStatementStart(std::string_view before)
{
    before = Trim(before);
    return before.empty() || before.back() == ':';
}

std::vector<Statement> Statements(std::string_view text)
{
    enum class State { Code, String, LineComment, BlockComment };
    std::vector<Statement> statements(1);
    statements.back().pieces.emplace_back();
    statements.back().raw.emplace_back();
    State state = State::Code;
    int line = 1;
    const auto add = [&](char c) {
        statements.back().text += c;
        statements.back().pieces.back() += c;
        statements.back().raw.back() += c;
    };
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
                statements.back().last = line - 1;
                statements.emplace_back();
                statements.back().first = statements.back().last = line;
                statements.back().pieces.emplace_back();
                statements.back().raw.emplace_back();
                state = State::Code;
            } else {
                // Inside a string the assembler keeps a lone CR as a character,
                // and a ";" comment runs on past it.
                statements.back().last = line;
                statements.back().raw.emplace_back();
                if (state == State::String) {
                    statements.back().text += c;
                    statements.back().pieces.back() += c;
                } else if (state != State::LineComment) {
                    statements.back().text += ' ';
                    statements.back().pieces.emplace_back();
                }
            }
            continue;
        }
        switch (state) {
        case State::BlockComment:
            if (c == '*' && next == '/') {
                ++i;
                state = State::Code;
                add(' ');
            }
            continue;
        case State::LineComment:
            statements.back().raw.back() += c;
            continue;
        case State::String:
            if (c == '"')
                state = State::Code;
            break;
        case State::Code:
            if (c == '/' && next == '*') {
                ++i;
                state = State::BlockComment;
                continue;
            }
            if (c == ';' || (c == '#' && AtStatementStart(statements.back().pieces.back()))) {
                state = State::LineComment;
                statements.back().raw.back() += c;
                continue;
            }
            if (c == '"')
                state = State::String;
            break;
        }
        add(c);
    }
    statements.back().last = line;
    return statements;
}

// Beyond the byte forms, those that make many bytes of one line: fills of
// wider pieces, repeats (up to their ".endr"), macros, included binary files.
enum class Form { None, List, Fill, SizedFill, Align, Include, WideFill, Repeat, RepeatEnd, Macro, IncBin };

// The directive of a statement behind its labels ("name:", "\"name\":"),
// with the text after it.
Form FormOf(std::string_view statement, std::string_view *arguments)
{
    std::size_t at = 0;
    for (;;) {
        while (at < statement.size() && (IsBlank(statement[at]) || statement[at] == '\0'))
            ++at;
        if (at < statement.size() && statement[at] == '"') {
            const std::size_t close = statement.find('"', at + 1);
            if (close == std::string_view::npos || close + 1 >= statement.size() || statement[close + 1] != ':')
                return Form::None;
            at = close + 2;
            continue;
        }
        std::size_t end = at;
        while (end < statement.size() && IsNameCharacter(statement[end]))
            ++end;
        if (end == at)
            return Form::None;
        if (end < statement.size() && statement[end] == ':') {
            at = end + 1;
            continue;
        }
        *arguments = statement.substr(end);
        std::string name(statement.substr(at, end - at));
        for (char &c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (name.front() == '.')
            name.erase(0, 1);
        for (const char *list : {"db", "defb", "defm", "byte", "dc.b"})
            if (name == list)
                return Form::List;
        for (const char *fill : {"ds", "defs", "ds.b", "space", "skip", "dcb.b"})
            if (name == fill)
                return Form::Fill;
        if (name == "fill")
            return Form::SizedFill;
        for (const char *align : {"align", "balign", "p2align", "org"})
            if (name == align)
                return Form::Align;
        for (const char *wide : {"zero", "dcb", "ds.w", "dcb.w", "ds.l", "ds.s", "dcb.l", "dcb.s", "ds.d", "dcb.d",
                                 "ds.x", "ds.p", "dcb.x", "dcb.p"})
            if (name == wide)
                return Form::WideFill;
        for (const char *repeat : {"rept", "rep", "irp", "irpc"})
            if (name == repeat)
                return Form::Repeat;
        if (name == "endr")
            return Form::RepeatEnd;
        if (name == "macro")
            return Form::Macro;
        if (name == "incbin")
            return Form::IncBin;
        return name == "include" ? Form::Include : Form::None;
    }
}

// A number as written in decimal ("-" and digits), or nothing.
std::optional<long long> Decimal(std::string_view item)
{
    item = Trim(item);
    const bool negative = !item.empty() && item.front() == '-';
    if (negative)
        item.remove_prefix(1);
    if (item.empty() || item.size() > 15)
        return std::nullopt;
    long long value = 0;
    for (char c : item) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::vector<std::string_view> Arguments(std::string_view text)
{
    std::vector<std::string_view> arguments;
    for (;;) {
        const std::size_t comma = text.find(',');
        arguments.push_back(Trim(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            return arguments;
        text.remove_prefix(comma + 1);
    }
}

void CheckByte(std::string_view item, const Statement &statement)
{
    const std::optional<long long> value = Decimal(item);
    Check(!value || (*value >= 0 && *value <= 255),
          "accepted the byte " + std::string(Trim(item)) + " on line " + std::to_string(statement.first) + ": \""
              + Shown(statement.text) + "\"");
}

// The bytes of one reading of an accepted statement, when this model can lay
// them out; checks every byte value it holds on the way. Nothing for a
// statement that makes no bytes of these forms ("made" then false).
std::optional<std::string> BytesOf(std::string_view text, const Statement &statement, bool *made)
{
    std::string_view arguments;
    const Form form = FormOf(text, &arguments);
    *made = form != Form::None;
    Check(form != Form::Include, "accepted an included file on line " + std::to_string(statement.first));
    Check(form != Form::Macro, "accepted a macro on line " + std::to_string(statement.first));
    if (form == Form::None)
        return std::nullopt;
    // Bytes this model does not lay out (a repeat makes those of its body
    // again).
    if (form == Form::WideFill || form == Form::Repeat || form == Form::RepeatEnd || form == Form::IncBin)
        return std::nullopt;
    std::optional<std::string> bytes = std::string();
    if (form == Form::List) {
        if (!arguments.empty() && arguments.front() == '"')
            return std::nullopt; // a string glued to its directive, not laid out here
        std::size_t at = 0;
        while (at <= arguments.size()) {
            while (at < arguments.size() && IsBlank(arguments[at]))
                ++at;
            if (at < arguments.size() && arguments[at] == '"') {
                const std::size_t close = arguments.find('"', at + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                if (bytes)
                    *bytes += arguments.substr(at + 1, close - at - 1);
                at = close + 1;
                while (at < arguments.size() && IsBlank(arguments[at]))
                    ++at;
            } else {
                std::size_t end = at;
                while (end < arguments.size() && arguments[end] != ',' && arguments[end] != '#')
                    ++end;
                const std::string_view item = arguments.substr(at, end - at);
                CheckByte(item, statement);
                const std::optional<long long> value = Decimal(item);
                if (value && bytes)
                    *bytes += char(*value);
                else
                    bytes.reset();
                at = end;
            }
            if (at >= arguments.size() || arguments[at] == '#')
                break;
            if (arguments[at] != ',')
                bytes.reset();
            ++at;
        }
        return bytes;
    }
    const std::vector<std::string_view> values = Arguments(arguments);
    const std::optional<long long> count = Decimal(values[0]);
    if (form == Form::Fill) {
        if (values.size() > 1)
            CheckByte(values[1], statement);
        const std::optional<long long> value = values.size() > 1 ? Decimal(values[1]) : 0;
        if (!count || *count < 0 || *count > 4096 || !value || values.size() > 2)
            return std::nullopt;
        return std::string(std::size_t(*count), char(*value));
    }
    if (form == Form::SizedFill) {
        const bool oneByte = values.size() < 2 || values[1] == "1";
        if (oneByte && values.size() > 2)
            CheckByte(values[2], statement);
        const std::optional<long long> value = values.size() > 2 ? Decimal(values[2]) : 0;
        if (!oneByte || !count || *count < 0 || *count > 4096 || !value || values.size() > 3)
            return std::nullopt;
        return std::string(std::size_t(*count), char(*value));
    }
    if (values.size() > 1)
        CheckByte(values[1], statement);
    return std::nullopt; // an alignment's gap depends on where it stands
}

// A statement that ends the assembler's reading: "end" or ".end" in any
// case, perhaps after a label that is a name, then anything but a name
// character.
bool IsEnd(std::string_view text)
{
    text = Trim(text);
    std::size_t name = 0;
    while (name < text.size() && IsNameCharacter(text[name]))
        ++name;
    if (name > 0 && name < text.size() && text[name] == ':')
        text = Trim(text.substr(name + 1));
    if (!text.empty() && text[0] == '.')
        text.remove_prefix(1);
    if (text.size() < 3 || (text[0] | 0x20) != 'e' || (text[1] | 0x20) != 'n' || (text[2] | 0x20) != 'd')
        return false;
    return text.size() == 3 || !IsNameCharacter(text[3]);
}

// The words of a statement that may name its directive: the first two runs
// of name characters (a label may stand before the directive).
std::vector<std::string> DirectiveWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (words.size() < 2 && at < text.size()) {
        while (at < text.size() && !IsNameCharacter(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && IsNameCharacter(text[end]))
            ++end;
        if (end > at)
            words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Whether the assembler takes the word as a byte definition: "<word> 300"
// overflows a byte, and "<word> 7" is that one byte alone (an instruction
// with a byte operand, "or 7", makes its code too).
bool AssemblerDefinesBytes(const std::string &word)
{
    std::string messages;
    Assemble("\t" + word + " 300\n", &messages);
    if (messages.find("overflow") == std::string::npos && messages.find("truncated") == std::string::npos)
        return false;
    return Assemble("\t" + word + " 7\n") == std::string(1, '\x07');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::string listing;
    for (std::size_t i = 0; i < size; ++i)
        listing += data[i] == '\\' ? std::string("\",92,\"") : std::string(1, char(data[i]));
    const std::vector<ListingProblem> problems = CheckListing(listing);
    const std::vector<Statement> statements = Statements(listing);
    for (const ListingProblem &problem : problems) {
        bool named = false;
        for (const Statement &statement : statements) {
            if (problem.line < statement.first || problem.line > statement.last)
                continue;
            std::string_view arguments;
            named = named || FormOf(statement.text, &arguments) != Form::None;
            // The check may also read what follows a lone CR in a comment.
            for (const std::string &piece : statement.pieces)
                named = named || FormOf(piece, &arguments) != Form::None;
            for (const std::string &piece : statement.raw)
                named = named || FormOf(piece, &arguments) != Form::None;
        }
        Check(named, "a problem named on line " + std::to_string(problem.line) + ", which holds no byte form: "
                         + problem.message);
    }
    if (!problems.empty())
        return 0;

    // Every value is checked up to the end of the listing; the bytes are laid
    // out up to the assembler's end directive, after which nothing reaches
    // the program.
    std::optional<std::string> expected = std::string();
    const bool loneCr = std::any_of(statements.begin(), statements.end(),
                                    [](const Statement &s) { return s.pieces.size() > 1; });
    std::vector<const Statement *> unknown; // statements that may make bytes unseen
    bool ended = false;
    for (const Statement &statement : statements) {
        bool made = false;
        for (const std::string &piece : statement.pieces)
            BytesOf(piece, statement, &made);
        const std::optional<std::string> bytes = BytesOf(statement.text, statement, &made);
        ended = ended || IsEnd(statement.text);
        if (ended)
            continue;
        if (bytes && expected)
            *expected += *bytes;
        else if (made)
            expected.reset();
        else if (!Trim(statement.text).empty())
            unknown.push_back(&statement);
    }

    if (!AssembleThisOne(data, size, 8))
        return 0;
    const std::optional<std::string> assembled = Assemble(listing);
    if (!assembled)
        return 0;
    bool onlyLaidOut = expected.has_value() && !loneCr;
    for (const Statement *statement : unknown) {
        // A statement the assembler refuses alone may still make bytes in its
        // listing (a symbol defined elsewhere): such a listing is not
        // compared.
        const std::optional<std::string> alone = Assemble(statement->text + "\n");
        if (alone && alone->empty())
            continue;
        onlyLaidOut = false;
        if (!alone)
            continue;
        for (const std::string &word : DirectiveWords(statement->text))
            if (AssemblerDefinesBytes(word))
                CheckPending(Pending::ListingAllByteForms, false, "listing check skips a byte definition",
                             "line " + std::to_string(statement->first) + " \"" + Shown(statement->text) + "\" (\""
                                 + word + "\") makes bytes unchecked");
    }
    // The assembler may stop early (at an end directive this model does not
    // know); bytes it leaves out reach no program.
    if (onlyLaidOut && !std::string_view(*expected).starts_with(*assembled))
        PropertyFailed("the assembler makes other bytes than the listing's byte statements (" + std::to_string(assembled->size())
                       + " bytes, the statements lay out " + std::to_string(expected->size()) + ")");
    return 0;
}
