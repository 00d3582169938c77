#pragma once

#include "packer/ProgramFile.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Sending a protected program to a calculator of the TI-83 Plus family over
// a link cable, through the calculator link libraries. No widget code: the
// window and the command line call it from a thread of their own.

// The cable a program goes over.
enum class LinkCable {
    Usb,        // probed: the grey and silver USB cables and the TI-84 Plus's own USB port
    SilverLink, // the first silver (or grey) USB cable, the TI-83 Plus link protocol
    Tie,        // the libraries' virtual link for emulators (our end of it), the TI-83 Plus protocol
    TieUsb,     // the same virtual link with the TI-84 Plus's own USB protocol
};

// The cable of a name given on the command line ("usb", "silverlink", "tie",
// "tie-usb"), or nothing.
std::optional<LinkCable> LinkCableNamed(std::string_view name);
std::string_view LinkCableName(LinkCable cable);
const std::vector<std::string_view> &LinkCableNames();

// What went wrong, as the exit statuses and the messages tell it apart.
enum class LinkFailure {
    NoCalculator, // no cable, no calculator answering, the libraries missing
    Refused,      // the calculator refused the program (memory full, will not replace it)
    LinkBroken,   // the link broke or went silent in the middle
    Cancelled,    // the user cancelled
    NoSuchProgram, // the calculator has no program of the name asked for
};

// A failed send: its kind and a message for the user (French, as the
// window's messages), saying what happened and what to try.
class LinkError : public std::runtime_error {
public:
    LinkError(LinkFailure kind, const std::string &message) : std::runtime_error(message), m_kind(kind) {}
    // With the command line's wording beside the window's.
    LinkError(LinkFailure kind, const std::string &message, const std::string &english)
        : std::runtime_error(message), m_kind(kind), m_english(english) {}
    LinkFailure kind() const noexcept { return m_kind; }
    // The command line's wording, where one was given (else what()).
    const char *english() const noexcept { return m_english.empty() ? what() : m_english.c_str(); }

private:
    LinkFailure m_kind;
    std::string m_english;
};

struct SendOptions {
    LinkCable cable = LinkCable::Usb;
    // Called on the sending thread as the program's bytes go out: the bytes
    // of its data sent so far and in all.
    std::function<void(std::size_t sent, std::size_t total)> progress;
    // Set from any thread to stop the send at the next packet.
    const std::atomic<bool> *cancel = nullptr;
    // How long the calculator may stay silent, in tenths of a second. The
    // libraries count it as the program's processor time in a busy loop,
    // which runs on one processor while the sender waits, so it is close to
    // the time on the clock unless the machine is overloaded.
    unsigned timeoutTenths = 20;
};

struct SendReport {
    std::string calculator; // the calculator's model, as the libraries name it
    std::size_t bytes = 0;  // the program's data, size word included
};

// Sends `program` as a protected program to the first calculator that
// answers on the cable. A program of the same name on the calculator is
// replaced (the calculator does so itself for a program sent this way).
// Throws LinkError. One send at a time per process: the libraries keep the
// virtual link's ends in static storage.
SendReport SendProgram(const ProtectedProgram &program, const SendOptions &options);
