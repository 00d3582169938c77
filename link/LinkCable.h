#pragma once

#include "link/LinkProblem.h"

#include <span>
#include <string_view>
#include <vector>

// The cables a program can go over, one row each: adding a cable is adding a
// row to the table.

// One way of reaching a calculator: the cable library's cable model and port
// and the calculator library's model (the protocol it speaks over that cable).
struct CableCandidate {
    int cable = 0;      // CableModel
    int port = 0;       // CablePort; for a probed cable, found by the probe
    int calculator = 0; // CalcModel
};

struct LinkCable {
    std::string_view name;                // as the command line names it
    std::vector<CableCandidate> candidates; // tried in order
    CableHint hint = CableHint::PlugIn;   // what to try when nothing answers
    // Probed: the USB ports are searched for the candidates' cables and
    // calculators, each found one tried on its own port; otherwise each
    // candidate is tried on its port as it stands.
    bool probed = false;
};

// The cables of the editor: "usb" (probed, the default), "silverlink",
// "tie", "tie-usb".
std::span<const LinkCable> LinkCables();
const LinkCable &DefaultLinkCable();
// The row of that name in the table, or null.
const LinkCable *LinkCableNamed(std::string_view name, std::span<const LinkCable> table = LinkCables());
