#pragma once

#include <cstdint>
#include <span>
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

// Reads `path` as a program file of the TI-83 Plus family holding exactly one
// protected program, as WriteProtectedProgram writes it. Throws
// std::runtime_error with a message for the user when the file is no
// program file, holds something else or more than one variable, or its
// size word disagrees with its data.
ProtectedProgram ReadProtectedProgram(const std::string &path);
