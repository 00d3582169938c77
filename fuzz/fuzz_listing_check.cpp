// The packer's listing check against a model of what a listing may hold,
// and against what the assembler makes of the listings it accepts. The input
// is a listing; it is turned as asm.bat turns it (every backslash written as
// its byte value) and checked. The model cuts each line (at LF, less the CR
// of a CR LF) into tokens (blanks, names, ":", ",", numbers, strings,
// character constants, a ";" comment, anything else) and takes a line only
// as labels ("name:"), then a byte list (".db", ".byte", "defb", "db" in any
// case, a blank, then numbers 0..255, characters and strings, ".byte" without
// strings) or ".END", then a comment; no control character but a tab
// outside a string, no NUL anywhere; nothing after the line of ".END".
// - accepted means only byte lists, labels and comments: the check accepts
//   exactly the listings the model takes whole, up to 65516 bytes;
// - a refused listing's problems name exactly the lines the model refuses,
//   and the line where the bytes go over, when they do;
// - a sample of the accepted listings (one in eight, chosen by the input's
//   hash, so a finding replays; all of them with VL_FUZZ_ASSEMBLE_ALL=1) is
//   assembled as asm.bat assembles it: when the assembler takes it (it may
//   refuse a label defined twice or named like a register), it makes
//   exactly the bytes the lists name.
#include "FuzzCheck.h"

#include "packer/ListingCheck.h"
#include "packer/ProgramFile.h"

#include "Assembler.h"

#include <optional>
#include <set>
#include <vector>

namespace {

struct Token {
    enum class Kind { Blank, Name, Colon, Comma, Number, String, Character, Comment, Bad } kind;
    std::string text; // a string's or character's bytes without the quotes; else as written
};

bool Control(unsigned char b) { return b < 32 || b == 127; }

bool NameFirst(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
}

bool NameNext(char c) { return NameFirst(c) || (c >= '0' && c <= '9') || c == '$'; }

// The tokens of one line; a Bad token ends them.
std::vector<Token> Tokens(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    const auto take = [&](Token::Kind kind, std::size_t from, std::size_t to) {
        tokens.push_back({kind, std::string(line.substr(from, to - from))});
        i = to;
    };
    while (i < line.size()) {
        const char c = line[i];
        std::size_t j = i + 1;
        if (c == ' ' || c == '\t') {
            while (j < line.size() && (line[j] == ' ' || line[j] == '\t'))
                ++j;
            take(Token::Kind::Blank, i, j);
        } else if (NameFirst(c)) {
            while (j < line.size() && NameNext(line[j]))
                ++j;
            take(Token::Kind::Name, i, j);
        } else if (c == ':') {
            take(Token::Kind::Colon, i, j);
        } else if (c == ',') {
            take(Token::Kind::Comma, i, j);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            while (j < line.size() && line[j] >= '0' && line[j] <= '9')
                ++j;
            take(Token::Kind::Number, i, j);
        } else if (c == '"') {
            const std::size_t close = line.find('"', j);
            if (close == std::string_view::npos || line.substr(j, close - j).find('\0') != std::string_view::npos)
                return tokens.push_back({Token::Kind::Bad, {}}), tokens;
            take(Token::Kind::String, j, close);
            i = close + 1;
        } else if (c == '\'') {
            const auto b = j < line.size() ? static_cast<unsigned char>(line[j]) : 0;
            if (j + 1 >= line.size() || line[j + 1] != '\'' || Control(b) || b == '\'' || b == '\\')
                return tokens.push_back({Token::Kind::Bad, {}}), tokens;
            take(Token::Kind::Character, j, j + 1);
            i = j + 2;
        } else if (c == ';') {
            for (std::size_t k = i; k < line.size(); ++k)
                if (Control(static_cast<unsigned char>(line[k])) && line[k] != '\t')
                    return tokens.push_back({Token::Kind::Bad, {}}), tokens;
            take(Token::Kind::Comment, i, line.size());
        } else {
            return tokens.push_back({Token::Kind::Bad, {}}), tokens;
        }
    }
    return tokens;
}

std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// What the model makes of one line.
struct ModelLine {
    bool taken = false;
    bool end = false;  // the line's statement is ".END"
    std::string bytes; // what its byte list lays out
};

ModelLine ReadModelLine(std::string_view line)
{
    ModelLine model;
    std::vector<Token> all = Tokens(line);
    // Blanks matter only right after the directive; the rest go.
    std::vector<Token> tokens;
    std::vector<bool> blankBefore;
    bool blank = false;
    for (Token &token : all) {
        if (token.kind == Token::Kind::Blank) {
            blank = true;
            continue;
        }
        tokens.push_back(std::move(token));
        blankBefore.push_back(blank);
        blank = false;
    }
    if (!tokens.empty() && tokens.back().kind == Token::Kind::Comment) {
        tokens.pop_back();
        blankBefore.pop_back();
    }
    std::size_t at = 0;
    while (at + 1 < tokens.size() && tokens[at].kind == Token::Kind::Name && tokens[at].text != "."
           && tokens[at + 1].kind == Token::Kind::Colon)
        at += 2;
    if (at == tokens.size()) {
        model.taken = true;
        return model;
    }
    if (tokens[at].kind != Token::Kind::Name)
        return model;
    const std::string word = Lower(tokens[at].text);
    if (word == ".end") {
        model.end = true;
        model.taken = at + 1 == tokens.size();
        return model;
    }
    if (word != ".db" && word != ".byte" && word != "defb" && word != "db")
        return model;
    ++at;
    for (;;) {
        if (at == tokens.size())
            return model;
        const Token &item = tokens[at];
        const bool glued = at > 0 && tokens[at - 1].kind == Token::Kind::Name && !blankBefore[at];
        if (item.kind == Token::Kind::String && word != ".byte" && !glued) {
            model.bytes += item.text;
        } else if (item.kind == Token::Kind::Character && !glued) {
            model.bytes += item.text;
        } else if (item.kind == Token::Kind::Number) {
            const bool negative = item.text[0] == '-';
            const std::string digits = item.text.substr(negative ? 1 : 0);
            if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0'))
                return model;
            const int value = std::stoi(digits);
            if (value > 255 || (negative && value != 0))
                return model;
            model.bytes += char(value);
        } else {
            return model;
        }
        ++at;
        if (at == tokens.size())
            break;
        if (tokens[at].kind != Token::Kind::Comma)
            return model;
        ++at;
    }
    model.taken = true;
    return model;
}

struct Model {
    std::set<int> refused;        // the lines refused
    std::optional<int> overLine;  // where the bytes go over what a program holds
    std::string bytes;            // what the taken lines lay out, up to ".END"
};

Model ReadModel(std::string_view text)
{
    Model model;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++number;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // The CR of a CR LF; a CR at the very end is a character of its own.
        if (end < text.size() && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        const ModelLine read = ReadModelLine(line);
        if (!read.taken)
            model.refused.insert(number);
        if (read.end)
            break;
        if (read.taken) {
            const bool wasUnder = model.bytes.size() <= MaxProgramBytes;
            model.bytes += read.bytes;
            if (wasUnder && model.bytes.size() > MaxProgramBytes)
                model.overLine = number;
        }
    }
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::string listing;
    for (std::size_t i = 0; i < size; ++i)
        listing += data[i] == '\\' ? std::string("\",92,\"") : std::string(1, char(data[i]));
    const std::vector<ListingProblem> problems = CheckListing(listing);
    const Model model = ReadModel(listing);

    const std::string overMessage = "the listing makes more bytes by here than a calculator program holds ("
                                    + std::to_string(MaxProgramBytes) + ")";
    std::set<int> named;
    int overs = 0;
    for (const ListingProblem &problem : problems) {
        Check(!problem.message.empty(), "a problem without a message on line " + std::to_string(problem.line));
        if (problem.message == overMessage) {
            ++overs;
            Check(model.overLine == problem.line, "the bytes go over on line " + std::to_string(problem.line)
                                                      + ", the model's go over on line "
                                                      + std::to_string(model.overLine.value_or(0)));
            continue;
        }
        named.insert(problem.line);
    }
    for (int line : named)
        Check(model.refused.count(line) == 1,
              "the check refuses line " + std::to_string(line) + ", which holds only byte lists, labels and comments");
    for (int line : model.refused)
        Check(named.count(line) == 1, "the check takes line " + std::to_string(line)
                                          + ", which holds more than byte lists, labels and comments");
    Check(overs == (model.overLine ? 1 : 0), "the check names the bound " + std::to_string(overs)
                                                 + " times in a listing of " + std::to_string(model.bytes.size())
                                                 + " bytes");
    if (!problems.empty())
        return 0;

    if (!AssembleThisOne(data, size, 8))
        return 0;
    const std::optional<std::string> assembled = Assemble(listing);
    if (!assembled)
        return 0;
    if (*assembled != model.bytes)
        PropertyFailed("the assembler makes other bytes than the listing's byte lists (" + Shown(assembled->substr(0, 64))
                       + ", the lists lay out " + Shown(model.bytes.substr(0, 64)) + ")");
    return 0;
}
