// A calculator on the libraries' virtual link, for the tests: the emulator's
// end (port 1) of the link, answering as a TI-83 Plus (the link protocol) or
// a TI-84 Plus (its own USB protocol) does when a computer sends it a
// variable silently. It is written on the libraries' own packet functions and
// records what it received, byte for byte, in a report file:
//
//   virtual_calculator PROTOCOL ANSWER REPORT [HELD]
//
// PROTOCOL  ti83p | ti84p-usb
// ANSWER    store        takes the variable (replacing one of the same name)
//           memory-full  refuses it: out of memory
//           locked       refuses to replace HELD, which it holds archived
//           silent       goes silent once the variable's data has begun
//           drain        no calculator: reads HELD raw bytes off the link and
//                        answers one byte, the link's floor for the benchmark
//           no-end-ack   stores it, but does not acknowledge the end of
//                        transmission (link protocol)
//           slow         stores it, taking its data as a slow cable carries
//                        it: a raw packet every 80 ms (USB protocol)
//           hostile      answers each step with, by turns drawn from the seed
//                        HELD, the protocol's answer or a fault: random bytes,
//                        a cut or oversized packet, a repeated or out-of-order
//                        answer, silence, an endless stream
//           fault:NAME   the protocol's answers but one, the named fault (see
//                        Forced below)
//           serve[:FAULT] holds the programs of the file HELD, lists them and
//                        hands them over, takes several in one session
//                        (serving.h)
// HELD      the name of a program it holds already (its content differs)
//
// It prints "ready" on standard output once its end of the link is open, and
// ends a quarter of a second after the exchange is over (as an emulator, it
// stays on the link a moment), or after a minute without one.
//
// The report, one item a line: "header NAME TYPE SIZE ATTR" (the header as
// the variable's request to send gave it, NAME as the 8 bytes in hex),
// "data HEX" (the variable's data), "stored NAME" or "refused CODE", and
// "replaced NAME" when it replaced a program it held, "fault NAME" for each
// fault a hostile calculator answered.

#define restrict __restrict
#include <ticalcs.h>
#include <cmdz80.h>
#include <dbus_pkt.h>
#include <dusb_cmd.h>
#include <dusb_rpkt.h>
#include <dusb_vpkt.h>
#undef restrict

#include "serving.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint8_t CalculatorId = DBUS_MID_TI83p_PC; // the TI-83 Plus family talking to a computer
constexpr auto Patience = std::chrono::seconds(60);

// Set by SIGTERM: the calculator leaves the link as a calculator switched off
// would, closing its end.
volatile std::sig_atomic_t SwitchedOff = 0;
void SwitchOff(int) { SwitchedOff = 1; }

enum class Answer { Store, MemoryFull, Locked, Silent, Drain, Serve, NoEndAck, Hostile, Forced, Slow };

// How long the calculator stays on the link once the exchange is over.
constexpr auto Linger = std::chrono::milliseconds(250);

// The steps where a calculator answers the computer.
enum class Step { BufferSize, Ready, RequestToSend, ClearToSend, Data, End };

// What a hostile calculator answers at a step instead of the protocol.
enum class Fault {
    None,
    RandomBytes,
    Cut,
    Oversized,
    Repeated,
    OutOfOrder,
    Silence,
    Endless,
    // Named, forced cases.
    EmptyError,     // USB: an error packet without its code, at the ready check
    EmptyDelay,     // USB: a delay packet without its delay, at the ready check
    SmallBuffer,    // USB: a buffer size of 3
    LargeBuffer,    // USB: a buffer size of 65536
    EndlessContinuation, // USB: continuation packets without end under a 4-byte announcement
    HugeAnnouncement,    // USB: a virtual packet announcing 4 GB, then continuations
    CutAnnouncement,     // USB: a last packet shorter than its announcement
    AckCtsTwice,    // link: ACK CTS ACK CTS once 4 bytes of the data were read
    AckTwice,       // link: two acknowledgements of the request to send
    CtsTwice,       // link: two clear-to-sends
};

struct ForcedFault {
    const char *name;
    Fault fault;
    Step step;
};
constexpr ForcedFault Forced[] = {
    {"empty-error", Fault::EmptyError, Step::Ready},
    {"empty-delay", Fault::EmptyDelay, Step::Ready},
    {"small-buffer", Fault::SmallBuffer, Step::BufferSize},
    {"large-buffer", Fault::LargeBuffer, Step::BufferSize},
    {"endless-continuation", Fault::EndlessContinuation, Step::Ready},
    {"huge-announcement", Fault::HugeAnnouncement, Step::Ready},
    {"cut-announcement", Fault::CutAnnouncement, Step::Ready},
    {"ack-cts-twice", Fault::AckCtsTwice, Step::Data},
    {"ack-twice", Fault::AckTwice, Step::RequestToSend},
    {"cts-twice", Fault::CtsTwice, Step::RequestToSend},
};

const char *FaultName(Fault fault)
{
    switch (fault) {
    case Fault::RandomBytes: return "random-bytes";
    case Fault::Cut: return "cut";
    case Fault::Oversized: return "oversized";
    case Fault::Repeated: return "repeated";
    case Fault::OutOfOrder: return "out-of-order";
    case Fault::Silence: return "silence";
    case Fault::Endless: return "endless";
    case Fault::None: return "none";
    default: break;
    }
    for (const ForcedFault &forced : Forced)
        if (forced.fault == fault)
            return forced.name;
    return "?";
}

struct Options {
    bool usb = false;
    Answer answer = Answer::Store;
    std::string report;
    std::string held;
    ForcedFault forced{};
    unsigned seed = 0;
    std::string fault; // Serve: the hostile answer, if any
};

std::string Hex(const uint8_t *bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

[[noreturn]] void Fail(const std::string &what, int code = 0)
{
    std::fprintf(stderr, "virtual calculator: %s (code %d)\n", what.c_str(), code);
    std::exit(3);
}

class Calculator {
public:
    explicit Calculator(const Options &options) : m_options(options), m_report(options.report)
    {
        ticables_library_init();
        tifiles_library_init();
        ticalcs_library_init();
        m_cable = ticables_handle_new(CABLE_TIE, PORT_1);
        // Long enough never to give up first: the sender's silence limit is
        // what the tests watch.
        ticables_options_set_timeout(m_cable, 300);
        m_calc = ticalcs_handle_new(options.usb ? CALC_TI84P_USB : CALC_TI83P);
        if (!m_cable || !m_calc)
            Fail("cannot make the link's handles");
        if (const int code = ticalcs_cable_attach(m_calc, m_cable))
            Fail("cannot open the emulator's end of the link", code);
        DrainStaleBytes();
        std::printf("ready\n");
        std::fflush(stdout);
    }
    ~Calculator()
    {
        ticalcs_cable_detach(m_calc);
        ticalcs_handle_del(m_calc);
        ticables_handle_del(m_cable);
    }

    void run()
    {
        if (m_options.answer == Answer::Serve) {
            ServePrograms(m_calc, m_cable, m_options.usb, m_options.fault, m_options.held, m_report, SwitchedOff);
            return;
        }
        if (m_options.answer == Answer::Drain) {
            drain();
            return;
        }
        m_options.usb ? runUsb() : runLinkProtocol();
        m_report.flush();
        linger();
    }

private:
    // --- Faults.

    bool hostile() const { return m_options.answer == Answer::Hostile || m_options.answer == Answer::Forced; }

    // The fault to answer at a step, if any, noted in the report.
    Fault faultAt(Step step)
    {
        Fault fault = Fault::None;
        if (m_options.answer == Answer::Forced) {
            if (step == m_options.forced.step && !m_forcedDone) {
                fault = m_options.forced.fault;
                m_forcedDone = true;
            }
        } else if (m_options.answer == Answer::Hostile) {
            if (std::uniform_int_distribution<int>(0, 2)(m_random) == 0)
                fault = Fault(std::uniform_int_distribution<int>(int(Fault::RandomBytes), int(Fault::Endless))(m_random));
        }
        if (fault != Fault::None) {
            m_report << "fault " << FaultName(fault) << '\n';
            m_report.flush();
        }
        return fault;
    }

    void raw(const std::vector<uint8_t> &bytes)
    {
        ticables_cable_send(m_cable, const_cast<uint8_t *>(bytes.data()), uint32_t(bytes.size()));
    }

    std::vector<uint8_t> randomBytes()
    {
        std::vector<uint8_t> bytes(std::uniform_int_distribution<std::size_t>(1, 64)(m_random));
        for (uint8_t &byte : bytes)
            byte = uint8_t(m_random());
        return bytes;
    }

    // Reads away what the computer sent meanwhile, without waiting.
    void drainInput()
    {
        CableStatus status = STATUS_NONE;
        uint8_t byte = 0;
        while (ticables_cable_check(m_cable, &status) == 0 && (status & STATUS_RX))
            if (ticables_cable_recv(m_cable, &byte, 1) != 0)
                break;
    }

    // Sends `packet` again and again for two seconds, or until the computer
    // stops reading.
    void stream(const std::vector<uint8_t> &first, const std::vector<uint8_t> &packet)
    {
        ticables_options_set_timeout(m_cable, 10);
        raw(first);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!SwitchedOff && std::chrono::steady_clock::now() < until) {
            drainInput();
            if (ticables_cable_send(m_cable, const_cast<uint8_t *>(packet.data()), uint32_t(packet.size())) != 0)
                break;
        }
        ticables_options_set_timeout(m_cable, 300);
    }

    // Answers a step with a generic fault; false when the calculator then
    // stops answering.
    bool answerWithFault(Fault fault, const std::function<void()> &honest, const std::function<void()> &outOfOrder,
                         const std::vector<uint8_t> &cut, const std::vector<uint8_t> &oversized,
                         const std::vector<uint8_t> &endlessFirst, const std::vector<uint8_t> &endless)
    {
        switch (fault) {
        case Fault::RandomBytes:
            raw(randomBytes());
            return true;
        case Fault::Cut:
            raw(cut);
            return true;
        case Fault::Oversized:
            raw(oversized);
            return true;
        case Fault::Repeated:
            honest();
            honest();
            return true;
        case Fault::OutOfOrder:
            outOfOrder();
            return true;
        case Fault::Silence:
            goSilent();
            return false;
        case Fault::Endless:
            stream(endlessFirst, endless);
            goSilent();
            return false;
        default:
            honest();
            return true;
        }
    }

    // As an emulator, the calculator stays on the link a moment after the
    // exchange, reading away what comes.
    void linger()
    {
        const auto until = std::chrono::steady_clock::now() + Linger;
        while (!SwitchedOff && std::chrono::steady_clock::now() < until) {
            drainInput();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The link protocol's answer at a step: the protocol's, or a fault.
    bool linkAnswer(Step step, uint8_t command)
    {
        const auto honest = [this, command] {
            if (command == DBUS_CMD_CTS)
                tiz80_send_CTS(m_calc, CalculatorId);
            else
                tiz80_send_ACK(m_calc, CalculatorId);
        };
        const Fault fault = faultAt(step);
        switch (fault) {
        case Fault::AckTwice:
            tiz80_send_ACK(m_calc, CalculatorId);
            tiz80_send_ACK(m_calc, CalculatorId);
            return true;
        case Fault::CtsTwice:
            tiz80_send_ACK(m_calc, CalculatorId);
            tiz80_send_CTS(m_calc, CalculatorId);
            tiz80_send_CTS(m_calc, CalculatorId);
            m_ctsSent = true;
            return true;
        default:
            break;
        }
        return answerWithFault(
            fault, honest,
            [this, command] {
                if (command == DBUS_CMD_CTS)
                    tiz80_send_ACK(m_calc, CalculatorId);
                else
                    tiz80_send_CTS(m_calc, CalculatorId);
            },
            {CalculatorId, command}, {CalculatorId, DBUS_CMD_XDP, 0xff, 0xff},
            {CalculatorId, DBUS_CMD_ACK, 0, 0}, {CalculatorId, DBUS_CMD_ACK, 0, 0});
    }

    // The USB protocol's answer at a step: `honest`, or a fault.
    bool usbAnswer(Step step, const std::function<void()> &honest, const std::function<void()> &outOfOrder)
    {
        const Fault fault = faultAt(step);
        std::vector<uint8_t> continuation(5 + 250, 0x5a);
        continuation[0] = 0, continuation[1] = 0, continuation[2] = 0, continuation[3] = 250;
        continuation[4] = DUSB_RPKT_VIRT_DATA;
        switch (fault) {
        case Fault::EmptyError:
            raw({0, 0, 0, 6, DUSB_RPKT_VIRT_DATA_LAST, 0, 0, 0, 0, 0xee, 0x00});
            return true;
        case Fault::EmptyDelay:
            raw({0, 0, 0, 6, DUSB_RPKT_VIRT_DATA_LAST, 0, 0, 0, 0, 0xbb, 0x00});
            return true;
        case Fault::SmallBuffer:
            raw({0, 0, 0, 4, DUSB_RPKT_BUF_SIZE_ALLOC, 0, 0, 0, 3});
            return true;
        case Fault::LargeBuffer:
            raw({0, 0, 0, 4, DUSB_RPKT_BUF_SIZE_ALLOC, 0, 1, 0, 0});
            return true;
        case Fault::EndlessContinuation:
            stream({0, 0, 0, 10, DUSB_RPKT_VIRT_DATA, 0, 0, 0, 4, 0x00, 0x12, 0, 0, 0, 0}, continuation);
            goSilent();
            return false;
        case Fault::HugeAnnouncement:
            stream({0, 0, 0, 6, DUSB_RPKT_VIRT_DATA, 0xff, 0xff, 0xff, 0xff, 0x00, 0x12}, continuation);
            goSilent();
            return false;
        case Fault::CutAnnouncement:
            raw({0, 0, 0, 8, DUSB_RPKT_VIRT_DATA_LAST, 0, 0, 0, 4, 0x00, 0x12, 0, 0});
            return true;
        default:
            break;
        }
        return answerWithFault(fault, honest, outOfOrder, {0, 0, 0, 10, DUSB_RPKT_VIRT_DATA_LAST, 0, 0, 0, 4},
                               {0, 0, 0, 6, DUSB_RPKT_VIRT_DATA_LAST, 0x7f, 0xff, 0xff, 0xff, 0x00, 0x12},
                               {0, 0, 0, 6, DUSB_RPKT_VIRT_DATA, 0x00, 0x00, 0x7f, 0xff, 0x00, 0x12}, continuation);
    }

    // The library leaves a reading end of each of the link's pipes open in
    // every process that opened the link, so bytes nobody read before an
    // earlier exchange ended are still in them: they are read away through
    // the pipes this process holds, before the computer connects.
    static void DrainStaleBytes()
    {
        DIR *fds = opendir("/proc/self/fd");
        if (!fds)
            return;
        while (const dirent *entry = readdir(fds)) {
            const int fd = std::atoi(entry->d_name);
            struct stat info {};
            if (fd <= 2 || fd == dirfd(fds) || fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
                continue;
            const int flags = fcntl(fd, F_GETFL);
            if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY || !(flags & O_NONBLOCK))
                continue;
            char buffer[4096];
            while (read(fd, buffer, sizeof buffer) > 0) {
            }
        }
        closedir(fds);
    }

    // Waits until the computer has sent something: before its end is open,
    // this end reads nothing but zeros.
    bool awaitData(std::chrono::milliseconds patience = Patience)
    {
        const auto until = std::chrono::steady_clock::now() + patience;
        for (;;) {
            CableStatus status = STATUS_NONE;
            if (ticables_cable_check(m_cable, &status) == 0 && (status & STATUS_RX))
                return true;
            if (SwitchedOff || std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void requireData()
    {
        if (!awaitData())
            Fail("the computer sent nothing");
    }

    // Stays on the link without a word until the computer has given up.
    void goSilent()
    {
        m_report << "silent\n";
        m_report.flush();
        // What keeps arriving is read and dropped, so it stays out of the
        // next exchange.
        const auto until = std::chrono::steady_clock::now() + Patience;
        while (!SwitchedOff && std::chrono::steady_clock::now() < until) {
            uint8_t byte = 0;
            CableStatus status = STATUS_NONE;
            if (ticables_cable_check(m_cable, &status) == 0 && (status & STATUS_RX))
                ticables_cable_recv(m_cable, &byte, 1);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void recordHeader(const char *name8, unsigned type, unsigned size, unsigned attr)
    {
        m_name.assign(name8, strnlen(name8, 8));
        m_report << "header " << Hex(reinterpret_cast<const uint8_t *>(name8), 8) << ' ' << type << ' ' << size
                 << ' ' << attr << '\n';
    }

    void recordStored(const uint8_t *data, std::size_t size)
    {
        m_report << "data " << Hex(data, size) << '\n';
        if (m_name == m_options.held)
            m_report << "replaced " << m_name << '\n';
        m_report << "stored " << m_name << '\n';
    }

    // The bytes alone, without a protocol: read, then one byte back.
    void drain()
    {
        std::vector<uint8_t> bytes(std::stoul(m_options.held));
        requireData();
        if (const int code = ticables_cable_recv(m_cable, bytes.data(), uint32_t(bytes.size())))
            Fail("the bytes did not all arrive", code);
        uint8_t done = 'k';
        ticables_cable_send(m_cable, &done, 1);
        m_report << "drained " << bytes.size() << '\n';
        m_report.flush();
        // The computer reads the answer before it closes its end.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!SwitchedOff && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // --- The TI-83 Plus link protocol.

    void receive(uint8_t &cmd, uint16_t &length)
    {
        requireData();
        uint8_t host = 0;
        if (const int code = dbus_recv(m_calc, &host, &cmd, &length, m_buffer.data()))
            Fail("a broken packet", code);
    }

    void expect(uint8_t wanted)
    {
        uint8_t cmd = 0;
        uint16_t length = 0;
        receive(cmd, length);
        if (cmd != wanted)
            Fail("packet " + std::string(dbus_cmd2name(cmd)) + " where " + dbus_cmd2name(wanted) + " belongs");
    }

    void runLinkProtocol()
    {
        for (;;) {
            uint8_t cmd = 0;
            uint16_t length = 0;
            receive(cmd, length);
            if (cmd == DBUS_CMD_RDY) { // is the calculator there?
                if (!linkAnswer(Step::Ready, DBUS_CMD_ACK))
                    return;
                continue;
            }
            if (cmd != DBUS_CMD_RTS || length < 13)
                Fail("packet " + std::string(dbus_cmd2name(cmd)) + " where a request to send belongs");
            // size (2, low byte first), type, name (8), version, attribute
            const uint8_t *h = m_buffer.data();
            const unsigned size = h[0] | h[1] << 8;
            recordHeader(reinterpret_cast<const char *>(h + 3), h[2], size, h[12]);
            if (!linkAnswer(Step::RequestToSend, DBUS_CMD_ACK))
                return;
            if (m_options.answer == Answer::MemoryFull || (m_options.answer == Answer::Locked && m_name == m_options.held)) {
                const uint8_t code = m_options.answer == Answer::MemoryFull ? DBUS_REJ_MEMORY : DBUS_REJ_SKIP;
                tiz80_send_SKP(m_calc, code, CalculatorId);
                m_report << "refused " << unsigned(code) << '\n';
                m_report.flush();
                // The computer acknowledges and may be gone at once.
                if (awaitData(std::chrono::milliseconds(500)))
                    expect(DBUS_CMD_ACK);
                return;
            }
            if (!m_ctsSent && !linkAnswer(Step::ClearToSend, DBUS_CMD_CTS))
                return;
            expect(DBUS_CMD_ACK);
            if (m_options.answer == Answer::Silent
                || (m_options.answer == Answer::Forced && m_options.forced.fault == Fault::AckCtsTwice)) {
                // Reads the data packet's header, then answers nothing more
                // (or takes the data for acknowledged twice over).
                requireData();
                uint8_t host = 0;
                dbus_recv_header(m_calc, &host, &cmd, &length);
                if (m_options.answer == Answer::Forced) {
                    faultAt(Step::Data);
                    for (int i = 0; i < 2; ++i) {
                        tiz80_send_ACK(m_calc, CalculatorId);
                        tiz80_send_CTS(m_calc, CalculatorId);
                    }
                }
                goSilent();
                return;
            }
            uint16_t dataLength = 0;
            receive(cmd, dataLength);
            if (cmd != DBUS_CMD_XDP)
                Fail("packet " + std::string(dbus_cmd2name(cmd)) + " where the data belongs");
            std::vector<uint8_t> data(m_buffer.begin(), m_buffer.begin() + dataLength);
            if (!linkAnswer(Step::Data, DBUS_CMD_ACK))
                return;
            expect(DBUS_CMD_EOT);
            recordStored(data.data(), data.size());
            if (m_options.answer != Answer::NoEndAck)
                linkAnswer(Step::End, DBUS_CMD_ACK);
            return;
        }
    }

    // --- The TI-84 Plus's own USB protocol.

    DUSBVirtualPacket *receivePacket()
    {
        requireData();
        DUSBVirtualPacket *packet = dusb_vtl_pkt_new(m_calc);
        // Answers each raw piece with its acknowledgement.
        if (const int code = dusb_recv_data(m_calc, packet))
            Fail("a broken virtual packet", code);
        return packet;
    }

    // A virtual packet taken as a slow cable carries it: each raw piece
    // acknowledged 80 ms after it came.
    DUSBVirtualPacket *receiveSlowly()
    {
        std::vector<uint8_t> whole;
        for (;;) {
            requireData();
            DUSBRawPacket raw{};
            if (const int code = dusb_recv(m_calc, &raw))
                Fail("a broken raw packet", code);
            whole.insert(whole.end(), raw.data, raw.data + std::min<uint32_t>(raw.size, sizeof raw.data));
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            dusb_send_acknowledge(m_calc);
            if (raw.type == DUSB_RPKT_VIRT_DATA_LAST)
                break;
        }
        if (whole.size() < DUSB_DH_SIZE)
            Fail("a virtual packet without its header");
        DUSBVirtualPacket *packet = dusb_vtl_pkt_new(m_calc);
        packet->type = uint16_t(whole[4] << 8 | whole[5]);
        packet->size = uint32_t(whole.size() - DUSB_DH_SIZE);
        packet->data = static_cast<uint8_t *>(dusb_vtl_pkt_alloc_data(packet->size));
        std::copy(whole.begin() + DUSB_DH_SIZE, whole.end(), packet->data);
        return packet;
    }

    void sendPacket(uint16_t type, std::vector<uint8_t> data)
    {
        DUSBVirtualPacket packet{static_cast<uint32_t>(data.size()), type, data.empty() ? nullptr : data.data()};
        if (const int code = dusb_send_data(m_calc, &packet))
            Fail("cannot answer", code);
    }

    void runUsb()
    {
        // The computer first asks how large the raw packets may be; a TI-84
        // Plus takes 250 bytes.
        requireData();
        uint32_t asked = 0;
        if (const int code = dusb_recv_buf_size_request(m_calc, &asked))
            Fail("no buffer size request first", code);
        const auto modeSet = [this] { sendPacket(DUSB_VPKT_MODE_SET, {0x00, 0x00, 0x00, 0x00}); };
        const auto dataAck = [this] { sendPacket(DUSB_VPKT_DATA_ACK, {0x01, 0x00}); };
        if (!usbAnswer(Step::BufferSize, [this] { dusb_send_buf_size_alloc(m_calc, 250); }, modeSet))
            return;
        for (;;) {
            DUSBVirtualPacket *packet = receivePacket();
            const uint16_t type = packet->type;
            std::vector<uint8_t> data(packet->data, packet->data + packet->size);
            dusb_vtl_pkt_del(m_calc, packet);
            if (type == DUSB_VPKT_PING) { // set mode: is the calculator there?
                if (!usbAnswer(Step::Ready, modeSet, dataAck))
                    return;
                continue;
            }
            if (type != DUSB_VPKT_RTS)
                Fail("virtual packet " + std::string(dusb_vpkt_type2name(type)) + " where a request to send belongs");
            // folder length (0), name length, name, 0, size (4, high byte first),
            // mode, attribute count (2), attributes (id 2, size 2, data)
            std::size_t j = 0;
            const unsigned folderLength = data.at(j++);
            j += folderLength ? folderLength + 1 : 0;
            const unsigned nameLength = data.at(j++);
            char name8[8] = {};
            std::memcpy(name8, &data.at(j), std::min(nameLength, 8u));
            j += nameLength + 1;
            const unsigned size = data.at(j) << 24 | data.at(j + 1) << 16 | data.at(j + 2) << 8 | data.at(j + 3);
            j += 5;
            const unsigned count = data.at(j) << 8 | data.at(j + 1);
            j += 2;
            unsigned varType = 0, archived = 0;
            for (unsigned i = 0; i < count; ++i) {
                const unsigned id = data.at(j) << 8 | data.at(j + 1);
                const unsigned attrSize = data.at(j + 2) << 8 | data.at(j + 3);
                j += 4;
                if (id == DUSB_AID_VAR_TYPE && attrSize == 4)
                    varType = data.at(j + 3);
                if (id == DUSB_AID_ARCHIVED && attrSize == 1)
                    archived = data.at(j);
                j += attrSize;
            }
            recordHeader(name8, varType, size, archived ? 0x80 : 0);
            if (m_options.answer == Answer::MemoryFull || (m_options.answer == Answer::Locked && m_name == m_options.held)) {
                const uint16_t code = m_options.answer == Answer::MemoryFull ? 0x000c : 0x0012;
                sendPacket(DUSB_VPKT_ERROR, {uint8_t(code >> 8), uint8_t(code & 0xff)});
                m_report << "refused " << code << '\n';
                return;
            }
            if (!usbAnswer(Step::RequestToSend, dataAck, modeSet))
                return;
            if (m_options.answer == Answer::Silent) {
                // Takes the first raw piece of the data, then answers nothing more.
                requireData();
                DUSBRawPacket raw{};
                dusb_recv(m_calc, &raw);
                goSilent();
                return;
            }
            DUSBVirtualPacket *content = m_options.answer == Answer::Slow ? receiveSlowly() : receivePacket();
            if (content->type != DUSB_VPKT_VAR_CNTS)
                Fail("virtual packet " + std::string(dusb_vpkt_type2name(content->type)) + " where the data belongs");
            std::vector<uint8_t> bytes(content->data, content->data + content->size);
            dusb_vtl_pkt_del(m_calc, content);
            if (!usbAnswer(Step::Data, dataAck, modeSet))
                return;
            DUSBVirtualPacket *end = receivePacket();
            const uint16_t endType = end->type;
            dusb_vtl_pkt_del(m_calc, end);
            if (endType != DUSB_VPKT_EOT)
                Fail("virtual packet " + std::string(dusb_vpkt_type2name(endType)) + " where the end belongs");
            recordStored(bytes.data(), bytes.size());
            return;
        }
    }

    Options m_options;
    std::mt19937 m_random{m_options.seed};
    bool m_forcedDone = false;
    bool m_ctsSent = false;
    std::ofstream m_report;
    CableHandle *m_cable = nullptr;
    CalcHandle *m_calc = nullptr;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(65536 + 6);
    std::string m_name;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s ti83p|ti84p-usb store|memory-full|locked|silent|drain|serve[:FAULT] REPORT [HELD|COUNT]\n", argv[0]);
        return 2;
    }
    Options options;
    const std::string protocol = argv[1], answer = argv[2];
    if (protocol != "ti83p" && protocol != "ti84p-usb")
        return 2;
    options.usb = protocol == "ti84p-usb";
    if (answer == "store")
        options.answer = Answer::Store;
    else if (answer == "memory-full")
        options.answer = Answer::MemoryFull;
    else if (answer == "locked")
        options.answer = Answer::Locked;
    else if (answer == "silent")
        options.answer = Answer::Silent;
    else if (answer == "drain")
        options.answer = Answer::Drain;
    else if (answer == "slow")
        options.answer = Answer::Slow;
    else if (answer == "no-end-ack")
        options.answer = Answer::NoEndAck;
    else if (answer == "hostile")
        options.answer = Answer::Hostile;
    else if (answer.rfind("fault:", 0) == 0) {
        options.answer = Answer::Forced;
        bool known = false;
        for (const ForcedFault &forced : Forced)
            if (answer.substr(6) == forced.name) {
                options.forced = forced;
                known = true;
            }
        if (!known)
            return 2;
    } else if (answer.rfind("serve", 0) == 0 && (answer.size() == 5 || answer[5] == ':')) {
        options.answer = Answer::Serve;
        options.fault = answer.size() > 6 ? answer.substr(6) : std::string();
    } else
        return 2;
    options.report = argv[3];
    if (argc == 5)
        options.held = argv[4];
    if (options.answer == Answer::Hostile)
        options.seed = unsigned(std::stoul(options.held.empty() ? "0" : options.held));
    std::signal(SIGTERM, SwitchOff);
    Calculator calculator(options);
    calculator.run();
    return 0;
}
