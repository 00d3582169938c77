// The packer's listing check against what the assembler makes of the same
// listing. The input is a listing; it is turned as asm.bat turns it (every
// backslash written as its byte value) and checked. When the check accepts
// it, the bytes it read (quoted strings and numbers of the ".db" lines) are
// the program the check vouches for. A sample of the accepted listings (one
// in eight, chosen by the input's hash, so a finding replays; all of them
// with VL_FUZZ_ASSEMBLE_ALL=1) is assembled as asm.bat assembles it:
// - when every line that makes bytes is one the check read, the assembled
//   bytes are the bytes the check read up to where the assembler stops (its
//   end directive, ".END"), in order (with a lone CR in the
//   listing, which ends a line for the check but not for the assembler,
//   pending the check's line splitting);
// - a line the check did not read whose directive the assembler takes as a
//   byte definition (it warns that "<directive> 300" overflows or is
//   truncated) is a byte definition the check let through unchecked
//   (pending the check of every form). Lines of code and other directives
//   are not the check's business; a listing with those is not compared.
#include "FuzzCheck.h"

#include "packer/ListingCheck.h"

#include "Assembler.h"

#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The lines as the check splits them (CR LF, LF, lone CR).
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        std::size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);
    }
    return lines;
}

// A line the check reads as a byte definition: ".db" in any case, then a
// blank or the end.
bool ReadByCheck(std::string_view line)
{
    line = Trim(line);
    return line.size() >= 3 && line[0] == '.' && (line[1] | 0x20) == 'd' && (line[2] | 0x20) == 'b'
           && (line.size() == 3 || IsBlank(line[3]));
}

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '$';
}

// A line that ends the assembler's reading: "end" or ".end" in any case,
// perhaps after a label, then anything but a name character.
bool IsEnd(std::string_view line)
{
    line = Trim(line.substr(0, line.find(';')));
    std::size_t name = 0;
    while (name < line.size() && IsNameCharacter(line[name]))
        ++name;
    if (name > 0 && name < line.size() && line[name] == ':')
        line = Trim(line.substr(name + 1));
    if (!line.empty() && line[0] == '.')
        line.remove_prefix(1);
    if (line.size() < 3 || (line[0] | 0x20) != 'e' || (line[1] | 0x20) != 'n' || (line[2] | 0x20) != 'd')
        return false;
    return line.size() == 3 || !IsNameCharacter(line[3]);
}

// The bytes of an accepted ".db" line: string contents and numbers.
std::string BytesRead(std::string_view line)
{
    std::string_view items = Trim(line).substr(3);
    std::string bytes;
    std::size_t at = 0;
    while (at < items.size()) {
        while (at < items.size() && IsBlank(items[at]))
            ++at;
        if (at < items.size() && items[at] == ';')
            break;
        if (at < items.size() && items[at] == '"') {
            const std::size_t close = items.find('"', at + 1);
            bytes += items.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            std::size_t end = at;
            while (end < items.size() && items[end] != ',' && items[end] != ';')
                ++end;
            bytes += char(std::stoi(std::string(Trim(items.substr(at, end - at)))));
            at = end;
        }
        while (at < items.size() && IsBlank(items[at]))
            ++at;
        if (at < items.size() && items[at] == ',')
            ++at;
        else
            break;
    }
    return bytes;
}

// The words of a line that may name its directive: the first two runs of
// name characters (a label may stand before the directive).
std::vector<std::string> DirectiveWords(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (words.size() < 2 && at < line.size()) {
        auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '$'; };
        while (at < line.size() && !isName(line[at]))
            ++at;
        std::size_t end = at;
        while (end < line.size() && isName(line[end]))
            ++end;
        if (end > at)
            words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Whether the assembler takes the word as a byte definition.
bool AssemblerDefinesBytes(const std::string &word)
{
    std::string messages;
    Assemble("\t" + word + " 300\n", &messages);
    return messages.find("overflow") != std::string::npos || messages.find("truncated") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::string listing;
    for (std::size_t i = 0; i < size; ++i)
        listing += data[i] == '\\' ? std::string("\",92,\"") : std::string(1, char(data[i]));
    const std::vector<ListingProblem> problems = CheckListing(listing);
    const std::vector<std::string_view> lines = Lines(listing);
    for (const ListingProblem &problem : problems)
        Check(problem.line >= 1 && problem.line <= int(lines.size()) && ReadByCheck(lines[problem.line - 1]),
              "a problem named on line " + std::to_string(problem.line) + ", which is no byte definition");
    if (!problems.empty())
        return 0;

    // The assembler reads up to its end directive; the bytes the check read
    // after it never reach the program.
    std::string read;
    for (std::string_view line : lines) {
        if (IsEnd(line))
            break;
        if (ReadByCheck(line))
            read += BytesRead(line);
    }

    if (!AssembleThisOne(data, size, 8))
        return 0;
    // The assembler may stop early (at an end directive this model does not
    // know); bytes it leaves out reach no program.
    const std::optional<std::string> assembled = Assemble(listing);
    if (!assembled || std::string_view(read).starts_with(*assembled))
        return 0;

    bool loneCr = false;
    for (std::size_t i = 0; i < listing.size(); ++i)
        loneCr = loneCr || (listing[i] == '\r' && (i + 1 == listing.size() || listing[i + 1] != '\n'));
    if (loneCr) {
        CheckPending(Pending::ListingLoneCr, false, "a lone CR hides bytes from the listing check",
                     std::to_string(assembled->size()) + " bytes assembled, the check read " + std::to_string(read.size()));
        return 0;
    }

    bool onlyCheckedLines = true;
    for (std::string_view line : lines) {
        if (ReadByCheck(line))
            continue;
        // A line the assembler refuses alone may still make bytes in its
        // listing: such a listing cannot be judged line by line.
        const std::optional<std::string> alone = Assemble(std::string(line) + "\n");
        if (alone && alone->empty())
            continue;
        onlyCheckedLines = false;
        if (!alone)
            continue;
        for (const std::string &word : DirectiveWords(line))
            if (AssemblerDefinesBytes(word))
                CheckPending(Pending::ListingAllByteForms, false, "listing check skips a byte definition",
                             "line \"" + Shown(line) + "\" (\"" + word + "\") makes bytes unchecked");
    }
    if (onlyCheckedLines)
        PropertyFailed("the assembler makes other bytes than the check read (" + std::to_string(assembled->size())
                       + " bytes, the check read " + std::to_string(read.size()) + ")");
    return 0;
}
