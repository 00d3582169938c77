#pragma once

#include "link/LinkCable.h"
#include "link/LinkProblem.h"
#include "packer/ProgramFile.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// Sending a protected program to a calculator of the TI-83 Plus family over
// a link cable. The talk with the calculator runs in the link's own program
// (vellomar-link), started for the transfer and ended with it: the calculator
// libraries are loaded only there, under limits of memory, processor time and
// descriptors, so whatever a calculator answers can at worst end that
// program, which is reported as a failure. No widget code: the window and
// the command line call it from a thread of their own.

struct SendOptions {
    const LinkCable *cable = &DefaultLinkCable();
    // Called on the calling thread as the program's bytes go out: the bytes
    // of its data sent so far and in all.
    std::function<void(std::size_t sent, std::size_t total)> progress;
    // Set from any thread to stop the send; it stops at the calculator's next
    // packet, or once the libraries' silence limit has passed.
    const std::atomic<bool> *cancel = nullptr;
    // How long the calculator may stay silent, in tenths of a second, as the
    // libraries count it (processor time of their read loop).
    unsigned timeoutTenths = 20;
    // How long the link's program may say nothing at all, on the clock.
    std::chrono::milliseconds silenceLimit = std::chrono::seconds(8);
};

// What the link's program used, read when it ended.
struct LinkProgramUsage {
    std::chrono::microseconds processorTime{0}; // user and system
    long peakMemoryKiB = 0;                      // its largest resident size
};

struct SendReport {
    std::string calculator; // the calculator's model, as the libraries name it
    std::size_t bytes = 0;  // the program's data, size word included
    LinkProgramUsage usage;
};

// Sends `program` as a protected program to the first calculator that
// answers on the cable. A program of the same name on the calculator is
// replaced (the calculator does so itself for a program sent this way).
// Throws LinkError.
SendReport SendProgram(const ProtectedProgram &program, const SendOptions &options);

// The usage of the link's program of the last transfer of this thread,
// failed or not.
LinkProgramUsage LastLinkProgramUsage();

// The link's program: beside the running program, in the package's libexec
// folder, or in the build folder; empty when none is found.
std::string LinkProgramPath();

// The libraries' virtual link keeps the count of the programs on it in a
// shared-memory segment that only a program closing its end of the link
// lowers; a program ended on the link leaves it behind, and the link then
// looks taken with nobody on it. Drops such a segment when nothing is
// attached to it (never while a program has the link open).
void DropLeftOverVirtualLink();
