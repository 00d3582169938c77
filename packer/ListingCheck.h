#pragma once

#include <string>
#include <string_view>
#include <vector>

// Checks a listing before it is assembled, by what a track's listing may
// hold: what the editor writes and the edits a player makes to it by hand.
// A line holds, in this order and each part optional:
// - labels: a name ("row_1", ".x", "a$b": letters, digits, "_", "." and "$",
//   not starting with a digit or "$", and not "." alone) followed by a colon,
//   with or without blanks before it;
// - a byte list: ".db", ".byte", "defb" or "db" (in any letter case) and
//   comma-separated items, each a decimal number 0..255 (no leading zero), a
//   character constant ('A', one character) or a string ("text");
//   or the closing ".END" (in any letter case), after which nothing is read,
//   as the assembler reads nothing after it;
// - a comment from ";" to the line's end.
// Blanks are spaces and tabs. A NUL or any other control character is taken
// nowhere outside a string (a string takes them, but for the NUL, which the
// assembler cannot hold there either). Lines end at LF or CR LF. Everything
// else (every other directive, an instruction, an assignment, a repeat, a
// macro, an include, a conditional, a block comment) is refused, and so is a
// listing whose byte lists make more bytes than a calculator program holds.
// The assembler then only lays out the bytes the lists name: no value can
// wrap, and no line can make the assembler write, loop or read without end.

struct ListingProblem {
    int line;            // from 1
    std::string message; // e.g. "value 256 is outside 0..255"
};

std::vector<ListingProblem> CheckListing(std::string_view text);
