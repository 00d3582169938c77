#pragma once

#include "link/CalculatorVariable.h"
#include "link/LinkCable.h"
#include "link/LinkProblem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The small format the editor and the link's own program (vellomar-link)
// speak over the socket between them. A frame is its length (4 bytes, low
// byte first, counting the kind and the payload), its kind (1 byte) and its
// payload; numbers are 4 bytes low byte first, texts and byte strings their
// length then their bytes. Either side reads with bounds: a frame longer than
// MostFrameBytes, or a payload that ends before its fields, is refused.
//
// The editor sends one request, then at most a cancel. The program answers
// with any number of progress and heard frames and the frames of what the
// request asked for, then one outcome: done (with the calculator's model) or
// failed (a LinkProblem).
namespace linkpipe {

enum class Kind : std::uint8_t {
    // The editor's.
    TransferRequest = 'T', // listing, receiving or sending, in one session
    Cancel = 'C',
    // The link program's.
    Progress = 'P', // bytes sent (or received) so far, bytes in all
    Heard = 'H',    // the calculator answered something (the silence watch)
    Failed = 'F',   // a LinkProblem
    Listing = 'L',  // the calculator's variables and free memory
    Variable = 'V', // one listed variable's data
    SentOne = 'N',  // one of the programs sent was taken
    Done = 'K',     // the transfer's end: the calculator's model
};

constexpr std::size_t MostFrameBytes = std::size_t(1) << 20;

struct Frame {
    Kind kind{};
    std::string payload;
};

class FrameWriter {
public:
    explicit FrameWriter(Kind kind);
    FrameWriter &number(std::uint32_t value);
    FrameWriter &text(std::string_view value);
    // The whole frame, length first.
    std::string frame() const;

private:
    Kind m_kind;
    std::string m_payload;
};

// Reads a payload's fields in order; any read past its end fails, and so do
// all after it.
class FrameReader {
public:
    explicit FrameReader(std::string_view payload) : m_rest(payload) {}
    bool number(std::uint32_t &value);
    bool text(std::string &value, std::size_t most = MostFrameBytes);
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_ok && m_rest.empty(); }

private:
    std::string_view m_rest;
    bool m_ok = true;
};

// Frames out of the bytes read so far.
class FrameStream {
public:
    void feed(const char *bytes, std::size_t size);
    // The next whole frame, if one arrived.
    std::optional<Frame> next();
    // A length beyond the bound, or a kind of none of ours.
    bool broken() const { return m_broken; }

private:
    std::string m_buffer;
    bool m_broken = false;
};

// Writes all of `bytes` on a socket (no SIGPIPE when the other side is
// gone); false when it could not.
bool WriteAll(int fd, std::string_view bytes);

// --- The frames' payloads.

std::string EncodeProgress(std::size_t sent, std::size_t total);
bool DecodeProgress(std::string_view payload, std::size_t &sent, std::size_t &total);

std::string Encode(const LinkProblem &problem);
std::optional<LinkProblem> DecodeProblem(std::string_view payload);

// What one session does.
enum class Operation : std::uint8_t {
    List = 1,     // the listing, then the data of every program of `fetchSize` bytes
    Receive = 2,  // the listing, then the data of the program `name`, or of every program of `fetchSize` bytes
    Send = 3,     // each of `programs`, in order, until one is refused
};

struct TransferRequest {
    std::vector<CableCandidate> candidates;
    bool probed = false;
    CableHint hint = CableHint::PlugIn;
    std::uint32_t silenceMs = 3000; // how long the calculator may send no byte, on the clock
    Operation operation = Operation::List;
    std::string name;
    std::uint32_t fetchSize = 0; // List, Receive of all: the size of the programs whose data comes too
    struct Program {
        std::string name;
        std::vector<std::uint8_t> bytes; // without the size word
    };
    std::vector<Program> programs;
};

// The most programs one session sends.
constexpr std::size_t MostPrograms = 64;

std::string Encode(const TransferRequest &request);
std::optional<TransferRequest> DecodeTransferRequest(std::string_view payload);

std::string EncodeListing(const CalculatorContents &contents);
std::optional<CalculatorContents> DecodeListing(std::string_view payload);

// A variable's data (its size word first for a program), by its place in
// the listing.
std::string EncodeVariable(std::size_t index, const std::vector<std::uint8_t> &data);
bool DecodeVariable(std::string_view payload, std::size_t &index, std::vector<std::uint8_t> &data);

std::string EncodeSentOne(std::size_t index);
bool DecodeSentOne(std::string_view payload, std::size_t &index);

// The calculator's model as the libraries name it ("TI83+") and as its
// maker does ("TI-83 Plus").
struct CalculatorModel {
    std::string name;
    std::string fullName;
};

std::string EncodeDone(const CalculatorModel &model);
std::optional<CalculatorModel> DecodeDone(std::string_view payload);

} // namespace linkpipe
