#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A variable as a calculator lists it, and what a listing holds: the editor
// and the link's own program both know them.

struct CalculatorVariable {
    std::string name;     // its name's bytes as the calculator sent them (at most 8)
    std::uint8_t type = 0; // the calculator's type code
    std::uint32_t size = 0; // its data's size as listed, in bytes
    bool archived = false;

    bool isProgram() const; // a program or a protected program
    // The name for a reader: the bytes that are not capital letters or
    // digits written as \xNN.
    std::string shownName() const;
};

// The most variables a listing may hold: more than any calculator of the
// family keeps (its archive holds a few thousand small ones at most).
inline constexpr std::size_t MaxListedVariables = 4096;

struct CalculatorContents {
    std::string calculator; // the model, as the libraries name it
    std::vector<CalculatorVariable> variables; // in the calculator's order
    std::optional<std::uint32_t> freeRam;
    std::optional<std::uint32_t> freeArchive; // the TI-84 Plus's USB protocol reports it
};
