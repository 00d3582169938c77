#pragma once

#include "link/CalculatorLink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Seeing the calculator's variables, bringing programs back from it and
// sending several to it, on the cables the sender knows, in one link
// session. Every byte the
// calculator sends is read by this file itself, a packet at a time, with
// its lengths checked against what the protocol allows before anything is
// kept: no answer can make it read or write past a buffer, allocate more
// than a calculator holds, or wait longer than the silence limit. No widget
// code; one session at a time per process.

// A variable as the calculator lists it.
struct CalculatorVariable {
    std::string name;     // its name's bytes as the calculator sent them (at most 8)
    uint8_t type = 0;     // the calculator's type code
    uint32_t size = 0;    // its data's size as listed, in bytes
    bool archived = false;

    bool isProgram() const; // a program or a protected program
    // The name for a reader: the bytes that are not capital letters, digits
    // or the usual punctuation written as \xNN.
    std::string shownName() const;
};

// The most variables a listing may hold: more than any calculator of the
// family keeps (its archive holds a few thousand small ones at most).
inline constexpr std::size_t MaxListedVariables = 4096;

struct CalculatorContents {
    std::string calculator; // the model, as the libraries name it
    std::vector<CalculatorVariable> variables; // in the calculator's order
    std::optional<uint32_t> freeRam;
    std::optional<uint32_t> freeArchive; // the TI-84 Plus's USB protocol reports it
};

struct TransferOptions {
    LinkCable cable = LinkCable::Usb;
    // Set from any thread: the session stops within a few milliseconds.
    const std::atomic<bool> *cancel = nullptr;
    // How long the calculator may stay silent (no byte) before the session
    // fails, on the clock on the wall.
    std::chrono::milliseconds silence{3000};
    // Called on the session's thread as a program's bytes come in.
    std::function<void(std::size_t received, std::size_t total)> progress;
};

// One link session with the first calculator that answers on the cable.
// Throws LinkError (NoCalculator when none answers).
class CalculatorSession {
public:
    explicit CalculatorSession(const TransferOptions &options);
    ~CalculatorSession();
    CalculatorSession(const CalculatorSession &) = delete;
    CalculatorSession &operator=(const CalculatorSession &) = delete;

    const std::string &calculator() const;

    // The calculator's variables, as it lists them (without the entries the
    // libraries would add for settings it never sent).
    CalculatorContents list();

    // The data of `variable` as the calculator keeps it (a program's starts
    // with its size word), checked: the answer names the same variable and
    // type, carries exactly the size it announced and that the listing gave.
    // Throws LinkError: NoSuchProgram when the calculator has no such
    // variable, LinkBroken for an answer that breaks the protocol or a
    // silence, Cancelled.
    std::vector<uint8_t> receive(const CalculatorVariable &variable);

    // Sends `program` as a protected program (replacing one of that name),
    // the progress counting its data's bytes. Throws LinkError: Refused
    // (its memory full, a program of that name it will not replace),
    // LinkBroken, Cancelled.
    void send(const ProtectedProgram &program);

    class Wire;

private:
    std::unique_ptr<Wire> m_wire;
};
