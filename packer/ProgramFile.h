#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The calculator program file (".8xp" for the TI-83 Plus and TI-84 Plus): one
// protected program variable holding the assembled bytes of a listing.

// The largest program a file can carry: its data section, with a length of
// 16 bits, holds the variable's 17-byte header, the program's size word and
// the bytes.
inline constexpr std::size_t MaxProgramBytes = 65535 - 17 - 2;

// A name the calculator takes for a program: one to eight characters, a
// capital letter first, then capital letters and digits.
bool IsProgramName(std::string_view name);

// Writes `path` as a protected program named `name` holding `bytes`. The file
// is written under a temporary name beside it and then renamed, so a failure
// leaves any earlier file as it was. Throws std::runtime_error with a
// message for the user.
void WriteProtectedProgram(const std::string &path, const std::string &name, std::span<const uint8_t> bytes);

// A protected program as a program file holds it.
struct ProtectedProgram {
    std::string name;
    std::vector<uint8_t> bytes; // without the size word
};

// A program file that cannot be read: missing, no regular file, or a read
// that failed.
class ProgramFileUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A program file that reads but that a calculator would not take, or that
// holds something else than one protected program.
class ProgramFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest program file: the 55-byte header, a data section of at most
// 65535 bytes and the 2-byte checksum.
inline constexpr std::size_t MaxProgramFileBytes = 55 + 65535 + 2;

// The program that the bytes of a program file hold, checked as a calculator
// checks a file it is sent: the signature, the data section's length against
// the file's, the checksum over the data section, each variable's header and
// its two lengths; then it must be exactly one protected program whose size
// word counts its bytes. `path` only names the file in the messages. Throws
// ProgramFileRefused naming what is wrong.
ProtectedProgram ProgramOfFileBytes(std::span<const uint8_t> file, const std::string &path);

// Reads `path` as a program file of the TI-83 Plus family holding exactly one
// protected program, as WriteProtectedProgram writes it: its bytes are
// checked by ProgramOfFileBytes, and the calculator file library must read
// the same program from it. Throws ProgramFileUnreadable when the file cannot
// be read, ProgramFileRefused when it is no such program file.
ProtectedProgram ReadProtectedProgram(const std::string &path);

// The check that the program file an export made is the export's own, as
// the editor (window and command line) takes an export for done: the file is
// there, not older than `notBefore` (the export's start as the file system
// keeps time: the modification time of the listing the export wrote before
// running asm.bat), reads back whole (ReadProtectedProgram) and holds the
// protected program `name` with exactly `bytes`. Throws
// ProgramFileUnreadable when it is missing or cannot be read,
// ProgramFileRefused otherwise, each naming what is wrong.
void CheckExportedProgram(const std::string &path, const std::string &name, std::span<const uint8_t> bytes,
                          std::filesystem::file_time_type notBefore);
