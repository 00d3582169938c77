#pragma once

#include <string>
#include <string_view>
#include <vector>

// Checks the byte definitions of an editor listing before it is assembled.
// The assembler wraps a value outside a byte: 256 becomes 0 with a mere
// warning, a negative value without any (-1 becomes 255, -129 becomes 127),
// so a track holding such a value would turn into a program file that
// silently differs from the track. A byte definition is found in
// every form the assembler takes: behind labels ("lbl:", "\"lbl\":") and NUL
// bytes (which the assembler skips there), with
// or without a blank after the directive, in any letter case, in every
// spelling of a byte list (db, defb, defm, byte, dc.b), of a byte fill (ds,
// defs, ds.b, space, skip, dcb.b, fill) or of an alignment or origin whose
// gap is filled (align, balign, p2align, org), each with or without a
// leading dot. Every item of a byte list must be a quoted string or a
// decimal number in 0..255; a fill or an alignment takes decimal counts and
// a fill byte in 0..255 (a ".fill" of pieces longer than one byte takes any
// decimal value). An ".include" is refused: the file it brings in is not
// checked. Other lines (comments, ".END", blank lines) are left to the
// assembler. Lines end at CR LF, LF or a lone CR (a lone CR is read both as
// a line end and as a blank, as the assembler does either); a block comment
// "/* ... */" stands for a blank and may join lines.

struct ListingProblem {
    int line;            // from 1
    std::string message; // e.g. "value 256 is outside 0..255"
};

std::vector<ListingProblem> CheckListing(std::string_view text);
