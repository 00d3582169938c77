#pragma once

#include "link/LinkPipe.h"

#include <cstddef>
#include <functional>
#include <string>

// The talk with a calculator, in the link's own program: the libraries'
// calls, the checks of what the calculator answers before the libraries read
// it, and what it all came to.

struct SessionIo {
    // The program's bytes sent so far and in all.
    std::function<void(std::size_t sent, std::size_t total)> progress;
    // The calculator answered something.
    std::function<void()> heard;
    // Whether the editor asked to stop (or is gone).
    std::function<bool()> cancelled;
};

struct SentProgram {
    std::string calculator; // its model, as the libraries name it
    std::size_t bytes = 0;  // the program's data, size word included
};

// The candidates a transfer tries: as they stand, or, for a probed cable,
// those found on the USB ports.
std::vector<CableCandidate> ProbedCandidates(const std::vector<CableCandidate> &candidates, bool probed);

// Sends the request's program as a protected program to the first calculator
// that answers on its candidates. Throws LinkError.
SentProgram RunSend(const linkpipe::SendRequest &request, SessionIo &io);
