#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a calculator program file holds, read back with the calculator file
// library, for checking what asm.bat wrote.
struct ReadProgram {
    int model;                 // CalcModel
    unsigned entryCount;
    std::string name;
    int type;                  // variable type, 6 for a protected program
    int attr;
    std::vector<uint8_t> data; // the variable's data, size word first
};

std::optional<ReadProgram> ReadProgramFile(const std::string &path);
