/*
 * Turns the messages the two programs exchange into length-prefixed frames and back. Encoders
 * chain FrameWriter calls, and each decoder reads the same fields in the same order through a
 * FrameReader, so a field added or moved on one side must change on the other too. Received bytes
 * go through FrameStream, which cuts out whole frames and checks just their length and kind; the
 * decoders then check the payload. A failure sticks in both the reader and the stream, which lets
 * a decoder read several fields and test once afterwards.
 */
#include "link/LinkPipe.h"

#include <cerrno>

#include <sys/socket.h>

namespace linkpipe {

namespace {

// What a request may carry: a program's bytes at most, and a few candidates.
constexpr std::size_t MostProgramBytes = 65535;
constexpr std::size_t MostCandidates = 64;
constexpr std::size_t MostName = 64;
constexpr std::size_t MostDetail = 4096;

void PutNumber(std::string &out, std::uint32_t value)
{
    // Shifting puts the low byte first whatever the host's byte order: 300 (0x12C) goes out as 2C
    // 01 00 00.
    for (int i = 0; i < 4; ++i)
        out += char(value >> (8 * i) & 0xff);
}

std::uint32_t GetNumber(std::string_view bytes)
{
    std::uint32_t value = 0;
    // Needs four bytes, which callers check first. Going from the last byte down rebuilds the
    // value, and the unsigned cast keeps a byte above 127 from spreading its sign into the higher
    // bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[std::size_t(i)]);
    return value;
}

bool KnownKind(std::uint8_t kind)
{
    // A kind added to the enum must be listed here too, or next() breaks the stream on its first
    // frame.
    switch (Kind(kind)) {
    case Kind::Cancel:
    case Kind::Progress:
    case Kind::Heard:
    case Kind::Failed:
    case Kind::TransferRequest:
    case Kind::Listing:
    case Kind::Variable:
    case Kind::SentOne:
    case Kind::Done:
        return true;
    }
    return false;
}

} // namespace

FrameWriter::FrameWriter(Kind kind) : m_kind(kind) {}

FrameWriter &FrameWriter::number(std::uint32_t value)
{
    PutNumber(m_payload, value);
    return *this;
}

FrameWriter &FrameWriter::text(std::string_view value)
{
    PutNumber(m_payload, std::uint32_t(value.size()));
    m_payload.append(value);
    return *this;
}

std::string FrameWriter::frame() const
{
    std::string out;
    // The added one counts the kind byte, so an empty payload gives length 1 and five bytes in
    // all.
    PutNumber(out, std::uint32_t(m_payload.size() + 1));
    out += char(m_kind);
    out += m_payload;
    return out;
}

bool FrameReader::number(std::uint32_t &value)
{
    // On failure the value is left alone, so a caller's starting zero stays.
    if (!m_ok || m_rest.size() < 4)
        return m_ok = false;
    value = GetNumber(m_rest);
    m_rest.remove_prefix(4);
    return true;
}

bool FrameReader::text(std::string &value, std::size_t most)
{
    std::uint32_t size = 0;
    // number() has already taken the length off the rest, so the size is compared with the text's
    // own bytes, and nothing is copied on the strength of an announced length alone.
    if (!number(size) || size > most || size > m_rest.size())
        return m_ok = false;
    value.assign(m_rest.substr(0, size));
    m_rest.remove_prefix(size);
    return true;
}

void FrameStream::feed(const char *bytes, std::size_t size)
{
    // After a bad length or kind there is no telling where the next frame starts, so later bytes
    // are dropped and the buffer stops growing.
    if (!m_broken)
        m_buffer.append(bytes, size);
}

// Gives one frame a call. An empty result means either that more bytes are needed or that the
// stream broke; broken() tells which.
std::optional<Frame> FrameStream::next()
{
    if (m_broken || m_buffer.size() < 4)
        return std::nullopt;
    const std::uint32_t length = GetNumber(m_buffer);
    // Tested before waiting for the body, so an oversized length is refused at once instead of
    // being buffered. A zero length has no room for the kind, and length - 1 below would wrap.
    if (length == 0 || length > MostFrameBytes) {
        m_broken = true;
        return std::nullopt;
    }
    if (m_buffer.size() < 4 + std::size_t(length))
        return std::nullopt;
    const std::uint8_t kind = std::uint8_t(m_buffer[4]);
    if (!KnownKind(kind)) {
        m_broken = true;
        return std::nullopt;
    }
    // A progress frame has length 9: the payload is the 8 bytes from offset 5, and 13 bytes leave
    // the buffer. Bytes of a following frame stay for the next call.
    Frame frame{Kind(kind), m_buffer.substr(5, length - 1)};
    m_buffer.erase(0, 4 + std::size_t(length));
    return frame;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // A signal came before any byte was taken, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // Part of the bytes may already be gone. Sending the frame again on this socket would put
        // its start inside the unfinished one.
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

std::string EncodeProgress(std::size_t sent, std::size_t total)
{
    return FrameWriter(Kind::Progress).number(std::uint32_t(sent)).number(std::uint32_t(total)).frame();
}

bool DecodeProgress(std::string_view payload, std::size_t &sent, std::size_t &total)
{
    FrameReader reader(payload);
    std::uint32_t s = 0, t = 0;
    reader.number(s);
    reader.number(t);
    // atEnd() catches both missing and leftover bytes. The outputs are written after this test, so
    // they keep their values on failure.
    if (!reader.atEnd() || s > t)
        return false;
    sent = s;
    total = t;
    return true;
}

std::string Encode(const LinkProblem &problem)
{
    // The detail is cut to what DecodeProblem accepts, since a longer one would make it refuse the
    // whole problem. The program name goes uncut and must fit MostName there.
    return FrameWriter(Kind::Failed)
        .number(std::uint32_t(problem.fault))
        .text(problem.program)
        .number(std::uint32_t(problem.code))
        .text(problem.detail.substr(0, MostDetail))
        .number(std::uint32_t(problem.packet))
        .number(std::uint32_t(problem.hint))
        .frame();
}

std::optional<LinkProblem> DecodeProblem(std::string_view payload)
{
    FrameReader reader(payload);
    LinkProblem problem;
    std::uint32_t fault = 0, code = 0, packet = 0, hint = 0;
    reader.number(fault);
    reader.text(problem.program, MostName);
    reader.number(code);
    reader.text(problem.detail, MostDetail);
    reader.number(packet);
    reader.number(hint);
    // Each bound is the last value of its enum; adding one after it means moving the bound here.
    if (!reader.atEnd() || fault > std::uint32_t(LinkFault::CalculatorSilent) || packet > std::uint32_t(PacketFault::TooManyEntries)
        || hint > std::uint32_t(CableHint::StartEmulator))
        return std::nullopt;
    problem.fault = LinkFault(fault);
    // A negative code survives the trip: -1 travels as FFFFFFFF and the cast gives -1 back.
    problem.code = int(code);
    problem.packet = PacketFault(packet);
    problem.hint = CableHint(hint);
    return problem;
}

namespace {

void PutCandidates(FrameWriter &writer, const std::vector<CableCandidate> &candidates, bool probed, CableHint hint)
{
    writer.number(std::uint32_t(candidates.size()));
    for (const CableCandidate &candidate : candidates)
        writer.number(std::uint32_t(candidate.cable)).number(std::uint32_t(candidate.port)).number(std::uint32_t(candidate.calculator));
    writer.number(probed ? 1 : 0).number(std::uint32_t(hint));
}

bool GetCandidates(FrameReader &reader, std::vector<CableCandidate> &candidates, bool &probed, CableHint &hint)
{
    std::uint32_t count = 0;
    // Bounds the loop before it starts. Failed reads inside it add candidates of zeros, which the
    // final ok() makes the caller discard.
    if (!reader.number(count) || count > MostCandidates)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t cable = 0, port = 0, calculator = 0;
        reader.number(cable);
        reader.number(port);
        reader.number(calculator);
        candidates.push_back({int(cable), int(port), int(calculator)});
    }
    std::uint32_t probe = 0, hinted = 0;
    reader.number(probe);
    reader.number(hinted);
    probed = probe != 0;
    hint = CableHint(hinted);
    // ok() and not atEnd(), because the request's other fields follow in the same payload. The
    // outputs are already filled, so they mean nothing when this is false.
    return reader.ok() && probe <= 1 && hinted <= std::uint32_t(CableHint::StartEmulator);
}

std::string Bytes(const std::vector<std::uint8_t> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::string Encode(const TransferRequest &request)
{
    FrameWriter writer(Kind::TransferRequest);
    PutCandidates(writer, request.candidates, request.probed, request.hint);
    writer.number(request.silenceMs).number(std::uint32_t(request.operation)).text(request.name).number(request.fetchSize);
    writer.number(std::uint32_t(request.programs.size()));
    for (const TransferRequest::Program &program : request.programs)
        writer.text(program.name).text(Bytes(program.bytes));
    return writer.frame();
}

std::optional<TransferRequest> DecodeTransferRequest(std::string_view payload)
{
    FrameReader reader(payload);
    TransferRequest request;
    if (!GetCandidates(reader, request.candidates, request.probed, request.hint))
        return std::nullopt;
    std::uint32_t operation = 0, count = 0;
    reader.number(request.silenceMs);
    reader.number(operation);
    reader.text(request.name, 8);
    reader.number(request.fetchSize);
    reader.number(count);
    // The loop below relies on this bound on count, and the operation is checked before its cast.
    if (!reader.ok() || operation < 1 || operation > 3 || count > MostPrograms)
        return std::nullopt;
    request.operation = Operation(operation);
    for (std::uint32_t i = 0; i < count; ++i) {
        TransferRequest::Program program;
        std::string bytes;
        reader.text(program.name, 8);
        reader.text(bytes, MostProgramBytes);
        program.bytes.assign(bytes.begin(), bytes.end());
        request.programs.push_back(std::move(program));
    }
    // One test covers every read in the loop as well as bytes left after the last program.
    if (!reader.atEnd())
        return std::nullopt;
    return request;
}

std::string EncodeListing(const CalculatorContents &contents)
{
    FrameWriter writer(Kind::Listing);
    writer.text(contents.calculator);
    // An unknown amount goes as two zeros, so the field count stays fixed, while a known amount of
    // 0 goes as 1 then 0.
    writer.number(contents.freeRam ? 1 : 0).number(contents.freeRam.value_or(0));
    writer.number(contents.freeArchive ? 1 : 0).number(contents.freeArchive.value_or(0));
    writer.number(std::uint32_t(contents.variables.size()));
    for (const CalculatorVariable &variable : contents.variables)
        writer.text(variable.name).number(variable.type).number(variable.size).number(variable.archived ? 1 : 0);
    return writer.frame();
}

std::optional<CalculatorContents> DecodeListing(std::string_view payload)
{
    FrameReader reader(payload);
    CalculatorContents contents;
    std::uint32_t hasRam = 0, ram = 0, hasArchive = 0, archive = 0, count = 0;
    reader.text(contents.calculator, MostName);
    reader.number(hasRam);
    reader.number(ram);
    reader.number(hasArchive);
    reader.number(archive);
    reader.number(count);
    if (!reader.ok() || count > MaxListedVariables)
        return std::nullopt;
    if (hasRam)
        contents.freeRam = ram;
    if (hasArchive)
        contents.freeArchive = archive;
    for (std::uint32_t i = 0; i < count; ++i) {
        CalculatorVariable variable;
        std::uint32_t type = 0, archived = 0;
        reader.text(variable.name, 8);
        reader.number(type);
        reader.number(variable.size);
        reader.number(archived);
        // Checked before narrowing to a byte, which would turn 256 into 0. A failed read leaves 0
        // here and is caught by atEnd() after the loop.
        if (type > 255)
            return std::nullopt;
        variable.type = std::uint8_t(type);
        variable.archived = archived != 0;
        contents.variables.push_back(std::move(variable));
    }
    if (!reader.atEnd())
        return std::nullopt;
    return contents;
}

std::string EncodeVariable(std::size_t index, const std::vector<std::uint8_t> &data)
{
    return FrameWriter(Kind::Variable).number(std::uint32_t(index)).text(Bytes(data)).frame();
}

bool DecodeVariable(std::string_view payload, std::size_t &index, std::vector<std::uint8_t> &data)
{
    FrameReader reader(payload);
    std::uint32_t at = 0;
    std::string bytes;
    reader.number(at);
    // The two extra bytes make room for the size word ahead of a program of the largest size.
    reader.text(bytes, MostProgramBytes + 2);
    // Both outputs are set even when the result is false. The index is not compared with any
    // listing here, so that falls to the caller.
    index = at;
    data.assign(bytes.begin(), bytes.end());
    return reader.atEnd();
}

std::string EncodeSentOne(std::size_t index)
{
    return FrameWriter(Kind::SentOne).number(std::uint32_t(index)).frame();
}

bool DecodeSentOne(std::string_view payload, std::size_t &index)
{
    FrameReader reader(payload);
    std::uint32_t at = 0;
    reader.number(at);
    index = at;
    return reader.atEnd();
}

std::string EncodeDone(const CalculatorModel &model)
{
    return FrameWriter(Kind::Done).text(model.name).text(model.fullName).frame();
}

std::optional<CalculatorModel> DecodeDone(std::string_view payload)
{
    FrameReader reader(payload);
    CalculatorModel model;
    reader.text(model.name, MostName);
    reader.text(model.fullName, MostName);
    // A name over MostName bytes is refused, not shortened, and the whole outcome with it.
    if (!reader.atEnd())
        return std::nullopt;
    return model;
}

} // namespace linkpipe
