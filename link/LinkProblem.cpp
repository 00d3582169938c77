/*
 * Sorts each detailed fault into the coarser outcome that LinkError::kind() reports.
 */
#include "link/LinkProblem.h"

LinkFailure FailureOf(LinkFault fault)
{
    switch (fault) {
    case LinkFault::LibrariesMissing:
    case LinkFault::NoCable:
    case LinkFault::NoEmulator:
    case LinkFault::CableWontOpen:
    case LinkFault::NoAnswer:
    case LinkFault::HelperMissing:
        return LinkFailure::NoCalculator;
    case LinkFault::MemoryFull:
    case LinkFault::WillNotReplace:
    case LinkFault::StoppedOnCalculator:
    case LinkFault::RefusalCode:
    case LinkFault::RefusalError:
        return LinkFailure::Refused;
    case LinkFault::Cancelled:
        return LinkFailure::Cancelled;
    case LinkFault::NoSuchProgram:
        return LinkFailure::NoSuchProgram;
    // These share the final return with values outside the enum, yet are named: without a default
    // label, a compiler can warn when a new fault has no case.
    case LinkFault::CalculatorSilent:
    case LinkFault::LinkBroke:
    case LinkFault::BadPacket:
    case LinkFault::HelperCrashed:
    case LinkFault::HelperNoOutcome:
    case LinkFault::HelperSilent:
    case LinkFault::HelperGarbled:
        break;
    }
    return LinkFailure::LinkBroken;
}
