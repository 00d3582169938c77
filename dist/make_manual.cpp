// vellomar-manual TEMPLATE PAGE: writes the manual page from its template,
// with the exit statuses of the program's own table (the one --help is
// written from) in place of the template's marker line, so the page and
// --help cannot say different things.
#include "app/ExitStatus.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string Marker = ".\\\" (the exit statuses: the build writes them here from the program's table)";

// Text as roff takes it: a backslash and a dash escaped, and a line that
// would start with a control character kept as text.
std::string RoffText(const std::string &text)
{
    std::string out = "\\&";
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string StatusParagraphs()
{
    std::string out;
    for (const ExitStatusMeaning &row : ExitStatusTable)
        out += ".TP\n.B " + std::to_string(int(row.status)) + "\n" + RoffText(row.meaning) + "\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vellomar-manual TEMPLATE PAGE\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "vellomar-manual: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream page;
    std::string line;
    int markers = 0;
    while (std::getline(in, line)) {
        if (line == Marker) {
            page << StatusParagraphs();
            ++markers;
        } else {
            page << line << '\n';
        }
    }
    if (markers != 1) {
        std::fprintf(stderr, "vellomar-manual: %s has %d marker lines, not one\n", argv[1], markers);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "vellomar-manual: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
