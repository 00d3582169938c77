// vellomar-pack: the steps of asm.bat that need more than the assembler.
//
//   vellomar-pack check LISTING.asm [NAME]
//       refuses a listing that holds anything but labels, comments and
//       byte lists of numbers 0..255, characters and strings (the assembler
//       would wrap other values, and other statements can make it write or
//       loop without end), or whose lists make more bytes than a calculator
//       program holds; messages name the listing NAME, by default its path;
//   vellomar-pack pack NAME BYTES OUT.8xp
//       writes the assembled bytes as the protected program NAME;
//   vellomar-pack build SLOT
//       asm.bat's whole job (AsmBuild.h): SLOT.asm of the current folder
//       checked, assembled and packed into SLOT.8xp.
//
// Problems go to stderr; the exit status is 0 on success, 1 on a refused or
// failed job, 2 on a wrong command line, and AsmBatDiskFull or
// AsmBatNotSynced (ProgramFile.h) for a full disk or a program file whose
// folder could not be synced.

#include "packer/AsmBuild.h"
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
    return ReportListingProblems(CheckListing(*text), listing) ? 1 : 0;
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
        return AsmBatNotSynced;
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
    if (args.size() == 2 && args[0] == "build")
        return BuildProgram(args[1]);
    std::cerr << "usage: vellomar-pack check LISTING.asm [NAME]\n"
                 "       vellomar-pack pack NAME BYTES OUT.8xp\n"
                 "       vellomar-pack build SLOT\n";
    return 2;
}
