#pragma once

#include "link/LinkCable.h"

#include <cstddef>
#include <functional>
#include <vector>

// What a session in the link's own program tells the editor as it goes, and
// the cables it tries.

struct SessionIo {
    // The program's bytes sent (or received) so far and in all.
    std::function<void(std::size_t sent, std::size_t total)> progress;
    // The calculator answered something.
    std::function<void()> heard;
    // Whether the editor asked to stop (or is gone).
    std::function<bool()> cancelled;
};

// The candidates a transfer tries: as they stand, or, for a probed cable,
// those of them found on the USB ports, each on its own port, in port order.
std::vector<CableCandidate> ProbedCandidates(const std::vector<CableCandidate> &candidates, bool probed);
