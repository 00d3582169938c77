#include "link/CalculatorLink.h"

#include "link/LinkLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// The codes the libraries give that this file tells apart (the calculator
// library keeps its list private; these are its values).
constexpr int LibraryOutOfMemory = 273;   // a TI-83 Plus answered "out of memory"
constexpr int DusbErrorBase = 300;        // a TI-84 Plus answered an error code on its USB port
constexpr uint16_t DusbOutOfMemory = 0x000c;
constexpr uint16_t DusbLockedVariable = 0x0012;

struct CableEntry {
    LinkCable cable;
    std::string_view name;
};
constexpr CableEntry Cables[] = {
    {LinkCable::Usb, "usb"},
    {LinkCable::SilverLink, "silverlink"},
    {LinkCable::Tie, "tie"},
    {LinkCable::TieUsb, "tie-usb"},
};

// One way of reaching a calculator: a cable, its port and the protocol the
// calculator speaks over it.
struct Candidate {
    CableModel cable;
    CablePort port;
    CalcModel calculator;
};

bool SpeaksUsb(CalcModel model)
{
    return model == CALC_TI84P_USB || model == CALC_TI84PC_USB || model == CALC_TI83PCE_USB
        || model == CALC_TI84PCE_USB || model == CALC_TI82A_USB || model == CALC_TI84PT_USB;
}

// The libraries' own words for a code ("Msg: ..." up to its cause), for the
// end of a message.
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
        return "code " + std::to_string(code);
    }
    if (message.rfind("Msg: ", 0) == 0)
        message.erase(0, 5);
    if (const auto cause = message.find("Cause:"); cause != std::string::npos)
        message.erase(cause);
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "code " + std::to_string(code) : message;
}

// What the hooks see of one send. The libraries call the hooks on the
// sending thread, with this as their user pointer.
struct SendState {
    const SendOptions *options = nullptr;
    std::size_t total = 0;
    std::size_t sent = 0;
    bool inData = false;       // the data packet is going out
    bool dataSent = false;     // ... and went out whole
    bool endSent = false;      // the end of transmission went out
    bool heard = false;        // the calculator sent something
    bool refusalHeader = false;
    int rejection = -1;        // a TI-83 Plus's rejection code
    int usbError = -1;         // a TI-84 Plus's error code

    bool cancelled() const { return options->cancel && options->cancel->load(); }
    void report()
    {
        if (options->progress)
            options->progress(sent, total);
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
        if (event->retval == 0 && event->data.data.len > 0)
            state.heard = true;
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
    switch (event->type) {
    case CALC_EVENT_TYPE_BEFORE_SEND_DBUS_PKT:
        if (event->data.dbus_pkt.cmd == DBUS_CMD_XDP)
            state.inData = true;
        return state.cancelled() ? ERROR_ABORT : 0;
    case CALC_EVENT_TYPE_AFTER_SEND_DBUS_PKT:
        if (event->retval == 0 && state.inData)
            state.dataSent = true;
        if (event->retval == 0 && event->data.dbus_pkt.cmd == DBUS_CMD_EOT)
            state.endSent = true;
        state.inData = false;
        return event->retval;
    case CALC_EVENT_TYPE_AFTER_RECV_DBUS_PKT_HEADER:
        state.refusalHeader = event->retval == 0 && event->data.dbus_pkt.cmd == DBUS_CMD_SKP;
        return event->retval;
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

// The calculators reachable over the chosen cable, in the order they are
// tried.
std::vector<Candidate> CandidatesFor(LinkCable cable)
{
    const LinkFunctions &link = LinkLibrary();
    switch (cable) {
    case LinkCable::SilverLink:
        return {{CABLE_SLV, PORT_1, CALC_TI83P}};
    case LinkCable::Tie:
        return {{CABLE_TIE, PORT_2, CALC_TI83P}};
    case LinkCable::TieUsb:
        return {{CABLE_TIE, PORT_2, CALC_TI84P_USB}};
    case LinkCable::Usb:
        break;
    }
    // The libraries list the USB devices of Texas Instruments in port order.
    CableDeviceInfo *devices = nullptr;
    int count = 0;
    if (link.usb_devices(&devices, &count) != 0 || !devices)
        count = 0;
    std::vector<Candidate> found;
    for (int i = 0; i < count && PORT_1 + i < PORT_MAX; ++i) {
        const auto port = static_cast<CablePort>(PORT_1 + i);
        if (devices[i].family == CABLE_FAMILY_DBUS) {
            found.push_back({CABLE_SLV, port, CALC_TI83P});
        } else if (devices[i].family == CABLE_FAMILY_USB_TI8X) {
            const CalcModel model = link.device_model(&devices[i]);
            if (SpeaksUsb(model))
                found.push_back({CABLE_USB, port, model});
        }
    }
    if (devices)
        link.usb_devices_free(devices);
    return found;
}

std::string NoCalculatorHint(LinkCable cable)
{
    switch (cable) {
    case LinkCable::Tie:
    case LinkCable::TieUsb:
        return "Démarrez l'émulateur et branchez son lien virtuel, puis réessayez.";
    default:
        return "Branchez le câble, allumez la calculatrice, laissez-la à l'écran d'accueil et réessayez.";
    }
}

// A cable opened and a calculator attached to it, closed in reverse order.
class Connection {
public:
    Connection(const Candidate &candidate, SendState &state, CalcUpdate &update)
    {
        const LinkFunctions &link = LinkLibrary();
        m_cable = link.cable_new(candidate.cable, candidate.port);
        if (!m_cable)
            return;
        link.cable_set_timeout(m_cable, state.options->timeoutTenths);
        link.cable_set_hook(m_cable, CableHook);
        link.cable_set_user(m_cable, &state);
        m_calc = link.calc_new(candidate.calculator);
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

private:
    CableHandle *m_cable = nullptr;
    CalcHandle *m_calc = nullptr;
    bool m_attached = false;
    int m_openError = 0;
};

struct ContentDeleter {
    void operator()(FileContent *content) const { LinkLibrary().content_delete(content); }
};

std::unique_ptr<FileContent, ContentDeleter> ProgramContent(const ProtectedProgram &program, CalcModel model)
{
    const LinkFunctions &link = LinkLibrary();
    std::unique_ptr<FileContent, ContentDeleter> content(link.content_create(model));
    const std::size_t size = program.dataBytes();
    VarEntry *entry = content ? link.entry_create(static_cast<uint32_t>(size)) : nullptr;
    if (!entry)
        throw LinkError(LinkFailure::LinkBroken, "Mémoire insuffisante pour préparer l'envoi.");
    // A program's variable data starts with its size word, low byte first.
    entry->data[0] = static_cast<uint8_t>(program.bytes.size() & 0xff);
    entry->data[1] = static_cast<uint8_t>(program.bytes.size() >> 8);
    std::copy(program.bytes.begin(), program.bytes.end(), entry->data + 2);
    entry->size = static_cast<uint32_t>(size);
    entry->type = TI83p_ASM; // the protected program
    entry->attr = ATTRB_NONE;
    std::snprintf(entry->name, sizeof entry->name, "%s", program.name.c_str());
    link.content_add_entry(content.get(), entry); // the content owns the entry from here
    return content;
}

[[noreturn]] void ThrowCancelled(const std::string &name, const std::string &file)
{
    throw LinkError(LinkFailure::Cancelled, "Envoi de " + name + " annulé. Le fichier " + file + " est intact.");
}

[[noreturn]] void ThrowRefusal(const std::string &name, const std::string &why, const std::string &hint)
{
    throw LinkError(LinkFailure::Refused,
                    "La calculatrice refuse le programme " + name + " : " + why + ". " + hint);
}

// Turns the outcome of a send into the error it is, if it is one.
void CheckOutcome(int code, const SendState &state, const ProtectedProgram &program, const std::string &file)
{
    const std::string &name = program.name;
    const std::string untouched = "Le fichier " + file + " est intact.";
    if (state.cancelled())
        ThrowCancelled(name, file);
    // A refusal, whatever code the libraries make of it ("skip" even comes
    // back as success, with nothing stored).
    if (state.rejection == DBUS_REJ_MEMORY || code == LibraryOutOfMemory || state.usbError == DusbOutOfMemory)
        ThrowRefusal(name, "sa mémoire est pleine",
                     "Libérez de la mémoire sur la calculatrice (ou archivez des programmes) et réessayez.");
    if (state.rejection == DBUS_REJ_SKIP || state.usbError == DusbLockedVariable)
        ThrowRefusal(name, "elle ne remplace pas le programme de ce nom qu'elle contient déjà (archivé ou verrouillé)",
                     "Désarchivez ou supprimez ce programme sur la calculatrice et réessayez.");
    if (state.rejection == DBUS_REJ_EXIT)
        ThrowRefusal(name, "l'envoi a été interrompu sur la calculatrice", "Réessayez.");
    if (state.rejection > 0)
        ThrowRefusal(name, "code de refus " + std::to_string(state.rejection), "Réessayez.");
    if (state.usbError >= 0)
        ThrowRefusal(name, LibraryText(code != 0 ? code : DusbErrorBase), "Réessayez.");
    if (code == 0 && !(state.dataSent && state.endSent))
        ThrowRefusal(name, "elle n'a pas pris le programme", "Réessayez.");
    if (code == 0)
        return;
    if (!state.heard)
        throw LinkError(LinkFailure::NoCalculator,
                        "La calculatrice ne répond pas (" + LibraryText(code) + "). " + untouched + " "
                            + NoCalculatorHint(state.options->cable));
    throw LinkError(LinkFailure::LinkBroken,
                    "Le lien avec la calculatrice s'est rompu pendant l'envoi de " + name + " ("
                        + LibraryText(code) + "). " + untouched
                        + " Vérifiez le câble, rallumez la calculatrice si besoin et réessayez.");
}

std::mutex &SendLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::optional<LinkCable> LinkCableNamed(std::string_view name)
{
    for (const CableEntry &entry : Cables)
        if (entry.name == name)
            return entry.cable;
    return std::nullopt;
}

std::string_view LinkCableName(LinkCable cable)
{
    for (const CableEntry &entry : Cables)
        if (entry.cable == cable)
            return entry.name;
    return {};
}

const std::vector<std::string_view> &LinkCableNames()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const CableEntry &entry : Cables)
            all.push_back(entry.name);
        return all;
    }();
    return names;
}

SendReport SendProgram(const ProtectedProgram &program, const SendOptions &options)
{
    std::lock_guard<std::mutex> one(SendLock());
    const std::string file = program.name + ".8xp";
    try {
        LinkLibrary();
    } catch (const std::runtime_error &error) {
        throw LinkError(LinkFailure::NoCalculator,
                        std::string("Les bibliothèques du câble de liaison manquent (") + error.what()
                            + "). Installez les paquets libticalcs2-13 et libticables2-8.");
    }
    const LinkFunctions &link = LinkLibrary();

    const std::vector<Candidate> candidates = CandidatesFor(options.cable);
    if (candidates.empty())
        throw LinkError(LinkFailure::NoCalculator,
                        "Aucun câble de liaison ni calculatrice trouvé sur les ports USB. " + NoCalculatorHint(options.cable));

    int lastError = 0;
    bool opened = false;
    for (const Candidate &candidate : candidates) {
        if (options.cancel && options.cancel->load())
            ThrowCancelled(program.name, file);
        SendState state;
        state.options = &options;
        state.total = program.dataBytes();
        CalcUpdate update = QuietUpdate();

        if (candidate.cable == CABLE_TIE) {
            // An end of the virtual link alone carries nothing and reads
            // zeros: the emulator's end must be there first.
            CableHandle *probe = link.cable_new(candidate.cable, candidate.port);
            int present = 0;
            const int probed = probe ? link.cable_probe(probe, &present) : -1;
            if (probe)
                link.cable_del(probe);
            if (probed != 0 || !present)
                throw LinkError(LinkFailure::NoCalculator,
                                "Aucun émulateur n'est branché sur le lien virtuel. " + NoCalculatorHint(options.cable));
        }

        Connection connection(candidate, state, update);
        if (!connection.attached()) {
            lastError = connection.openError();
            continue;
        }
        opened = true;
        // The first calculator that answers takes the program.
        if (const int ready = link.calc_isready(connection.calc()); ready != 0) {
            lastError = ready;
            if (state.cancelled())
                CheckOutcome(ready, state, program, file);
            continue;
        }
        const auto content = ProgramContent(program, candidate.calculator);
        const int code = link.calc_send_var(connection.calc(), MODE_NORMAL, content.get());
        CheckOutcome(code, state, program, file);
        if (!SpeaksUsb(candidate.calculator)) {
            // The calculator acknowledges the end of transmission; the
            // libraries do not wait for it, but the link stays open until it
            // came (an emulator's end of the virtual link reads nothing once
            // ours is closed). The program is stored already: a missing
            // acknowledgement is no failure.
            link.z80_recv_ack(connection.calc(), nullptr);
        }
        state.sent = state.total;
        state.report();
        return {link.model_name(candidate.calculator), state.total};
    }
    if (!opened)
        throw LinkError(LinkFailure::NoCalculator,
                        "Le câble de liaison ne s'ouvre pas (" + LibraryText(lastError)
                            + "). Vérifiez que l'utilisateur a le droit d'y accéder (voir le README) et "
                              "qu'aucun autre programme ne l'utilise, puis réessayez.");
    throw LinkError(LinkFailure::NoCalculator,
                    "Aucune calculatrice ne répond (" + LibraryText(lastError) + "). " + NoCalculatorHint(options.cable));
}
