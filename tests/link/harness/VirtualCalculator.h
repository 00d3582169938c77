#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

// The libraries' virtual link exists once per machine (two named pipes and a
// shared-memory count in the system's temporary folder): tests that use it
// take turns through a lock on a file beside it, held for the object's life.
// (CTest's RESOURCE_LOCK orders the tests of one run; the lock orders runs.)
class VirtualLinkTurn {
public:
    VirtualLinkTurn();
    ~VirtualLinkTurn();
    VirtualLinkTurn(const VirtualLinkTurn &) = delete;
    VirtualLinkTurn &operator=(const VirtualLinkTurn &) = delete;

private:
    int m_fd = -1;
};

// What the virtual calculator received and answered (its report).
struct CalculatorRecord {
    std::vector<uint8_t> name;   // the 8 name bytes of the request to send
    unsigned type = 0;           // the variable's type
    unsigned size = 0;           // the size the request to send announced
    unsigned attribute = 0;      // 0x80 for archived
    bool headerSeen = false;
    std::vector<uint8_t> data;   // the variable's data as it arrived
    std::string stored;          // the program it stored (the last one)
    std::vector<std::string> storedAll; // every program it stored, in order
    std::string replaced;        // the program it replaced
    int refused = -1;            // its refusal code
    bool wentSilent = false;
    std::vector<std::string> faults; // what a hostile calculator answered instead of the protocol's answer
    int exitStatus = -1;
    std::string errors;          // its standard error
};

// A calculator on the far end of the virtual link (its emulator's end), run
// as a program of its own (the libraries keep a link end in static storage,
// so one process holds one end): tests/link/calculator.
class VirtualCalculator {
public:
    // protocol: "ti83p" or "ti84p-usb"; answer: "store", "memory-full",
    // "locked", "silent", "no-end-ack", "hostile" (held: the seed) or
    // "fault:NAME" (tests/link/calculator); held: a program it holds already.
    // Returns once its end of the link is open.
    VirtualCalculator(const std::string &protocol, const std::string &answer, const std::string &held = {});
    ~VirtualCalculator();
    VirtualCalculator(const VirtualCalculator &) = delete;
    VirtualCalculator &operator=(const VirtualCalculator &) = delete;

    // Waits for the calculator to end (ending it after `patience`) and reads
    // its report.
    CalculatorRecord finish(std::chrono::milliseconds patience = std::chrono::seconds(20));

private:
    VirtualLinkTurn m_turn;
    pid_t m_pid = -1;
    std::string m_folder;
};

// A busy process on every core of the machine, from start() until the
// object goes (or stop()).
class BusyCores {
public:
    BusyCores() = default;
    ~BusyCores() { stop(); }
    BusyCores(const BusyCores &) = delete;
    BusyCores &operator=(const BusyCores &) = delete;

    void start();
    void stop();
    bool started() const { return !m_busy.empty(); }

private:
    std::vector<pid_t> m_busy;
};

// The variable data a program file carries for `bytes`: the size word, low
// byte first, then the bytes.
std::vector<uint8_t> ProgramData(const std::vector<uint8_t> &bytes);
// A variable's line of a serving calculator's holding file: "var NAMEHEX TYPE
// ARCHIVED DATAHEX", `data` as the calculator keeps it (see ProgramData).
std::string HeldVariable(const std::string &name, unsigned type, bool archived, const std::vector<uint8_t> &data);
// A name as the 8 bytes of a request to send: zero-filled.
std::vector<uint8_t> NameBytes(const std::string &name);
