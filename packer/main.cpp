// vellomar-pack: the steps of asm.bat that need more than the assembler.
//
//   vellomar-pack check LISTING.asm [NAME]
//       refuses a listing whose byte definitions hold anything but strings
//       and numbers 0..255 (the assembler would wrap them), or that would
//       make more bytes than a calculator program holds; messages name the
//       listing NAME, by default its path;
//   vellomar-pack pack NAME BYTES OUT.8xp
//       writes the assembled bytes as the protected program NAME.
//
// Problems go to stderr; the exit status is 0 on success, 1 on a refused or
// failed job and 2 on a wrong command line.

#include "packer/ListingCheck.h"
#include "packer/ProgramFile.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::optional<std::string> ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

int Check(const std::string &path, const std::string &listing)
{
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        std::cerr << "vellomar-pack: cannot read " << listing << '\n';
        return 1;
    }
    const std::vector<ListingProblem> problems = CheckListing(*text);
    for (const ListingProblem &problem : problems)
        std::cerr << listing << ':' << problem.line << ": " << problem.message << '\n';
    if (!problems.empty()) {
        std::cerr << "vellomar-pack: " << listing
                  << " refused: every byte must be a number from 0 to 255, and all of them must fit a calculator "
                     "program\n";
        return 1;
    }
    return 0;
}

int Pack(const std::string &name, const std::string &bytesPath, const std::string &out)
{
    const std::optional<std::string> bytes = ReadFile(bytesPath);
    if (!bytes) {
        std::cerr << "vellomar-pack: cannot read " << bytesPath << '\n';
        return 1;
    }
    try {
        WriteProtectedProgram(out, name, {reinterpret_cast<const uint8_t *>(bytes->data()), bytes->size()});
    } catch (const ProgramNotSynced &error) {
        std::cerr << "vellomar-pack: " << error.what() << '\n';
        return 3;
    } catch (const std::exception &error) {
        std::cerr << "vellomar-pack: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 2 || args.size() == 3) && args[0] == "check")
        return Check(args[1], args.back());
    if (args.size() == 4 && args[0] == "pack")
        return Pack(args[1], args[2], args[3]);
    std::cerr << "usage: vellomar-pack check LISTING.asm [NAME]\n"
                 "       vellomar-pack pack NAME BYTES OUT.8xp\n";
    return 2;
}
