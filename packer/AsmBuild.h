#pragma once

#include "packer/ListingCheck.h"

#include <string>
#include <vector>

// Writes what the listing check refused in the listing named `listing` to
// standard error; true when it refused anything.
bool ReportListingProblems(const std::vector<ListingProblem> &problems, const std::string &listing);

// The work of asm.bat in one process: the slot's listing of the current
// folder read once, checked, assembled and packed into the slot's program
// file. The assembler and objcopy run under limits of processor time,
// memory and file size, in a work folder of their own that is removed
// after. Problems go to standard error; the result is asm.bat's exit status
// (AsmBatStatus in ProgramFile.h).
int BuildProgram(const std::string &slot);

// The limits the tools run under (the file size limits the packer's own
// writes too).
inline constexpr long ToolSeconds = 10;                  // processor time
inline constexpr long ToolMemoryBytes = 512L << 20;      // address space
inline constexpr long ToolFileBytes = 2L << 20;          // each file written
