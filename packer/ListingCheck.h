#pragma once

#include <string>
#include <string_view>
#include <vector>

// Checks the byte definitions of an editor listing before it is assembled.
// The assembler only warns about a value outside a byte and wraps it (256
// becomes 0, -1 becomes 255), so a track holding such a value would turn into
// a program file that silently differs from the track. Every ".db" item must
// therefore be a quoted string or a decimal number in 0..255. Other lines
// (comments, ".END", blank lines) are left to the assembler. Lines end at
// CR LF, LF or a lone CR.

struct ListingProblem {
    int line;            // from 1
    std::string message; // e.g. "value 256 is outside 0..255"
};

std::vector<ListingProblem> CheckListing(std::string_view text);
