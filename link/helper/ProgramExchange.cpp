/*
 * Carries out one transfer with a calculator over a cable: it lists the variables, fetches
 * programs or stores them, and hands the results on as encoded frames. RunTransfer drives a
 * ProgramExchange, whose Wire keeps the first candidate that answers its greeting and then speaks
 * the link protocol or the USB protocol, as the candidate's model decides. Both protocols go
 * through read() and write(), which share the cable, the cancel and the clock fields behind the
 * silence limit. The greeting has to come first, since it also settles the raw packet size for
 * USB. Failures travel as LinkError exceptions.
 */
#include "link/helper/ProgramExchange.h"

#include "link/helper/LinkLibrary.h"
#include "link/helper/LinkSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The TI-83 Plus link protocol: a packet is the machine, the command, a
// 16-bit length (low byte first) and, for the commands that carry data, the
// data and a 16-bit sum of its bytes.
constexpr uint8_t ComputerToCalculator = DBUS_MID_PC_TI83p;
constexpr uint8_t DirectoryType = 0x19;
constexpr std::size_t LinkHeaderMin = 11; // size (2), type, name (8)
constexpr std::size_t LinkHeaderMax = 13; // ... version, flag

// Decides whether receivePacket() reads on after the four header bytes. For a command not named
// here the length field is ignored and neither data nor checksum is read, so a data command left
// out would have its data taken for the next header.
bool CarriesData(uint8_t cmd)
{
    switch (cmd) {
    case DBUS_CMD_VAR:
    case DBUS_CMD_XDP:
    case DBUS_CMD_SKP:
    case DBUS_CMD_SID:
    case DBUS_CMD_REQ:
    case DBUS_CMD_IND:
    case DBUS_CMD_RTS:
    case DBUS_CMD_DEL:
    case DBUS_CMD_RUN:
    case DBUS_CMD_RSE:
    case DBUS_CMD_DMP:
    case DBUS_CMD_TG2:
        return true;
    default:
        return false;
    }
}

// The TI-84 Plus's USB protocol: raw packets (size (4, high byte first),
// type, data) carry virtual packets (size (4), type (2), data) cut to the
// raw size both ends agreed on.
constexpr uint32_t RawMax = 1023;          // the largest raw packet the libraries know of
// With 6 bytes the first raw packet would hold the header alone.
constexpr uint32_t RawMin = 6 + 1;         // a virtual packet's header and one byte
constexpr uint32_t VirtualHeaderMax = 4096; // a variable header, a listing entry, parameters
// The largest value of a program's size word, and the two bytes of the word itself.
constexpr uint32_t VirtualDataMax = 65535 + 2;
// So many requests to wait are borne before one packet; the next one ends the session, which could
// otherwise be held up without end.
constexpr int DelaysMax = 20;

// How long the end of a send waits for the calculator's acknowledgement of
// the end of transmission: a few times the longest the calculator took to
// answer in the session, within these bounds; and how often it looks.
constexpr auto EndAcknowledgeShortest = std::chrono::milliseconds(2);
constexpr auto EndAcknowledgeLongest = std::chrono::milliseconds(100);
constexpr int EndAcknowledgeAnswerTimes = 3;
constexpr auto EndAcknowledgeLook = std::chrono::microseconds(250);

// The candidate's model picks the protocol, not the cable. A model that is not named here is
// spoken to with the link protocol.
bool SpeaksUsb(int model)
{
    return model == CALC_TI84P_USB || model == CALC_TI84PC_USB || model == CALC_TI83PCE_USB
        || model == CALC_TI84PCE_USB || model == CALC_TI82A_USB || model == CALC_TI84PT_USB;
}

LinkProblem Problem(LinkFault fault, std::string program = {}, int code = 0)
{
    LinkProblem problem;
    problem.fault = fault;
    problem.program = std::move(program);
    problem.code = code;
    return problem;
}

// An answer no calculator sends, and what it was (for the command line).
[[noreturn]] void Broken(PacketFault packet, const std::string &what)
{
    LinkProblem problem = Problem(LinkFault::BadPacket);
    problem.packet = packet;
    problem.detail = what;
    throw LinkError(std::move(problem));
}

// A link-protocol packet where another belongs: an acknowledgement or a
// clear-to-send where the exchange waits for none are told apart.
[[noreturn]] void Misplaced(uint8_t cmd, const std::string &where)
{
    const PacketFault fault = cmd == DBUS_CMD_ACK   ? PacketFault::RepeatedAcknowledge
                            : cmd == DBUS_CMD_CTS ? PacketFault::RepeatedClearToSend
                                                  : PacketFault::Unexpected;
    Broken(fault, std::string("packet ") + LinkLibrary().cmd_name(cmd) + " " + where);
}

// The calculator's model as its maker names it; the link protocol is the
// TI-83 Plus's.
std::string FullModelName(int model)
{
    switch (model) {
    case CALC_TI84P_USB: return "TI-84 Plus";
    case CALC_TI84PC_USB: return "TI-84 Plus C Silver Edition";
    case CALC_TI83PCE_USB: return "TI-83 Premium CE";
    case CALC_TI84PCE_USB: return "TI-84 Plus CE";
    case CALC_TI82A_USB: return "TI-82 Advanced";
    case CALC_TI84PT_USB: return "TI-84 Plus T";
    // Covers the models that SpeaksUsb() turns down. A model added there needs its own name here
    // too, or it is shown as a TI-83 Plus.
    default: return "TI-83 Plus";
    }
}

// The cable library's own words for one of its codes, up to its cause.
std::string LibraryText(int code)
{
    const LinkFunctions &link = LinkLibrary();
    char *text = nullptr;
    // Without a text the detail just stays empty; the constructor passes the code itself on beside
    // it.
    if (code == 0 || link.cable_error_get(code, &text) != 0 || !text)
        return {};
    // Copied before the library frees its own text.
    std::string message = text;
    link.cable_error_free(text);
    // "Msg: No cable found." followed by a line "Cause: not plugged in" becomes "No cable found":
    // the prefix goes, then everything from "Cause:" on, then the line break, turned into a space,
    // and the full stop.
    if (message.rfind("Msg: ", 0) == 0)
        message.erase(0, 5);
    if (const auto cause = message.find("Cause:"); cause != std::string::npos)
        message.erase(cause);
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

[[noreturn]] void BrokeLink(const std::string &what)
{
    LinkProblem problem = Problem(LinkFault::LinkBroke);
    problem.detail = what;
    throw LinkError(std::move(problem));
}

} // namespace

// The bytes of one session, read and written by this file alone, with the
// silence limit and the cancel kept on the clock on the wall.
class ProgramExchange::Wire {
public:
    // Ends with an open cable and a greeted calculator, or throws. The candidates are tried in
    // order and one that fails is closed before the next is opened, so one handle at most is held.
    // The silence limit is kept between 100 ms and 60 s: a request for 0 still waits 100 ms.
    Wire(const linkpipe::TransferRequest &request, SessionIo &io)
        : m_io(io), m_silence(std::chrono::milliseconds(std::clamp<uint32_t>(request.silenceMs, 100, 60000)))
    {
        // The first use of the libraries in the session, made apart so that their absence gets a
        // fault of its own and is not taken for a cable that fails.
        try {
            LinkLibrary();
        } catch (const std::runtime_error &error) {
            LinkProblem problem = Problem(LinkFault::LibrariesMissing);
            problem.detail = error.what();
            throw LinkError(std::move(problem));
        }
        const std::vector<CableCandidate> candidates = ProbedCandidates(request.candidates, request.probed);
        if (candidates.empty())
            throw LinkError(Problem(LinkFault::NoCable));
        // Why the last candidate failed: its cable did not open (the
        // libraries' code), or nothing answered on it.
        int openError = 0;
        std::optional<LinkProblem> unanswered;
        for (const CableCandidate &candidate : candidates) {
            // No handle is open at this point of the loop, so a cancel can leave without close().
            checkCancel();
            try {
                openError = open(candidate);
                if (openError == 0) {
                    unanswered = greet();
                    if (!unanswered)
                        return;
                }
            } catch (...) {
                // The destructor does not run for a constructor that throws.
                close();
                throw;
            }
            close();
        }
        // Reached without an answer only when no candidate got as far as the greeting. One cable
        // that opened and stayed silent is enough to report "no answer" instead, even if a later
        // one did not open.
        if (!unanswered) {
            LinkProblem problem = Problem(LinkFault::CableWontOpen, {}, openError);
            problem.detail = LibraryText(openError);
            throw LinkError(std::move(problem));
        }
        // Nothing at all came: the silence limit (in seconds), or why the
        // greeting could not go out.
        LinkProblem problem = Problem(LinkFault::NoAnswer);
        if (unanswered->fault == LinkFault::CalculatorSilent)
            problem.code = unanswered->code;
        else
            problem.detail = unanswered->detail;
        throw LinkError(std::move(problem));
    }
    ~Wire() { close(); }

    const linkpipe::CalculatorModel &calculator() const { return m_calculator; }

    CalculatorContents list()
    {
        CalculatorContents contents;
        contents.calculator = m_calculator.name;
        if (m_usb) {
            listUsb(contents);
        } else {
            listLinkProtocol(contents);
        }
        return contents;
    }

    // Expects a variable as list() gave it: its name, type and size are compared with the header
    // the calculator sends, and a difference ends the session.
    std::vector<uint8_t> receive(const CalculatorVariable &variable)
    {
        return m_usb ? receiveUsb(variable) : receiveLinkProtocol(variable);
    }

    // Puts the size word in front of the bytes, as both protocols carry a program's data with it:
    // 300 bytes become 0x2C 0x01 and the 300, 302 in all. The word and the link protocol's length
    // field have 16 bits, so the caller has to keep the program within 65533 bytes there. `last`
    // matters to the link protocol alone.
    void send(const std::string &name, const std::vector<uint8_t> &bytes, bool last)
    {
        std::vector<uint8_t> data(bytes.size() + 2);
        data[0] = uint8_t(bytes.size() & 0xff);
        data[1] = uint8_t(bytes.size() >> 8);
        std::copy(bytes.begin(), bytes.end(), data.begin() + 2);
        m_usb ? sendUsb(name, data) : sendLinkProtocol(name, data, last);
    }

private:
    // --- The cable.

    // Opens the candidate's cable: 0, or the libraries' code for why not.
    int open(const CableCandidate &candidate)
    {
        const LinkFunctions &link = LinkLibrary();
        const auto cableModel = CableModel(candidate.cable);
        const auto port = CablePort(candidate.port);
        if (cableModel == CABLE_TIE) {
            // An end of the virtual link alone reads zeros: the emulator's
            // end must be there first.
            CableHandle *probe = link.cable_new(cableModel, port);
            int present = 0;
            // A probe handle that could not be made counts as a failed probe.
            const int probed = probe ? link.cable_probe(probe, &present) : -1;
            if (probe)
                link.cable_del(probe);
            // Thrown, not returned as a code, so the constructor does not go on to the remaining
            // candidates.
            if (probed != 0 || !present)
                throw LinkError(Problem(LinkFault::NoEmulator));
        }
        m_cable = link.cable_new(cableModel, port);
        // There is no library code for a handle that was not made; any value but 0 sends the
        // constructor on to the next candidate.
        if (!m_cable)
            return -1;
        // Every read waits for bytes that are there already: the libraries'
        // own wait (processor time, in a busy loop) is never the one that
        // counts.
        link.cable_set_timeout(m_cable, 10);
        // The handle is deleted and cleared here because close() would also call cable_close,
        // which belongs to a cable that did open.
        if (const int code = link.cable_open(m_cable); code != 0) {
            link.cable_del(m_cable);
            m_cable = nullptr;
            return code;
        }
        m_usb = SpeaksUsb(candidate.calculator);
        m_calculator = {link.model_name(CalcModel(candidate.calculator)), FullModelName(candidate.calculator)};
        // Has to come before the greeting goes out, or the greeting's own answer could be read
        // away with the old bytes.
        dropStaleBytes();
        return 0;
    }

    // What an earlier exchange left unread (a calculator cut off in the
    // middle of an answer) would be taken for the start of this one: it is
    // read away first, for a moment at most.
    void dropStaleBytes()
    {
        const LinkFunctions &link = LinkLibrary();
        const auto until = Clock::now() + std::chrono::milliseconds(200);
        uint8_t byte = 0;
        CableStatus status = STATUS_NONE;
        // The clock bounds the loop, so a calculator that keeps sending cannot hold the session
        // here. A failed check or read just ends it: the greeting that follows meets the trouble
        // and reports it.
        while (Clock::now() < until && link.cable_check(m_cable, &status) == 0 && (status & STATUS_RX)
               && link.cable_recv(m_cable, &byte, 1) == 0)
            status = STATUS_NONE;
    }

    void close()
    {
        // The constructor calls this for a cable that did not open as well, so a null handle must
        // be accepted. Clearing the pointer below makes a second call do nothing.
        if (!m_cable)
            return;
        const LinkFunctions &link = LinkLibrary();
        link.cable_close(m_cable);
        link.cable_del(m_cable);
        m_cable = nullptr;
    }

    void checkCancel() const
    {
        // An empty callback means that nobody can cancel; calling it unchecked would throw.
        if (m_io.cancelled && m_io.cancelled())
            throw LinkError(Problem(LinkFault::Cancelled));
    }

    // Waits until a byte is there, on the wall clock.
    void awaitByte()
    {
        const LinkFunctions &link = LinkLibrary();
        int idle = 0;
        for (;;) {
            // The link is looked at before the cancel and the limit, so a byte that is already
            // there is still taken when the time has just run out.
            CableStatus status = STATUS_NONE;
            if (link.cable_check(m_cable, &status) != 0)
                BrokeLink("the cable cannot be read any more");
            if (status & STATUS_RX)
                return;
            checkCancel();
            // The silence counts from m_lastHeard, which each byte read and each write sets anew.
            // A long transfer therefore does not run into the limit while bytes keep coming. The
            // problem's code is in whole seconds, cut off: a limit of 2500 ms gives 2, one below a
            // second gives 0.
            if (Clock::now() - m_lastHeard > m_silence)
                throw LinkError(Problem(LinkFault::CalculatorSilent, {},
                                        int(std::chrono::duration_cast<std::chrono::seconds>(m_silence).count())));
            // The first 50 looks follow each other without a pause, the next 450 come 100
            // microseconds apart and later ones 1 ms apart. A quick answer is picked up at once,
            // and a long wait leaves the processor alone.
            if (++idle > 50)
                std::this_thread::sleep_for(std::chrono::microseconds(idle > 500 ? 1000 : 100));
        }
    }

    // Takes the bytes one at a time, so the cancel and the silence limit hold in the middle of a
    // packet too.
    void read(uint8_t *bytes, std::size_t count)
    {
        const LinkFunctions &link = LinkLibrary();
        for (std::size_t i = 0; i < count; ++i) {
            awaitByte();
            // Only the first byte after a write measures the calculator's answer time. Without the
            // reset, the later bytes of a long packet would count as slow answers and lengthen the
            // wait at the end of a send.
            if (m_asked) {
                m_slowestAnswer = std::max(m_slowestAnswer, Clock::now() - *m_asked);
                m_asked.reset();
            }
            if (link.cable_recv(m_cable, bytes + i, 1) != 0)
                BrokeLink("a byte cannot be read");
            m_lastHeard = Clock::now();
        }
        // A read of 0 bytes, as for a raw packet without data, reports nothing, since nothing
        // came.
        if (count && m_io.heard)
            m_io.heard();
    }

    void write(const std::vector<uint8_t> &bytes)
    {
        checkCancel();
        // The library gets a copy, so the caller's bytes stay as they are whatever it does with
        // the buffer.
        std::vector<uint8_t> copy = bytes;
        if (LinkLibrary().cable_send(m_cable, copy.data(), uint32_t(copy.size())) != 0)
            BrokeLink("the bytes cannot be written");
        m_lastHeard = Clock::now(); // the calculator's silence counts from what it was asked
        m_asked = m_lastHeard;
    }

    // Greets the calculator; when nothing answers at all, why.
    std::optional<LinkProblem> greet()
    {
        try {
            if (m_usb) {
                greetUsb();
            } else {
                sendSimple(DBUS_CMD_RDY);
                expectAck();
            }
            return std::nullopt;
        } catch (const LinkError &error) {
            // Once a whole packet header has come, a calculator is there, and what went wrong with
            // it is the true cause; trying another cable would hide it. The flag needs no reset
            // between candidates, because a failed greeting that heard something does not get to
            // the next one.
            if (error.fault() == LinkFault::Cancelled || m_heardAnything)
                throw;
            return error.problem();
        }
    }

    // --- The TI-83 Plus link protocol.

    struct LinkPacket {
        uint8_t cmd = 0;
        std::vector<uint8_t> data;
    };

    // The length is 0 and no checksum follows, as that belongs to data.
    void sendSimple(uint8_t cmd) { write({ComputerToCalculator, cmd, 0, 0}); }

    void sendData(uint8_t cmd, const std::vector<uint8_t> &data)
    {
        std::vector<uint8_t> bytes{ComputerToCalculator, cmd, uint8_t(data.size() & 0xff), uint8_t(data.size() >> 8)};
        bytes.insert(bytes.end(), data.begin(), data.end());
        // The sum covers the data and not the header: 0x80 and 0x90 add up to 0x110, sent as 0x10
        // 0x01. Its upper bits are dropped, as receivePacket() drops them when it compares.
        unsigned sum = 0;
        for (const uint8_t byte : data)
            sum += byte;
        bytes.push_back(uint8_t(sum & 0xff));
        bytes.push_back(uint8_t((sum >> 8) & 0xff));
        write(bytes);
    }

    // One packet; its data at most `maxData` bytes.
    LinkPacket receivePacket(std::size_t maxData, std::size_t *progressTotal = nullptr)
    {
        uint8_t header[4];
        read(header, 4);
        // Set after all four bytes, so a stray byte followed by silence still counts as no answer
        // in greet().
        m_heardAnything = true;
        LinkPacket packet;
        packet.cmd = header[1];
        const std::size_t length = header[2] | header[3] << 8;
        if (header[0] != DBUS_MID_TI83p_PC && header[0] != DBUS_MID_TI73_PC)
            Broken(PacketFault::Unexpected, "a packet from another machine");
        if (!CarriesData(packet.cmd))
            return packet;
        // Checked before the buffer grows and before any data is read: a length of up to 65535
        // where a short packet belongs costs neither memory nor waiting.
        if (length > maxData)
            Broken(PacketFault::Oversized, "a packet of " + std::to_string(length) + " bytes where at most " + std::to_string(maxData)
                   + " belong");
        packet.data.resize(length);
        // A program's data comes in pieces, for the progress.
        for (std::size_t at = 0; at < length;) {
            const std::size_t piece = std::min<std::size_t>(256, length - at);
            read(packet.data.data() + at, piece);
            at += piece;
            if (progressTotal && m_io.progress)
                m_io.progress(at, *progressTotal);
        }
        uint8_t checksum[2];
        read(checksum, 2);
        unsigned sum = 0;
        for (const uint8_t byte : packet.data)
            sum += byte;
        // Both sides keep 16 bits of the sum. 300 bytes of 0xFF add up to 76500, or 0x12AD4, so
        // the checksum comes as 0xD4 0x2A.
        if ((sum & 0xffff) != unsigned(checksum[0] | checksum[1] << 8))
            Broken(PacketFault::BadChecksum, "a wrong checksum");
        return packet;
    }

    void expectAck()
    {
        // With a limit of 0, a packet that brings data in place of the acknowledgement is refused
        // as oversized before its data is read.
        const LinkPacket packet = receivePacket(0);
        if (packet.cmd != DBUS_CMD_ACK)
            Misplaced(packet.cmd, "where an acknowledgement belongs");
    }

    static CalculatorVariable HeaderOf(const std::vector<uint8_t> &data)
    {
        // size (2, low byte first), type, name (8, zero-filled), version, flag
        if (data.size() < LinkHeaderMin || data.size() > LinkHeaderMax)
            Broken(PacketFault::Malformed, "a variable header of " + std::to_string(data.size()) + " bytes");
        CalculatorVariable variable;
        variable.size = data[0] | data[1] << 8;
        variable.type = data[2];
        const auto name = reinterpret_cast<const char *>(data.data() + 3);
        // A short name ends at its first zero. A name of eight characters has none, and the search
        // then stops at the field's end.
        variable.name.assign(name, std::find(name, name + 8, '\0'));
        // The flag is the last of 13 bytes, so a shorter header leaves the variable as not
        // archived.
        variable.archived = data.size() == LinkHeaderMax && (data[12] & 0x80);
        return variable;
    }

    // Builds the 13 bytes that HeaderOf() takes apart. The size is left at 0, which a request does
    // not need and sendLinkProtocol() fills in. A name longer than 8 characters is cut.
    static std::vector<uint8_t> RequestOf(const CalculatorVariable &variable)
    {
        std::vector<uint8_t> data{0, 0, variable.type};
        for (std::size_t i = 0; i < 8; ++i)
            data.push_back(i < variable.name.size() ? uint8_t(variable.name[i]) : 0);
        data.push_back(0);                               // version
        data.push_back(variable.archived ? 0x80 : 0x00); // where it is kept
        return data;
    }

    // The calculator acknowledges the request, sends its free memory and then one header per
    // variable until the end of transmission. It waits for an acknowledgement after each of these,
    // so leaving one out would stall the listing. Of the two free sizes, only the RAM's is set
    // here.
    void listLinkProtocol(CalculatorContents &contents)
    {
        CalculatorVariable directory;
        directory.type = DirectoryType;
        sendData(DBUS_CMD_REQ, RequestOf(directory));
        expectAck();
        const LinkPacket memory = receivePacket(16);
        if (memory.cmd != DBUS_CMD_XDP || memory.data.size() < 2)
            Broken(PacketFault::Unexpected, "no free memory at the head of the listing");
        contents.freeRam = memory.data[0] | memory.data[1] << 8;
        sendSimple(DBUS_CMD_ACK);
        for (;;) {
            const LinkPacket entry = receivePacket(LinkHeaderMax);
            if (entry.cmd == DBUS_CMD_EOT) {
                sendSimple(DBUS_CMD_ACK);
                return;
            }
            if (entry.cmd != DBUS_CMD_VAR)
                Misplaced(entry.cmd, "in the listing");
            // Tested before the entry is added, so a calculator that lists without end cannot make
            // the list grow past the limit.
            if (contents.variables.size() == MaxListedVariables)
                Broken(PacketFault::TooManyEntries, "more than " + std::to_string(MaxListedVariables) + " variables in the listing");
            contents.variables.push_back(HeaderOf(entry.data));
            sendSimple(DBUS_CMD_ACK);
        }
    }

    std::vector<uint8_t> receiveLinkProtocol(const CalculatorVariable &wanted)
    {
        sendData(DBUS_CMD_REQ, RequestOf(wanted));
        expectAck();
        const LinkPacket answer = receivePacket(LinkHeaderMax);
        // A calculator that has no such variable skips the request or ends
        // the exchange.
        if (answer.cmd == DBUS_CMD_SKP || answer.cmd == DBUS_CMD_EOT)
            throw LinkError(Problem(LinkFault::NoSuchProgram, wanted.shownName()));
        if (answer.cmd != DBUS_CMD_VAR)
            Misplaced(answer.cmd, "where the variable header belongs");
        const CalculatorVariable header = HeaderOf(answer.data);
        // Comes before the clear-to-send, so a wrong variable is turned down before its data
        // starts.
        checkHeader(wanted, header);
        sendSimple(DBUS_CMD_ACK);
        // The calculator holds the data back until this. It acknowledges the clear-to-send first,
        // and then the data follows as a packet of its own.
        sendSimple(DBUS_CMD_CTS);
        expectAck();
        std::size_t total = header.size;
        // The announced size is the limit, so a longer packet fails before its data is read; a
        // shorter one is left to checkData().
        const LinkPacket data = receivePacket(header.size, &total);
        if (data.cmd != DBUS_CMD_XDP)
            Misplaced(data.cmd, "where the data belongs");
        // The packet arrived whole, with a right checksum, so the exchange is completed for the
        // calculator even if checkData() then refuses what it says.
        sendSimple(DBUS_CMD_ACK);
        checkData(header, data.data);
        return data.data;
    }

    // Sends in pieces, for the progress.
    void writeWithProgress(const std::vector<uint8_t> &bytes, std::size_t dataStart, std::size_t total)
    {
        // Each piece passes through write(), so a cancel is noticed every 512 bytes and the
        // silence is counted from the last piece.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t piece = std::min<std::size_t>(512, bytes.size() - at);
            write(std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + piece)));
            at += piece;
            // The four header bytes and the checksum are kept out of the count. For 1000 bytes of
            // data the packet has 1006: after the first piece 512 - 4 = 508 are reported, after
            // the second 1002, held down to 1000.
            if (m_io.progress)
                m_io.progress(std::min(total, at > dataStart ? at - dataStart : 0), total);
        }
    }

    [[noreturn]] static void Refused(LinkFault fault, const std::string &name, int code = 0)
    {
        throw LinkError(Problem(fault, name, code));
    }

    // Announces the program with a request to send, waits for the acknowledgement and then for the
    // calculator's decision: a clear-to-send, or a refusal with its reason. Only after the
    // clear-to-send does the data go out, and the end of transmission follows once that data is
    // acknowledged.
    void sendLinkProtocol(const std::string &name, const std::vector<uint8_t> &data, bool last)
    {
        CalculatorVariable variable{name, 0x06, uint32_t(data.size()), false};
        std::vector<uint8_t> header = RequestOf(variable);
        // RequestOf() left the size at 0, but an announcement needs it: 302 bytes are written as
        // 0x2E 0x01.
        header[0] = uint8_t(data.size() & 0xff);
        header[1] = uint8_t(data.size() >> 8);
        sendData(DBUS_CMD_RTS, header);
        expectAck();
        const LinkPacket answer = receivePacket(16);
        if (answer.cmd == DBUS_CMD_SKP) {
            // The refusal is acknowledged before the error is thrown, so the calculator is not
            // left waiting for it.
            sendSimple(DBUS_CMD_ACK);
            // A refusal without a reason byte becomes -1, which no byte can equal, and so ends as
            // a refusal code of its own.
            const int code = answer.data.empty() ? -1 : answer.data[0];
            if (code == DBUS_REJ_MEMORY)
                Refused(LinkFault::MemoryFull, name);
            if (code == DBUS_REJ_SKIP)
                Refused(LinkFault::WillNotReplace, name);
            if (code == DBUS_REJ_EXIT)
                Refused(LinkFault::StoppedOnCalculator, name);
            Refused(LinkFault::RefusalCode, name, code);
        }
        if (answer.cmd != DBUS_CMD_CTS)
            Misplaced(answer.cmd, "where a clear to send belongs");
        sendSimple(DBUS_CMD_ACK);
        // Put together here and not by sendData(), which writes in one go and could report no
        // progress.
        std::vector<uint8_t> packet{ComputerToCalculator, DBUS_CMD_XDP, uint8_t(data.size() & 0xff),
                                    uint8_t(data.size() >> 8)};
        packet.insert(packet.end(), data.begin(), data.end());
        unsigned sum = 0;
        for (const uint8_t byte : data)
            sum += byte;
        packet.push_back(uint8_t(sum & 0xff));
        packet.push_back(uint8_t((sum >> 8) & 0xff));
        writeWithProgress(packet, 4, data.size());
        expectAck();
        sendSimple(DBUS_CMD_EOT);
        awaitEndAcknowledge(last);
    }

    // The program is stored once its data is acknowledged; calculators
    // acknowledge the end of transmission too, but whether every model and
    // emulator does is not known, so its absence is no failure. It is waited
    // for a short time on the clock, a few times the slowest answer the
    // calculator gave in the session, looking at the link now and then. What
    // comes is read and checked as any answer (and is read before the next
    // program goes). After the last program, anything after it is looked for
    // as long: nothing of the exchange answers it (before another program,
    // the next exchange's answers tell it apart).
    void awaitEndAcknowledge(bool last)
    {
        // A slowest answer of 10 ms gives a wait of 30 ms; one of 50 ms would give 150 and is held
        // to 100; below 1 ms the lower bound of 2 ms can take over.
        const auto patience = std::clamp<Clock::duration>(EndAcknowledgeAnswerTimes * m_slowestAnswer,
                                                          EndAcknowledgeShortest, EndAcknowledgeLongest);
        if (!bytesWithin(patience))
            return;
        expectAck();
        if (last && bytesWithin(patience))
            Misplaced(receivePacket(0).cmd, "after the end of transmission was acknowledged");
    }

    // Whether bytes arrive within `patience`, on the clock.
    bool bytesWithin(Clock::duration patience)
    {
        // Unlike awaitByte(), this takes time running out, or a link that cannot be checked, for a
        // plain "no" and throws for neither. It reads nothing: what has arrived is left for the
        // next packet. The link is looked at before the clock, so it is checked at least once
        // however short the patience.
        const auto until = Clock::now() + patience;
        const LinkFunctions &link = LinkLibrary();
        for (;;) {
            CableStatus status = STATUS_NONE;
            if (link.cable_check(m_cable, &status) != 0)
                return false;
            if (status & STATUS_RX)
                return true;
            checkCancel();
            if (Clock::now() >= until)
                return false;
            std::this_thread::sleep_for(EndAcknowledgeLook);
        }
    }

    // --- The TI-84 Plus's USB protocol.

    struct RawPacket {
        uint8_t type = 0;
        std::vector<uint8_t> data;
    };

    // Pushes the high byte first, the reverse of the link protocol's order: 300 becomes 00 00 01
    // 2C.
    static void Push32(std::vector<uint8_t> &bytes, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(value >> shift));
    }
    static uint32_t Read32(const uint8_t *bytes)
    {
        return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    }

    void sendRaw(uint8_t type, const std::vector<uint8_t> &data)
    {
        std::vector<uint8_t> bytes;
        // The size counts the data alone, without the type byte after it.
        Push32(bytes, uint32_t(data.size()));
        bytes.push_back(type);
        bytes.insert(bytes.end(), data.begin(), data.end());
        write(bytes);
    }

    RawPacket receiveRaw()
    {
        uint8_t header[5];
        read(header, 5);
        m_heardAnything = true;
        RawPacket packet;
        const uint32_t size = Read32(header);
        packet.type = header[4];
        // Pieces of virtual packets may fill the agreed raw size. The other types bring at most 4
        // bytes, a packet size; an acknowledgement has 2.
        const uint32_t limit = packet.type == DUSB_RPKT_VIRT_DATA || packet.type == DUSB_RPKT_VIRT_DATA_LAST ? m_rawMax : 4;
        if (packet.type < DUSB_RPKT_BUF_SIZE_REQ || packet.type > DUSB_RPKT_VIRT_DATA_ACK)
            Broken(PacketFault::Unexpected, "a raw packet of type " + std::to_string(packet.type));
        // The limit holds before the buffer grows, as the size field could announce up to 4 GiB.
        if (size > limit)
            Broken(PacketFault::Oversized, "a raw packet of " + std::to_string(size) + " bytes where at most " + std::to_string(limit)
                   + " belong");
        packet.data.resize(size);
        read(packet.data.data(), size);
        return packet;
    }

    // The acknowledgement of a raw packet (the calculator may ask for a new
    // raw size first).
    void expectRawAck()
    {
        // One request for a new size is answered, and the acknowledgement must follow it; a second
        // request in a row fails the check at the end.
        RawPacket packet = receiveRaw();
        if (packet.type == DUSB_RPKT_BUF_SIZE_REQ) {
            if (packet.data.size() != 4)
                Broken(PacketFault::Malformed, "a packet size request of " + std::to_string(packet.data.size()) + " bytes");
            const uint32_t asked = Read32(packet.data.data());
            if (asked < RawMin || asked > RawMax)
                Broken(asked < RawMin ? PacketFault::BufferSizeTooSmall : PacketFault::BufferSizeTooLarge, "a packet size of " + std::to_string(asked) + " bytes");
            std::vector<uint8_t> size;
            Push32(size, asked);
            sendRaw(DUSB_RPKT_BUF_SIZE_ALLOC, size);
            // sendVirtual() looks at m_rawMax for each piece, so the rest of a packet that is half
            // sent already keeps to the new size.
            m_rawMax = asked;
            packet = receiveRaw();
        }
        if (packet.type != DUSB_RPKT_VIRT_DATA_ACK || packet.data.size() != 2)
            Broken(PacketFault::Unexpected, "a raw packet of type " + std::to_string(packet.type) + " where an acknowledgement belongs");
    }

    // A virtual packet in raw pieces, each acknowledged; with `progress`,
    // its data's bytes are counted as they go out.
    void sendVirtual(uint16_t type, const std::vector<uint8_t> &data, bool progress = false)
    {
        constexpr std::size_t header = 6;
        std::vector<uint8_t> all;
        Push32(all, uint32_t(data.size()));
        all.push_back(uint8_t(type >> 8));
        all.push_back(uint8_t(type & 0xff));
        all.insert(all.end(), data.begin(), data.end());
        for (std::size_t at = 0; at < all.size();) {
            // With a raw size of 250 and 300 bytes of data there are 306 to send, in pieces of 250
            // and 56, and the progress goes to 244 and then 300. A packet without data still has
            // its six header bytes, so the loop runs once and sends them as the last piece; the
            // end of transmission goes out that way.
            const std::size_t piece = std::min<std::size_t>(m_rawMax, all.size() - at);
            const bool last = at + piece == all.size();
            sendRaw(last ? DUSB_RPKT_VIRT_DATA_LAST : DUSB_RPKT_VIRT_DATA,
                    std::vector<uint8_t>(all.begin() + long(at), all.begin() + long(at + piece)));
            at += piece;
            if (progress && m_io.progress)
                m_io.progress(std::min(data.size(), at > header ? at - header : 0), data.size());
            expectRawAck();
        }
    }

    struct VirtualPacket {
        uint16_t type = 0;
        std::vector<uint8_t> data;
    };

    // One virtual packet of at most `maxSize` bytes, each raw piece
    // acknowledged; the calculator's "wait" answers are waited through.
    VirtualPacket receiveVirtual(uint32_t maxSize, std::size_t *progressTotal = nullptr)
    {
        for (int delays = 0;; ++delays) {
            VirtualPacket packet = receiveOneVirtual(maxSize, progressTotal);
            if (packet.type != DUSB_VPKT_DELAY_ACK)
                return packet;
            // `delays` counts the waits already granted, so 20 of them pass and the 21st throws.
            if (delays == DelaysMax)
                Broken(PacketFault::Unexpected, "more than " + std::to_string(DelaysMax) + " requests to wait");
        }
    }

    VirtualPacket receiveOneVirtual(uint32_t maxSize, std::size_t *progressTotal)
    {
        RawPacket raw = receiveRaw();
        if (raw.type != DUSB_RPKT_VIRT_DATA && raw.type != DUSB_RPKT_VIRT_DATA_LAST)
            Broken(PacketFault::Unexpected, "a raw packet of type " + std::to_string(raw.type) + " where data belongs");
        if (raw.data.size() < 6)
            Broken(PacketFault::CutShort, "a virtual packet of " + std::to_string(raw.data.size()) + " bytes");
        VirtualPacket packet;
        const uint32_t size = Read32(raw.data.data());
        packet.type = uint16_t(raw.data[4] << 8 | raw.data[5]);
        // A request to wait may come in place of any packet, so it has a limit of its own and does
        // not depend on what the caller expects.
        const uint32_t limit = packet.type == DUSB_VPKT_DELAY_ACK ? 4 : maxSize;
        if (packet.type == DUSB_VPKT_ERROR && size < 2)
            Broken(PacketFault::ShortError, "an error packet of " + std::to_string(size) + " bytes");
        if (packet.type == DUSB_VPKT_DELAY_ACK && size < 4)
            Broken(PacketFault::ShortDelay, "a delay packet of " + std::to_string(size) + " bytes");
        if (size > limit)
            Broken(PacketFault::Oversized, "a virtual packet of " + std::to_string(size) + " bytes where at most " + std::to_string(limit)
                   + " belong");
        // The size has passed its limit by now; reserving earlier would let the calculator choose
        // how much memory is taken.
        packet.data.reserve(size);
        // The first piece's six header bytes are dropped; later pieces are data from their first
        // byte.
        packet.data.insert(packet.data.end(), raw.data.begin() + 6, raw.data.end());
        for (;;) {
            // Stands before the acknowledgement, so a piece that goes past the announced size is
            // not acknowledged.
            if (packet.data.size() > size)
                Broken(PacketFault::BeyondAnnounced, "a virtual packet longer than the " + std::to_string(size) + " bytes it announced");
            sendRaw(DUSB_RPKT_VIRT_DATA_ACK, {0xE0, 0x00});
            if (progressTotal && m_io.progress)
                m_io.progress(packet.data.size(), *progressTotal);
            if (raw.type == DUSB_RPKT_VIRT_DATA_LAST)
                break;
            // Everything announced is here, yet this piece was not marked as the last. It fails at
            // once, without waiting for a further piece that could add nothing valid.
            if (packet.data.size() == size)
                Broken(PacketFault::BeyondAnnounced, "a virtual packet that goes on after its " + std::to_string(size) + " bytes");
            raw = receiveRaw();
            if (raw.type != DUSB_RPKT_VIRT_DATA && raw.type != DUSB_RPKT_VIRT_DATA_LAST)
                Broken(PacketFault::Unexpected, "a raw packet of type " + std::to_string(raw.type) + " inside a virtual packet");
            packet.data.insert(packet.data.end(), raw.data.begin(), raw.data.end());
        }
        // The last piece can also come too early, which the checks in the loop do not see.
        if (packet.data.size() != size)
            Broken(PacketFault::CutShort, "a virtual packet of " + std::to_string(packet.data.size()) + " bytes where it announced "
                   + std::to_string(size));
        return packet;
    }

    void greetUsb()
    {
        std::vector<uint8_t> size;
        // The request names 1024, but the answer has to lie between 7 and 1023 to be taken.
        Push32(size, RawMax + 1);
        sendRaw(DUSB_RPKT_BUF_SIZE_REQ, size);
        const RawPacket alloc = receiveRaw();
        if (alloc.type != DUSB_RPKT_BUF_SIZE_ALLOC || alloc.data.size() != 4)
            Broken(PacketFault::Unexpected, "no packet size in answer");
        const uint32_t agreed = Read32(alloc.data.data());
        if (agreed < RawMin || agreed > RawMax)
            Broken(agreed < RawMin ? PacketFault::BufferSizeTooSmall : PacketFault::BufferSizeTooLarge, "a packet size of " + std::to_string(agreed) + " bytes");
        // Has to be set before sendVirtual(), which cuts its pieces to this size, and before the
        // answer, which receiveRaw() measures by it.
        m_rawMax = agreed;
        // The normal mode, as the libraries set it.
        sendVirtual(DUSB_VPKT_PING, {0, 3, 0, 1, 0, 0, 0, 0, 0x07, 0xd0});
        const VirtualPacket answer = receiveVirtual(VirtualHeaderMax);
        if (answer.type != DUSB_VPKT_MODE_SET)
            Broken(PacketFault::Unexpected, "no answer to the mode set");
    }

    // The code stands high byte first: 00 0C gives 0x000c, which expectDataAck() reports as full
    // memory.
    static uint32_t ErrorCode(const VirtualPacket &packet)
    {
        return packet.data.size() >= 2 ? uint32_t(packet.data[0] << 8 | packet.data[1]) : 0;
    }

    // A variable header: folder (length, name, 0), name (length, name, 0),
    // then attributes (count (2); each id (2), unknown flag, size (2), value).
    static CalculatorVariable UsbHeaderOf(const std::vector<uint8_t> &data, uint32_t *announced = nullptr)
    {
        std::size_t j = 0;
        // Has to be called before each read at j: it is what keeps the lengths given in the packet
        // from leading past its end.
        auto need = [&](std::size_t count) {
            if (j + count > data.size())
                Broken(PacketFault::Malformed, "a variable header cut short");
        };
        need(1);
        const std::size_t folder = data[j++];
        // The folder is stepped over with the zero after it, which its length does not count. A
        // length of 0 has no such zero, and the same goes for the name.
        if (folder) {
            need(folder + 1);
            j += folder + 1;
        }
        need(1);
        const std::size_t nameLength = data[j++];
        if (nameLength > 8)
            Broken(PacketFault::Malformed, "a name of " + std::to_string(nameLength) + " bytes");
        CalculatorVariable variable;
        if (nameLength) {
            need(nameLength + 1);
            variable.name.assign(reinterpret_cast<const char *>(data.data() + j), nameLength);
            if (data[j + nameLength] != 0)
                Broken(PacketFault::Malformed, "a name without its end");
            j += nameLength + 1;
        }
        need(2);
        const unsigned count = data[j] << 8 | data[j + 1];
        j += 2;
        bool sized = false, typed = false;
        for (unsigned i = 0; i < count; ++i) {
            need(3);
            const unsigned id = data[j] << 8 | data[j + 1];
            const bool unknown = data[j + 2] != 0;
            j += 3;
            // An attribute marked as unknown has no size and no value after it; reading them would
            // take the next attribute's bytes instead.
            if (unknown)
                continue;
            need(2);
            const std::size_t size = data[j] << 8 | data[j + 1];
            j += 2;
            need(size);
            const uint8_t *value = data.data() + j;
            // An attribute with another id, or one of an unexpected length, is stepped over by its
            // size, so the calculator may send more than was asked for.
            if (id == DUSB_AID_VAR_SIZE && size == 4) {
                variable.size = Read32(value);
                sized = true;
            } else if (id == DUSB_AID_VAR_TYPE && size == 4) {
                // The type is the last of four bytes: F0 07 00 06 gives 0x06, the way sendUsb()
                // writes it.
                variable.type = value[3];
                typed = true;
            } else if (id == DUSB_AID_ARCHIVED && size == 1) {
                variable.archived = value[0] != 0;
            }
            j += size;
        }
        // Later checks compare the size and the type, so both must have come. The archived
        // attribute may be missing.
        if (!sized || !typed)
            Broken(PacketFault::Malformed, "a variable header without its size or type");
        if (announced)
            *announced = variable.size;
        return variable;
    }

    void listUsb(CalculatorContents &contents)
    {
        static const uint16_t ids[] = {DUSB_AID_VAR_SIZE, DUSB_AID_VAR_TYPE, DUSB_AID_ARCHIVED};
        std::vector<uint8_t> request;
        // The listing's count of attributes takes four bytes, where the requests for a variable
        // and for parameters use two.
        Push32(request, 3);
        for (const uint16_t id : ids) {
            request.push_back(uint8_t(id >> 8));
            request.push_back(uint8_t(id & 0xff));
        }
        request.insert(request.end(), {0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01});
        sendVirtual(DUSB_VPKT_DIR_REQ, request);
        for (;;) {
            // Entries need no answer here, since receiveVirtual() has acknowledged each raw piece
            // of them.
            const VirtualPacket entry = receiveVirtual(VirtualHeaderMax);
            if (entry.type == DUSB_VPKT_EOT)
                break;
            if (entry.type == DUSB_VPKT_ERROR)
                Broken(PacketFault::Unexpected, "error code " + std::to_string(ErrorCode(entry)) + " in the listing");
            if (entry.type != DUSB_VPKT_VAR_HDR)
                Broken(PacketFault::Unexpected, "a packet of type " + std::to_string(entry.type) + " in the listing");
            if (contents.variables.size() == MaxListedVariables)
                Broken(PacketFault::TooManyEntries, "more than " + std::to_string(MaxListedVariables) + " variables in the listing");
            contents.variables.push_back(UsbHeaderOf(entry.data));
        }
        // The free memory, asked for apart.
        std::vector<uint8_t> parameters{0, 2, uint8_t(DUSB_PID_FREE_RAM >> 8), uint8_t(DUSB_PID_FREE_RAM & 0xff),
                                        uint8_t(DUSB_PID_FREE_FLASH >> 8), uint8_t(DUSB_PID_FREE_FLASH & 0xff)};
        sendVirtual(DUSB_VPKT_PARM_REQ, parameters);
        const VirtualPacket answer = receiveVirtual(VirtualHeaderMax);
        if (answer.type != DUSB_VPKT_PARM_DATA)
            Broken(PacketFault::Unexpected, "no free memory in answer");
        const std::vector<uint8_t> &d = answer.data;
        std::size_t j = 2;
        const unsigned count = d.size() >= 2 ? unsigned(d[0] << 8 | d[1]) : 0;
        // A count larger than the entries that follow simply ends the loop at the end of the data,
        // but an entry whose value has begun must be whole.
        for (unsigned i = 0; i < count && j + 3 <= d.size(); ++i) {
            const unsigned id = d[j] << 8 | d[j + 1];
            const bool unknown = d[j + 2] != 0;
            j += 3;
            if (unknown)
                continue;
            if (j + 2 > d.size())
                Broken(PacketFault::Malformed, "a free memory answer cut short");
            const std::size_t size = d[j] << 8 | d[j + 1];
            j += 2;
            if (j + size > d.size())
                Broken(PacketFault::Malformed, "a free memory answer cut short");
            // The value has eight bytes, high byte first, of which the lower four are kept: 00 00
            // 00 00 00 00 5E 0C gives 24076. Values of another length are passed over.
            if (size == 8) {
                const uint32_t value = Read32(d.data() + j + 4);
                (id == DUSB_PID_FREE_RAM ? contents.freeRam : contents.freeArchive) = value;
            }
            j += size;
        }
    }

    std::vector<uint8_t> receiveUsb(const CalculatorVariable &wanted)
    {
        // folder (none), name, 0, "silent", 4 bytes, the attributes asked
        // for, the attributes given (the type), 00 00
        std::vector<uint8_t> request{0, uint8_t(wanted.name.size())};
        request.insert(request.end(), wanted.name.begin(), wanted.name.end());
        request.insert(request.end(), {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
        static const uint16_t ids[] = {DUSB_AID_ARCHIVED, DUSB_AID_VAR_VERSION, DUSB_AID_VAR_SIZE, DUSB_AID_VAR_TYPE};
        request.insert(request.end(), {0x00, 0x04});
        for (const uint16_t id : ids) {
            request.push_back(uint8_t(id >> 8));
            request.push_back(uint8_t(id & 0xff));
        }
        request.insert(request.end(), {0x00, 0x01, uint8_t(DUSB_AID_VAR_TYPE2 >> 8), uint8_t(DUSB_AID_VAR_TYPE2 & 0xff),
                                       0x00, 0x04, 0xF0, 0x07, 0x00, wanted.type, 0x00, 0x00});
        sendVirtual(DUSB_VPKT_VAR_REQ, request);
        const VirtualPacket answer = receiveVirtual(VirtualHeaderMax);
        // An error in answer to the request is read as a missing program. Later, in place of the
        // data, it breaks the exchange instead.
        if (answer.type == DUSB_VPKT_ERROR || answer.type == DUSB_VPKT_EOT)
            throw LinkError(Problem(LinkFault::NoSuchProgram, wanted.shownName()));
        if (answer.type != DUSB_VPKT_VAR_HDR)
            Broken(PacketFault::Unexpected, "a packet of type " + std::to_string(answer.type) + " where the variable header belongs");
        uint32_t announced = 0;
        const CalculatorVariable header = UsbHeaderOf(answer.data, &announced);
        checkHeader(wanted, header);
        std::size_t total = announced;
        // checkHeader() has tied the announced size to the listing, but that came from the
        // calculator too, so the fixed maximum bounds the memory taken.
        const VirtualPacket data = receiveVirtual(std::min<uint32_t>(announced, VirtualDataMax), &total);
        if (data.type == DUSB_VPKT_ERROR)
            Broken(PacketFault::Unexpected, "error code " + std::to_string(ErrorCode(data)) + " in place of the data");
        if (data.type != DUSB_VPKT_VAR_CNTS)
            Broken(PacketFault::Unexpected, "a packet of type " + std::to_string(data.type) + " where the data belongs");
        checkData(header, data.data);
        return data.data;
    }

    void sendUsb(const std::string &name, const std::vector<uint8_t> &data)
    {
        // folder (none), name, 0, size (4), "silent", attributes: type,
        // archived (no), version
        std::vector<uint8_t> request{0, uint8_t(name.size())};
        request.insert(request.end(), name.begin(), name.end());
        request.push_back(0);
        Push32(request, uint32_t(data.size()));
        request.push_back(0x01);
        // Three attributes follow, each as its id, the size of its value and the value; the count
        // has to change with them.
        request.insert(request.end(), {0x00, 0x03});
        request.insert(request.end(), {uint8_t(DUSB_AID_VAR_TYPE >> 8), uint8_t(DUSB_AID_VAR_TYPE & 0xff), 0x00, 0x04,
                                       0xF0, 0x07, 0x00, 0x06});
        request.insert(request.end(), {uint8_t(DUSB_AID_ARCHIVED >> 8), uint8_t(DUSB_AID_ARCHIVED & 0xff), 0x00, 0x01, 0x00});
        request.insert(request.end(), {uint8_t(DUSB_AID_VAR_VERSION >> 8), uint8_t(DUSB_AID_VAR_VERSION & 0xff), 0x00,
                                       0x04, 0x00, 0x00, 0x00, 0x00});
        sendVirtual(DUSB_VPKT_RTS, request);
        // This answer is the leave to send. A calculator that is out of memory or will not replace
        // the program can say so here, before any of the data goes out.
        expectDataAck(name);
        sendVirtual(DUSB_VPKT_VAR_CNTS, data, true);
        // The same kind of answer now confirms the data, and an error here is reported as a
        // refusal too.
        expectDataAck(name);
        // Its raw acknowledgement is awaited inside sendVirtual(), and no virtual packet is
        // expected after it, so there is no counterpart to awaitEndAcknowledge().
        sendVirtual(DUSB_VPKT_EOT, {});
    }

    void expectDataAck(const std::string &name)
    {
        const VirtualPacket answer = receiveVirtual(VirtualHeaderMax);
        if (answer.type == DUSB_VPKT_ERROR) {
            const uint32_t code = ErrorCode(answer);
            if (code == 0x000c)
                Refused(LinkFault::MemoryFull, name);
            if (code == 0x0012)
                Refused(LinkFault::WillNotReplace, name);
            Refused(LinkFault::RefusalError, name, int(code));
        }
        if (answer.type != DUSB_VPKT_DATA_ACK)
            Broken(PacketFault::Unexpected, "a packet of type " + std::to_string(answer.type) + " where a clear to send belongs");
    }

    // --- What both protocols check.

    static void checkHeader(const CalculatorVariable &wanted, const CalculatorVariable &header)
    {
        // Keeps the data of one variable from being handed on under another's place in the
        // listing. The size is compared as well, since a variable that changed after the listing
        // would no longer match what the editor was told.
        if (header.name != wanted.name)
            Broken(PacketFault::OtherVariable, "variable " + header.shownName() + " in place of " + wanted.shownName());
        if (header.type != wanted.type)
            Broken(PacketFault::OtherVariable, "a variable of type " + std::to_string(header.type) + " in place of "
                   + std::to_string(wanted.type));
        if (header.size != wanted.size)
            Broken(PacketFault::SizeMismatch, std::to_string(header.size) + " bytes announced for " + wanted.shownName() + ", which the listing gave as "
                   + std::to_string(wanted.size));
    }

    static void checkData(const CalculatorVariable &header, const std::vector<uint8_t> &data)
    {
        // The received bytes must fill the announced size. For a program of 302 bytes the first
        // two must then be 0x2C 0x01, as 300 + 2 = 302.
        if (data.size() != header.size)
            Broken(PacketFault::SizeMismatch, std::to_string(data.size()) + " bytes received where " + std::to_string(header.size) + " were announced");
        // A program's data starts with its size word, which counts the rest.
        if (header.isProgram() && (data.size() < 2 || std::size_t(data[0] | data[1] << 8) + 2 != data.size()))
            Broken(PacketFault::SizeMismatch, "a program whose size word does not count its bytes");
    }

    // Held by reference, so the caller's object has to outlive the exchange.
    SessionIo &m_io;
    std::chrono::milliseconds m_silence;
    // Owned: open() makes it and close() releases it. It is null while no cable is open.
    CableHandle *m_cable = nullptr;
    bool m_usb = false;
    bool m_heardAnything = false;
    // Serves as the raw size until the greeting agrees on one; the calculator may change it again
    // during a send.
    uint32_t m_rawMax = 250;
    linkpipe::CalculatorModel m_calculator;
    // The last byte read or the last write, whichever came later.
    Clock::time_point m_lastHeard = Clock::now();
    // When the last of our packets went out (none: the calculator answered
    // it already), and the longest the calculator took to answer one.
    std::optional<Clock::time_point> m_asked;
    // Stays at zero until the first answer, then only grows, so one slow answer lengthens the
    // later waits for the end's acknowledgement.
    Clock::duration m_slowestAnswer{};
};

// All of the connecting happens here, so an exchange that exists has a calculator that answered;
// otherwise LinkError leaves the constructor.
ProgramExchange::ProgramExchange(const linkpipe::TransferRequest &request, SessionIo &io)
    : m_wire(std::make_unique<Wire>(request, io))
{
}
// Defined here because the unique_ptr can delete a Wire only where its class is complete.
ProgramExchange::~ProgramExchange() = default;

const linkpipe::CalculatorModel &ProgramExchange::calculator() const { return m_wire->calculator(); }
CalculatorContents ProgramExchange::list() { return m_wire->list(); }
std::vector<uint8_t> ProgramExchange::receive(const CalculatorVariable &variable) { return m_wire->receive(variable); }
void ProgramExchange::send(const std::string &name, const std::vector<uint8_t> &bytes, bool last)
{
    m_wire->send(name, bytes, last);
}

namespace {

// The programs whose data comes with a listing: those of the size asked for.
bool Fetched(const CalculatorVariable &variable, std::uint32_t size)
{
    // A size of 0 asks for no data at all; without the first test it would match variables listed
    // with size 0.
    return size != 0 && variable.isProgram() && variable.size == size;
}

} // namespace

// A send yields one frame per stored program; the other operations yield the listing and then the
// fetched variables. The closing frame comes last and only on success: after an exception the
// frames already handed over stand, and those programs are stored or fetched.
void RunTransfer(const linkpipe::TransferRequest &request, SessionIo &io,
                 const std::function<void(const std::string &frame)> &frame)
{
    ProgramExchange exchange(request, io);
    if (request.operation == linkpipe::Operation::Send) {
        for (std::size_t i = 0; i < request.programs.size(); ++i) {
            const linkpipe::TransferRequest::Program &program = request.programs[i];
            try {
                // The flag is set for the final program, after which nothing more may come from
                // the calculator.
                exchange.send(program.name, program.bytes, i + 1 == request.programs.size());
            } catch (const LinkError &error) {
                // Whatever stopped it, it stopped this program.
                LinkProblem problem = error.problem();
                // A refusal already names its program, while a broken link or a silent calculator
                // does not.
                if (problem.program.empty())
                    problem.program = program.name;
                throw LinkError(std::move(problem));
            }
            frame(linkpipe::EncodeSentOne(i));
        }
        frame(linkpipe::EncodeDone(exchange.calculator()));
        return;
    }
    const CalculatorContents contents = exchange.list();
    frame(linkpipe::EncodeListing(contents));
    bool found = false;
    for (std::size_t i = 0; i < contents.variables.size(); ++i) {
        const CalculatorVariable &variable = contents.variables[i];
        const bool named = request.operation == linkpipe::Operation::Receive && !request.name.empty();
        // With a name, the first program that bears it is fetched and later ones are passed over.
        // Without one, each program of the size asked for is fetched, which may be several or
        // none.
        if (named ? (found || !variable.isProgram() || variable.name != request.name) : !Fetched(variable, request.fetchSize))
            continue;
        found = true;
        // The index is the variable's place in the listing frame sent before, which lets the
        // receiver tell whose data this is.
        frame(linkpipe::EncodeVariable(i, exchange.receive(variable)));
    }
    // Only a name that was asked for has to be found; a fetch by size that matches nothing still
    // ends as done.
    if (request.operation == linkpipe::Operation::Receive && !request.name.empty() && !found) {
        // Made just for shownName(), so the missing program is named in the same form as a listed
        // one.
        CalculatorVariable missing;
        missing.name = request.name;
        LinkProblem problem;
        problem.fault = LinkFault::NoSuchProgram;
        problem.program = missing.shownName();
        throw LinkError(std::move(problem));
    }
    frame(linkpipe::EncodeDone(exchange.calculator()));
}
