#pragma once

#include <chrono>
#include <string>

// The calculator link's own program (vellomar-link), started for each
// transfer and ended with it: the calculator libraries are loaded only
// there, under limits of memory, processor time and descriptors, so whatever
// a calculator answers can at worst end that program, which is reported as a
// failure. The transfers themselves are in link/CalculatorTransfers.h.

// What the link's program used, read when it ended.
struct LinkProgramUsage {
    std::chrono::microseconds processorTime{0}; // user and system
    long peakMemoryKiB = 0;                      // its largest resident size
};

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
