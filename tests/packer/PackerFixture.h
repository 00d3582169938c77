#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The track of the fixture listing data/VLTRACK7.asm, and a reader of the
// program files that asm.bat writes.

// The title holds the characters that trouble the assembler: double quotes
// and a backslash just before the closing quote.
inline const char FixtureTitle[] = "Lap \"3\" C:\\";
// Car x 1..8, car y 1..8, heading, checkpoints 1..4 (xmin, xmax, ymin, ymax).
inline constexpr std::array<int32_t, 33> FixtureNumbers{
    0, 1, 7, 15, 31, 32, 63, 64, 64, 40, 20, 10, 5, 2, 1, 0, 255,
    10, 20, 3, 9, 0, 64, 0, 32, 30, 31, 12, 13, 50, 52, 28, 30};
// Every byte value appears, and no two cells of a row or column agree.
constexpr int32_t FixtureCode(int column, int row) { return (column + 64 * row) % 256; }

// The 2103-byte block the listing defines: the title zero-filled to 22
// bytes, the numbers, then the map row by row.
std::vector<uint8_t> FixtureBlock();

// What a calculator program file holds, read back with the calculator file
// library.
struct ReadProgram {
    int model;                 // CalcModel
    unsigned entryCount;
    std::string name;
    int type;                  // variable type, 6 for a protected program
    std::vector<uint8_t> data; // the variable's data, size word first
};

std::optional<ReadProgram> ReadProgramFile(const std::string &path);

// Writes a program file of the TI-83 Plus holding the variables given, each
// a name, a variable type and its data (size word included), as the
// calculator file library writes any such file.
struct FixtureVariable {
    std::string name;
    int type;
    std::vector<uint8_t> data;
};
bool WriteFixtureProgramFile(const std::string &path, const std::vector<FixtureVariable> &variables);
