#pragma once

#include <cstdint>
#include <exception>
#include <string>

// What went wrong in a talk with a calculator, as a kind and its details:
// the window and the command line each word it in their own language.

// The four outcomes the exit statuses tell apart.
enum class LinkFailure {
    NoCalculator, // no cable, no calculator answering, the libraries missing
    Refused,      // the calculator refused the program (memory full, will not replace it)
    LinkBroken,   // the link broke, went silent or answered what it never sends
    Cancelled,    // the user cancelled
    NoSuchProgram, // the calculator has no program of the name asked for
};

// What a user is told to try when nothing answers on a cable.
enum class CableHint : std::uint8_t {
    PlugIn,        // plug the cable in, switch the calculator on, leave it at its home screen
    StartEmulator, // start the emulator and connect its virtual link
};

// A packet the checks refused before the libraries read it.
enum class PacketFault : std::uint8_t {
    None,
    ShortError,          // an error packet shorter than its code
    ShortDelay,          // a delay packet shorter than its delay
    BufferSizeTooSmall,  // a buffer size below the protocol's smallest
    BufferSizeTooLarge,  // ... or above its largest
    Oversized,           // a packet announcing more than any exchange carries
    BeyondAnnounced,     // continuation packets past the size the first one announced
    CutShort,            // a packet that ends before the size it announced
    RepeatedAcknowledge, // an acknowledgement where nothing waits for one
    RepeatedClearToSend, // a clear-to-send where the exchange allows none
    Malformed,           // a packet whose sizes do not fit its type
    BadChecksum,         // a data packet whose sum is not its bytes'
    Unexpected,          // a packet of a kind that does not belong where it came
    OtherVariable,       // an answer naming another variable, or another type, than the one asked for
    SizeMismatch,        // data of another size than announced and listed, or a size word that does not count it
    TooManyEntries,      // a listing longer than any calculator holds
};

enum class LinkFault : std::uint8_t {
    // Nothing to talk to.
    LibrariesMissing, // the calculator libraries cannot be loaded (detail: the loader's reason)
    NoCable,          // no cable or calculator found on the USB ports
    NoEmulator,       // nothing at the far end of the emulator's virtual link
    CableWontOpen,    // the cable does not open (code, library text)
    NoAnswer,         // the cable opened, no calculator answers (code, library text)
    HelperMissing,    // the link's own program cannot be started (detail: its path or the reason)
    // The calculator said no.
    MemoryFull,
    WillNotReplace,       // it holds an archived or locked program of that name
    StoppedOnCalculator,  // someone stopped the transfer on the calculator
    RefusalCode,          // a refusal code of its own (code)
    RefusalError,         // an error answer of its USB protocol (code, library text)
    // The link broke.
    LinkBroke,       // in the middle (code, library text)
    BadPacket,       // the calculator sent what it never sends (packet)
    HelperCrashed,   // the link's program died (code: the signal)
    HelperNoOutcome, // ... ended without saying how the transfer went (code: its exit status)
    HelperSilent,    // ... said nothing for the silence limit (code: seconds)
    HelperGarbled,   // ... said something that is not our format
    // The user.
    Cancelled,
    // Receiving.
    NoSuchProgram,    // the calculator has no such program (program: its name)
    CalculatorSilent, // no byte from the calculator for the silence limit, on the clock (code: seconds)
};

struct LinkProblem {
    LinkFault fault = LinkFault::LinkBroke;
    std::string program;  // the program sent, if one was
    int code = 0;         // the libraries' code, a refusal code, a signal, an exit status or seconds
    std::string detail;   // the libraries' own words for the code, or the loader's reason
    PacketFault packet = PacketFault::None;
    CableHint hint = CableHint::PlugIn;
};

LinkFailure FailureOf(LinkFault fault);

// A failed transfer. what() is for logs only: each channel words the problem
// itself.
class LinkError : public std::exception {
public:
    explicit LinkError(LinkProblem problem) : m_problem(std::move(problem)) {}
    LinkFailure kind() const noexcept { return FailureOf(m_problem.fault); }
    LinkFault fault() const noexcept { return m_problem.fault; }
    const LinkProblem &problem() const noexcept { return m_problem; }
    const char *what() const noexcept override { return "calculator link failure"; }

private:
    LinkProblem m_problem;
};
