#include "link/helper/LinkSession.h"

#include "link/helper/LinkLibrary.h"
#include "link/helper/PacketCheck.h"
#include "packer/ProgramFile.h"
#include "packer/TiFilesLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// The codes the libraries give that this file tells apart (the calculator
// library keeps its list private; these are its values).
constexpr int LibraryOutOfMemory = 273;   // a TI-83 Plus answered "out of memory"
constexpr int DusbErrorBase = 300;        // a TI-84 Plus answered an error code on its USB port
constexpr uint16_t DusbOutOfMemory = 0x000c;
constexpr uint16_t DusbLockedVariable = 0x0012;
// What a hook answers for a packet it refuses: the libraries stop there.
constexpr int PacketRefused = 0x7e57;

// How long the end of a send waits for the calculator's acknowledgement of
// the end of transmission, on the clock: a few times the longest the
// calculator took to answer during the exchange, within these bounds; and how
// often it looks.
constexpr auto EndAcknowledgeShortest = std::chrono::milliseconds(2);
constexpr auto EndAcknowledgeLongest = std::chrono::milliseconds(100);
constexpr int EndAcknowledgeAnswerTimes = 3;
constexpr auto EndAcknowledgeLook = std::chrono::microseconds(250);

bool SpeaksUsb(int model)
{
    return model == CALC_TI84P_USB || model == CALC_TI84PC_USB || model == CALC_TI83PCE_USB
        || model == CALC_TI84PCE_USB || model == CALC_TI82A_USB || model == CALC_TI84PT_USB;
}

// The libraries' own words for a code ("Msg: ..." up to its cause).
std::string LibraryText(int code)
{
    const LinkFunctions &link = LinkLibrary();
    char *text = nullptr;
    std::string message;
    // The calculator library has no text for the cable library's codes.
    if (link.calc_error_get(code, &text) == 0 && text) {
        message = text;
        link.calc_error_free(text);
    } else if (link.cable_error_get(code, &text) == 0 && text) {
        message = text;
        link.cable_error_free(text);
    } else {
        return {};
    }
    if (message.rfind("Msg: ", 0) == 0)
        message.erase(0, 5);
    if (const auto cause = message.find("Cause:"); cause != std::string::npos)
        message.erase(cause);
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

[[noreturn]] void Fail(LinkFault fault, const linkpipe::SendRequest &request, int code = 0, std::string detail = {},
                       PacketFault packet = PacketFault::None)
{
    LinkProblem problem;
    problem.fault = fault;
    problem.program = request.name;
    problem.code = code;
    problem.detail = std::move(detail);
    problem.packet = packet;
    problem.hint = request.hint;
    throw LinkError(std::move(problem));
}

// What the hooks see of one send. The libraries call the hooks on the
// sending thread, with this as their user pointer.
struct SendState {
    SessionIo *io = nullptr;
    std::size_t total = 0;
    std::size_t sent = 0;
    bool inData = false;       // the data packet is going out
    bool dataSent = false;     // ... and went out whole
    bool endSent = false;      // the end of transmission went out
    bool heard = false;        // the calculator sent something
    bool refusalHeader = false;
    int rejection = -1;        // a TI-83 Plus's rejection code
    int usbError = -1;         // a TI-84 Plus's error code
    bool stop = false;         // a cancel was seen
    PacketCheck check;
    // When our last packet went out, and the longest the calculator took to
    // answer one.
    std::chrono::steady_clock::time_point lastSent;
    std::chrono::steady_clock::duration slowestAnswer{};

    bool cancelled()
    {
        if (!stop && io->cancelled())
            stop = true;
        return stop;
    }
    void report()
    {
        if (io->progress)
            io->progress(sent, total);
    }
    int refuse(PacketFault fault)
    {
        check.refuse(fault);
        return PacketRefused;
    }
};

int CableHook(CableHandle *, uint32_t, const CableEventData *event, void *user)
{
    auto &state = *static_cast<SendState *>(user);
    switch (event->type) {
    case CABLE_EVENT_TYPE_BEFORE_SEND:
    case CABLE_EVENT_TYPE_BEFORE_RECV:
        // A cancel stops the send before its next piece.
        return state.cancelled() ? ERROR_ABORT : 0;
    case CABLE_EVENT_TYPE_AFTER_RECV:
        if (event->retval == 0 && event->data.data.len > 0) {
            state.heard = true;
            state.io->heard();
        }
        return event->retval;
    case CABLE_EVENT_TYPE_AFTER_SEND:
        if (event->retval == 0 && state.inData) {
            state.sent = std::min(state.total, state.sent + event->data.data.len);
            state.report();
        }
        return event->retval;
    default:
        return event->retval;
    }
}

int CalcHook(CalcHandle *, uint32_t, const CalcEventData *event, void *user)
{
    auto &state = *static_cast<SendState *>(user);
    if (state.check.refused())
        return PacketRefused;
    switch (event->type) {
    case CALC_EVENT_TYPE_BEFORE_SEND_DBUS_PKT:
        if (event->data.dbus_pkt.cmd == DBUS_CMD_XDP)
            state.inData = true;
        state.check.linkSending(event->data.dbus_pkt.cmd);
        return state.cancelled() ? ERROR_ABORT : 0;
    case CALC_EVENT_TYPE_AFTER_SEND_DBUS_PKT:
        state.lastSent = std::chrono::steady_clock::now();
        if (event->retval == 0 && state.inData)
            state.dataSent = true;
        if (event->retval == 0 && event->data.dbus_pkt.cmd == DBUS_CMD_EOT)
            state.endSent = true;
        state.inData = false;
        return event->retval;
    case CALC_EVENT_TYPE_AFTER_RECV_DBUS_PKT_HEADER:
        if (event->retval != 0)
            return event->retval;
        if (state.lastSent != std::chrono::steady_clock::time_point{})
            state.slowestAnswer = std::max(state.slowestAnswer, std::chrono::steady_clock::now() - state.lastSent);
        if (const PacketFault fault = state.check.linkReceived(event->data.dbus_pkt.cmd, event->data.dbus_pkt.length);
            fault != PacketFault::None)
            return state.refuse(fault);
        state.refusalHeader = event->data.dbus_pkt.cmd == DBUS_CMD_SKP;
        return 0;
    case CALC_EVENT_TYPE_AFTER_RECV_DBUS_PKT_DATA:
        if (event->retval == 0 && state.refusalHeader && event->data.dbus_pkt.data
            && event->data.dbus_pkt.length >= 1)
            state.rejection = event->data.dbus_pkt.data[0];
        state.refusalHeader = false;
        return event->retval;
    case CALC_EVENT_TYPE_BEFORE_SEND_DUSB_VPKT:
        if (event->data.dusb_vpkt.type == DUSB_VPKT_VAR_CNTS)
            state.inData = true;
        return state.cancelled() ? ERROR_ABORT : 0;
    case CALC_EVENT_TYPE_AFTER_SEND_DUSB_VPKT:
        if (event->retval == 0 && state.inData)
            state.dataSent = true;
        if (event->retval == 0 && event->data.dusb_vpkt.type == DUSB_VPKT_EOT)
            state.endSent = true;
        state.inData = false;
        return event->retval;
    case CALC_EVENT_TYPE_BEFORE_RECV_DUSB_VPKT:
        state.check.usbPacketBegins();
        return state.cancelled() ? ERROR_ABORT : 0;
    case CALC_EVENT_TYPE_AFTER_RECV_DUSB_RPKT:
        if (event->retval != 0)
            return event->retval;
        if (const PacketFault fault = state.check.usbRawReceived(
                event->data.dusb_rpkt.type, event->data.dusb_rpkt.size, event->data.dusb_rpkt.data);
            fault != PacketFault::None)
            return state.refuse(fault);
        return 0;
    case CALC_EVENT_TYPE_AFTER_RECV_DUSB_VPKT:
        if (event->retval == 0 && event->data.dusb_vpkt.type == DUSB_VPKT_ERROR && event->data.dusb_vpkt.data
            && event->data.dusb_vpkt.size >= 2)
            state.usbError = event->data.dusb_vpkt.data[0] << 8 | event->data.dusb_vpkt.data[1];
        return event->retval;
    default:
        return event->retval;
    }
}

// The libraries call these while they work; the sender reports through its
// hooks instead.
void Quiet() {}

CalcUpdate QuietUpdate()
{
    CalcUpdate update{};
    update.start = Quiet;
    update.stop = Quiet;
    update.refresh = Quiet;
    update.pbar = Quiet;
    update.label = Quiet;
    return update;
}

// The calculators reachable over the request's cable, in the order they are
// tried: its candidates as they stand, or, for a probed cable, those of its
// candidates found on the USB ports, each on its own port.
std::vector<CableCandidate> CandidatesFor(const linkpipe::SendRequest &request)
{
    if (!request.probed)
        return request.candidates;
    const LinkFunctions &link = LinkLibrary();
    // The libraries list the USB devices of Texas Instruments in port order.
    CableDeviceInfo *devices = nullptr;
    int count = 0;
    if (link.usb_devices(&devices, &count) != 0 || !devices)
        count = 0;
    std::vector<CableCandidate> found;
    for (int i = 0; i < count && PORT_1 + i < PORT_MAX; ++i) {
        const int port = PORT_1 + i;
        int cable = CABLE_NUL;
        int model = CALC_NONE;
        if (devices[i].family == CABLE_FAMILY_DBUS) {
            cable = CABLE_SLV;
        } else if (devices[i].family == CABLE_FAMILY_USB_TI8X) {
            cable = CABLE_USB;
            model = link.device_model(&devices[i]);
        }
        for (const CableCandidate &candidate : request.candidates) {
            if (candidate.cable == cable && (cable == CABLE_SLV || candidate.calculator == model)) {
                found.push_back({cable, port, candidate.calculator});
                break;
            }
        }
    }
    if (devices)
        link.usb_devices_free(devices);
    return found;
}

// A cable opened and a calculator attached to it, closed in reverse order.
class Connection {
public:
    Connection(const CableCandidate &candidate, unsigned timeoutTenths, SendState &state, CalcUpdate &update)
    {
        const LinkFunctions &link = LinkLibrary();
        m_cable = link.cable_new(CableModel(candidate.cable), CablePort(candidate.port));
        if (!m_cable)
            return;
        link.cable_set_timeout(m_cable, timeoutTenths);
        link.cable_set_hook(m_cable, CableHook);
        link.cable_set_user(m_cable, &state);
        m_calc = link.calc_new(CalcModel(candidate.calculator));
        if (!m_calc)
            return;
        link.calc_set_update(m_calc, &update);
        link.calc_set_hook(m_calc, CalcHook);
        link.calc_set_user(m_calc, &state);
        m_openError = link.calc_attach(m_calc, m_cable);
        m_attached = m_openError == 0;
    }
    ~Connection()
    {
        const LinkFunctions &link = LinkLibrary();
        if (m_attached)
            link.calc_detach(m_calc);
        if (m_calc)
            link.calc_del(m_calc);
        if (m_cable)
            link.cable_del(m_cable);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool attached() const { return m_attached; }
    int openError() const { return m_openError; }
    CalcHandle *calc() const { return m_calc; }
    CableHandle *cable() const { return m_cable; }

private:
    CableHandle *m_cable = nullptr;
    CalcHandle *m_calc = nullptr;
    bool m_attached = false;
    int m_openError = 0;
};

struct ContentDeleter {
    void operator()(FileContent *content) const { TiFilesLibrary().content_delete_regular(content); }
};

std::unique_ptr<FileContent, ContentDeleter> ProgramContent(const linkpipe::SendRequest &request, int model)
{
    const TiFilesFunctions &files = TiFilesLibrary();
    std::unique_ptr<FileContent, ContentDeleter> content(files.content_create_regular(CalcModel(model)));
    const std::size_t size = request.bytes.size() + ProgramSizeWordBytes;
    VarEntry *entry = content ? files.ve_create_alloc_data(static_cast<uint32_t>(size)) : nullptr;
    if (!entry)
        Fail(LinkFault::OutOfMemory, request);
    // A program's variable data starts with its size word, low byte first.
    entry->data[0] = static_cast<uint8_t>(request.bytes.size() & 0xff);
    entry->data[1] = static_cast<uint8_t>(request.bytes.size() >> 8);
    std::copy(request.bytes.begin(), request.bytes.end(), entry->data + 2);
    entry->size = static_cast<uint32_t>(size);
    entry->type = TI83p_ASM; // the protected program
    entry->attr = ATTRB_NONE;
    std::snprintf(entry->name, sizeof entry->name, "%s", request.name.c_str());
    files.content_add_entry(content.get(), entry); // the content owns the entry from here
    return content;
}

// Turns the outcome of a send into the failure it is, if it is one.
void CheckOutcome(int code, SendState &state, const linkpipe::SendRequest &request)
{
    if (state.check.refused())
        Fail(LinkFault::BadPacket, request, 0, {}, state.check.fault());
    if (state.cancelled())
        Fail(LinkFault::Cancelled, request);
    // A refusal, whatever code the libraries make of it ("skip" even comes
    // back as success, with nothing stored).
    if (state.rejection == DBUS_REJ_MEMORY || code == LibraryOutOfMemory || state.usbError == DusbOutOfMemory)
        Fail(LinkFault::MemoryFull, request);
    if (state.rejection == DBUS_REJ_SKIP || state.usbError == DusbLockedVariable)
        Fail(LinkFault::WillNotReplace, request);
    if (state.rejection == DBUS_REJ_EXIT)
        Fail(LinkFault::StoppedOnCalculator, request);
    if (state.rejection > 0)
        Fail(LinkFault::RefusalCode, request, state.rejection);
    if (state.usbError >= 0)
        Fail(LinkFault::RefusalError, request, state.usbError, LibraryText(code != 0 ? code : DusbErrorBase));
    if (code == 0 && !(state.dataSent && state.endSent))
        Fail(LinkFault::NotTaken, request);
    if (code == 0)
        return;
    if (!state.heard)
        Fail(LinkFault::NoAnswer, request, code, LibraryText(code));
    Fail(LinkFault::LinkBroke, request, code, LibraryText(code));
}

// The calculator acknowledges the end of transmission on the link protocol;
// the libraries do not wait for it, but the link stays open until it came
// (an emulator's end of the virtual link reads nothing once ours is closed).
// The program is stored already, so its absence is no failure: it is waited
// for a short time on the clock (a few times the calculator's slowest answer
// of the exchange), looking at the link now and then rather than through the
// libraries' read loop, which spins a processor for its whole timeout. What
// comes is checked as any answer is, and so is anything after it, looked for
// as long.
bool AwaitBytes(Connection &connection, SendState &state, std::chrono::steady_clock::duration patience)
{
    const LinkFunctions &link = LinkLibrary();
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        CableStatus status = STATUS_NONE;
        if (link.cable_check(connection.cable(), &status) != 0)
            return false; // a cable that cannot tell
        if (status & STATUS_RX)
            return true;
        if (std::chrono::steady_clock::now() >= until || state.cancelled())
            return false;
        std::this_thread::sleep_for(EndAcknowledgeLook);
    }
}

void AwaitEndAcknowledge(Connection &connection, SendState &state, const linkpipe::SendRequest &request)
{
    const LinkFunctions &link = LinkLibrary();
    const auto patience = std::clamp<std::chrono::steady_clock::duration>(
        EndAcknowledgeAnswerTimes * state.slowestAnswer, EndAcknowledgeShortest, EndAcknowledgeLongest);
    if (!AwaitBytes(connection, state, patience))
        return;
    // Bytes arrived: the answer is read whole, within a tenth of a second of
    // the libraries' count.
    link.cable_set_timeout(connection.cable(), 1);
    int code = link.z80_recv_ack(connection.calc(), nullptr);
    // Nothing follows that acknowledgement: what does answers nothing, and
    // the calculator took none of the exchange as it went.
    if (code == 0 && AwaitBytes(connection, state, patience))
        code = link.z80_recv_ack(connection.calc(), nullptr);
    if (state.check.refused())
        Fail(LinkFault::BadPacket, request, 0, {}, state.check.fault());
    if (code != 0)
        Fail(LinkFault::LinkBroke, request, code, LibraryText(code));
}

} // namespace

std::vector<CableCandidate> ProbedCandidates(const std::vector<CableCandidate> &candidates, bool probed)
{
    linkpipe::SendRequest request;
    request.candidates = candidates;
    request.probed = probed;
    return CandidatesFor(request);
}

SentProgram RunSend(const linkpipe::SendRequest &request, SessionIo &io)
{
    try {
        LinkLibrary();
        TiFilesLibrary();
    } catch (const std::runtime_error &error) {
        Fail(LinkFault::LibrariesMissing, request, 0, error.what());
    }
    const LinkFunctions &link = LinkLibrary();

    const std::vector<CableCandidate> candidates = CandidatesFor(request);
    if (candidates.empty())
        Fail(LinkFault::NoCable, request);

    int lastError = 0;
    bool opened = false;
    for (const CableCandidate &candidate : candidates) {
        if (io.cancelled())
            Fail(LinkFault::Cancelled, request);
        SendState state;
        state.io = &io;
        state.total = request.bytes.size() + ProgramSizeWordBytes;
        CalcUpdate update = QuietUpdate();

        if (candidate.cable == CABLE_TIE) {
            // An end of the virtual link alone carries nothing and reads
            // zeros: the emulator's end must be there first.
            CableHandle *probe = link.cable_new(CableModel(candidate.cable), CablePort(candidate.port));
            int present = 0;
            const int probed = probe ? link.cable_probe(probe, &present) : -1;
            if (probe)
                link.cable_del(probe);
            if (probed != 0 || !present)
                Fail(LinkFault::NoEmulator, request);
        }

        Connection connection(candidate, request.timeoutTenths, state, update);
        if (!connection.attached()) {
            lastError = connection.openError();
            continue;
        }
        opened = true;
        // The first calculator that answers takes the program.
        if (const int ready = link.calc_isready(connection.calc()); ready != 0) {
            lastError = ready;
            if (state.cancelled() || state.check.refused())
                CheckOutcome(ready, state, request);
            continue;
        }
        const auto content = ProgramContent(request, candidate.calculator);
        const int code = link.calc_send_var(connection.calc(), MODE_NORMAL, content.get());
        CheckOutcome(code, state, request);
        if (!SpeaksUsb(candidate.calculator))
            AwaitEndAcknowledge(connection, state, request);
        state.sent = state.total;
        state.report();
        return {link.model_name(CalcModel(candidate.calculator)), state.total};
    }
    if (!opened)
        Fail(LinkFault::CableWontOpen, request, lastError, LibraryText(lastError));
    Fail(LinkFault::NoAnswer, request, lastError, LibraryText(lastError));
}
