#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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
