#include "packer/ListingCheck.h"

#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The items after ".db", or nothing if the line is no byte definition.
bool ByteItems(std::string_view line, std::string_view &items)
{
    line = Trim(line);
    if (line.size() < 3 || line[0] != '.' || std::tolower(static_cast<unsigned char>(line[1])) != 'd'
        || std::tolower(static_cast<unsigned char>(line[2])) != 'b')
        return false;
    if (line.size() > 3 && !IsBlank(line[3]))
        return false;
    items = line.substr(3);
    return true;
}

// A plain decimal number: an optional "-", then "0" or digits without a
// leading zero (the assembler would read "012" as octal).
std::string CheckNumber(std::string_view item)
{
    std::string_view digits = item;
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    bool allDigits = !digits.empty();
    for (char c : digits)
        allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (!allDigits)
        return "\"" + std::string(item) + "\" is not a decimal number";
    if (digits.size() > 1 && digits.front() == '0')
        return "\"" + std::string(item) + "\" has a leading zero";
    const bool tooLong = digits.size() > 3;
    const int value = tooLong ? 0 : std::stoi(std::string(digits));
    if (tooLong || value > 255 || (negative && value != 0))
        return "value " + std::string(item) + " is outside 0..255";
    return {};
}

// Checks the comma-separated items of one ".db" line; "" when they are fine.
std::string CheckItems(std::string_view items)
{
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
            while (end < items.size() && items[end] != ',' && items[end] != ';')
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
        if (at == items.size() || items[at] == ';')
            return {};
        if (items[at] != ',')
            return "unexpected text after a value";
        ++at;
    }
}

} // namespace

std::vector<ListingProblem> CheckListing(std::string_view text)
{
    std::vector<ListingProblem> problems;
    int lineNumber = 0;
    // Lines end at CR LF, LF or a lone CR: the assembler starts a new
    // statement at a lone CR too, so every statement it sees gets checked.
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);

        std::string_view items;
        if (!ByteItems(line, items))
            continue;
        if (std::string problem = CheckItems(items); !problem.empty())
            problems.push_back({lineNumber, std::move(problem)});
    }
    return problems;
}
