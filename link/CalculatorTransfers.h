#pragma once

#include "link/CalculatorLink.h"
#include "link/CalculatorVariable.h"
#include "link/LinkCable.h"
#include "link/LinkProblem.h"
#include "packer/ProgramFile.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Listing the calculator's variables, bringing programs back from it and
// sending one or several to it, each in one link session run by the link's
// own program (link/CalculatorLink.h). The link's program reads every byte
// the calculator sends itself, with its lengths checked, and keeps the
// silence limit and the cancel on the clock on the wall. No widget code: the
// window and the command line call these from a thread of their own.
// Failures throw LinkError.

struct TransferOptions {
    const LinkCable *cable = nullptr; // null: the default, the USB cables probed
    // Set from any thread: the transfer stops within half a second.
    const std::atomic<bool> *cancel = nullptr;
    // How long the calculator may send no byte before the transfer fails.
    std::chrono::milliseconds silence{3000};
    // The bytes of the program coming in (or going out) so far and in all.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Sending: the calculator took the program of that index.
    std::function<void(std::size_t index)> taken;
    // Listing and receiving all: the data of every program of this many
    // bytes (its size word included) comes too; none for 0.
    std::uint32_t fetchSize = 0;
};

struct ReceivedProgram {
    std::size_t index = 0; // its place in the listing
    CalculatorVariable variable;
    std::vector<std::uint8_t> data; // as the calculator keeps it: the size word first
};

struct CalculatorListing {
    CalculatorContents contents;
    std::vector<ReceivedProgram> programs; // in the listing's order
};

// The calculator's variables, with the data of every program of
// `options.fetchSize` bytes (a track's program's size, for the editor: so its
// track can be told and its title shown).
CalculatorListing ListCalculator(const TransferOptions &options);

// The listing and the data of the program `name` (NoSuchProgram when the
// calculator has none), or with an empty name of every program of
// `options.fetchSize` bytes.
CalculatorListing ReceiveFromCalculator(const std::string &name, const TransferOptions &options);

struct SendReport {
    std::string calculator; // the calculator's model, as the libraries name it ("TI83+")
    std::string model;      // ... and as its maker does ("TI-83 Plus")
    std::size_t bytes = 0;  // the programs' data, size words included
    LinkProgramUsage usage;
};

// Sends every program, in order, in one session, as protected programs (a
// program of the same name on the calculator is replaced); a refusal stops
// the rest (the error names the refused program; `taken` told which went
// before).
SendReport SendPrograms(const std::vector<ProtectedProgram> &programs, const TransferOptions &options);

// Sends one program so.
SendReport SendProgram(const ProtectedProgram &program, const TransferOptions &options);
