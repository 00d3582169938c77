/*
 * Plays the calculator's end of a TI link, over the TI-83 Plus link protocol or the TI-84 Plus USB
 * protocol, so that a computer can list, fetch and send variables. A Server loads its variables
 * and memory figures from a text file, then loops: wait for a request, answer it, wait again,
 * until a wait or a read fails. One named fault may be chosen at the start, and the answering
 * methods check for it at the step it spoils. Both protocols share the held variables, the room
 * count and the report, which gets a line for each notable event.
 */
#include "serving.h"

// C++ has no restrict keyword, so C headers that use it need the compiler's own spelling. The
// macro is dropped again after them to leave later code alone.
#define restrict __restrict
#include <cmdz80.h>
#include <dbus_pkt.h>
#include <dusb_cmd.h>
#include <dusb_rpkt.h>
#include <dusb_vpkt.h>
#undef restrict

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

constexpr uint8_t CalculatorId = DBUS_MID_TI83p_PC;
// The longest wait for a new request; once it passes with nothing received, serving ends. Steps
// inside a transfer wait five seconds instead.
constexpr auto Patience = std::chrono::seconds(60);
constexpr uint8_t DirectoryType = 0x19;
constexpr uint16_t UsbNoSuchVariable = 0x0004;
constexpr uint16_t UsbOutOfMemory = 0x000c;

struct Variable {
    std::string name; // up to 8 bytes, any bytes
    uint8_t type = 0;
    bool archived = false;
    std::vector<uint8_t> data;
};

// Takes two digits at a time, so "0A1F" gives 0x0A and 0x1F. A lone last digit is dropped, which
// lets a one-character word such as "-" stand for no bytes. Text that is not hex makes std::stoi
// throw.
std::vector<uint8_t> FromHex(const std::string &text)
{
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Printable(const std::string &name)
{
    std::string text;
    for (const char c : name)
        text += (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ? std::string(1, c) : "?";
    return text.empty() ? "-" : text;
}

class Server {
public:
    Server(CalcHandle *calc, CableHandle *cable, bool usb, const std::string &fault, const std::string &holding,
           std::ostream &report, const volatile std::sig_atomic_t &switchedOff)
        : m_calc(calc), m_cable(cable), m_usb(usb), m_report(report), m_switchedOff(switchedOff)
    {
        // Lines starting with an unknown word are skipped, and a file that cannot be opened leaves
        // nothing held, with the default memory figures and no limit on room.
        std::ifstream in(holding);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            // "var 4142 6 0 0100" holds AB with type 6, not archived, with the bytes 01 00. The
            // numbers are read as unsigned because reading into a uint8_t would take a single
            // character instead of a number.
            if (kind == "var") {
                std::string name, data;
                unsigned type = 0, archived = 0;
                words >> name >> type >> archived >> data;
                const std::vector<uint8_t> nameBytes = FromHex(name);
                m_held.push_back({std::string(nameBytes.begin(), nameBytes.end()), uint8_t(type), archived != 0,
                                  FromHex(data)});
            } else if (kind == "free") {
                words >> m_freeRam >> m_freeArchive;
            } else if (kind == "room") {
                words >> m_room;
            }
        }
        m_fault = fault;
        // "random:42" seeds the generator with 42. The three draws come in a fixed order (fault,
        // number, seed for garbage), so a seed repeats the same run; changing that order, or the
        // list of faults, changes what a seed leads to.
        if (fault.rfind("random:", 0) == 0) {
            std::mt19937 random(static_cast<uint32_t>(std::stoul(fault.substr(7))));
            const std::vector<std::string> &faults = ServingFaults();
            m_fault = faults[random() % faults.size()];
            m_number = random();
            m_random.seed(random());
        }
        // Noted after the draw, so the report names the fault picked and not the seed.
        if (!m_fault.empty())
            note("fault " + m_fault);
    }

    void run() { m_usb ? runUsb() : runLinkProtocol(); }

private:
    void note(const std::string &item)
    {
        // Flushed item by item, so a reader following the report sees each event as it happens.
        m_report << item << '\n';
        m_report.flush();
    }

    bool awaitData(std::chrono::milliseconds patience = Patience)
    {
        // Bytes already waiting win over the switch and the clock, because the cable is checked
        // first. A failed check counts as no data, and the caller gets the same false for a
        // switch-off as for a timeout.
        const auto until = std::chrono::steady_clock::now() + patience;
        for (;;) {
            CableStatus status = STATUS_NONE;
            if (ticables_cable_check(m_cable, &status) == 0 && (status & STATUS_RX))
                return true;
            if (m_switchedOff || std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Stays on the link without a word, reading what comes, until switched off.
    void goSilent()
    {
        note("silent");
        // No time limit applies here. Once the switch ends this loop, the caller returns to its
        // serving loop, whose next wait gives up as soon as no bytes are pending.
        while (!m_switchedOff) {
            uint8_t byte = 0;
            CableStatus status = STATUS_NONE;
            if (ticables_cable_check(m_cable, &status) == 0 && (status & STATUS_RX))
                ticables_cable_recv(m_cable, &byte, 1);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Only one fault is set in a run, so checks for different names never hold together. An empty
    // or unknown fault matches nothing and the serving goes normally.
    bool faulty(const char *name) const { return m_fault == name; }

    std::vector<uint8_t> garbage()
    {
        // Between 1 and 300 bytes, so never empty. The generator has a fixed seed unless a random
        // fault reseeds it, which makes the bytes repeatable.
        std::vector<uint8_t> bytes(1 + m_random() % 300);
        for (uint8_t &byte : bytes)
            byte = static_cast<uint8_t>(m_random());
        return bytes;
    }

    // Name and type must both match. The pointer leads into m_held, and a later store that adds a
    // variable may move it, so callers copy what they need first.
    const Variable *find(const std::string &name, uint8_t type) const
    {
        for (const Variable &held : m_held)
            if (held.name == name && held.type == type)
                return &held;
        return nullptr;
    }

    // Matches by name alone, unlike find: sending AB with another type replaces the held AB and
    // its type. Its archived flag stays as it was, while a new variable starts unarchived at the
    // end of the listing.
    void store(const std::string &name, uint8_t type, const std::vector<uint8_t> &data)
    {
        for (Variable &held : m_held)
            if (held.name == name) {
                held.type = type;
                held.data = data;
                note("stored " + Printable(name));
                return;
            }
        m_held.push_back({name, type, false, data});
        note("stored " + Printable(name));
    }

    // A negative m_room means no limit. With "room 2" the first two completed transfers pass and
    // the third is refused; replacing a held variable uses up room too.
    bool hasRoom() const { return m_room < 0 || m_taken < m_room; }

    // --- The TI-83 Plus link protocol.

    void sendRaw(std::vector<uint8_t> bytes) { ticables_cable_send(m_cable, bytes.data(), uint32_t(bytes.size())); }

    // A packet with data, laid out by hand so a fault can change any of it.
    std::vector<uint8_t> dataPacket(uint8_t cmd, const std::vector<uint8_t> &data)
    {
        // Four header bytes, the data, then a 16-bit sum of the data alone, low bytes first
        // throughout. Data FF 02 gives the length 02 00 and the sum 01 01. The length field holds
        // at most 65535.
        std::vector<uint8_t> bytes(4 + data.size());
        bytes[0] = CalculatorId;
        bytes[1] = cmd;
        bytes[2] = uint8_t(data.size() & 0xff);
        bytes[3] = uint8_t(data.size() >> 8);
        std::copy(data.begin(), data.end(), bytes.begin() + 4);
        unsigned sum = 0;
        for (const uint8_t byte : data)
            sum += byte;
        bytes.push_back(uint8_t(sum & 0xff));
        bytes.push_back(uint8_t((sum >> 8) & 0xff));
        return bytes;
    }

    // A packet without data is its four header bytes alone, with no checksum after them.
    void sendSimple(uint8_t cmd) { sendRaw({CalculatorId, cmd, 0, 0}); }

    // The data lands in m_buffer, and the next receive, also one made through expect, overwrites
    // it. Callers therefore copy names and contents out before they wait for anything else.
    bool receive(uint8_t &cmd, uint16_t &length, std::chrono::milliseconds patience = Patience)
    {
        if (!awaitData(patience))
            return false;
        uint8_t host = 0;
        return dbus_recv(m_calc, &host, &cmd, &length, m_buffer.data()) == 0;
    }

    // A packet with another command is used up and lost. The callers then drop the exchange and go
    // back to the main loop.
    bool expect(uint8_t wanted)
    {
        uint8_t cmd = 0;
        uint16_t length = 0;
        return receive(cmd, length, std::chrono::seconds(5)) && cmd == wanted;
    }

    std::vector<uint8_t> header(const Variable &variable, std::size_t size)
    {
        // Thirteen bytes: size, type, a name padded with zeros to eight, and two more. A size of
        // 300 goes out as 2C 01. The size is passed in separately because a fault may announce one
        // that differs from the data.
        std::vector<uint8_t> bytes{uint8_t(size & 0xff), uint8_t((size >> 8) & 0xff), variable.type};
        for (std::size_t i = 0; i < 8; ++i)
            bytes.push_back(i < variable.name.size() ? uint8_t(variable.name[i]) : 0);
        bytes.push_back(0);                               // version
        bytes.push_back(variable.archived ? 0x80 : 0x00); // where it is kept
        return bytes;
    }

    std::vector<Variable> listed()
    {
        // The faults change this copy only. A made-up entry can be listed, but a request for it is
        // answered as missing unless a held variable has the same name and type.
        std::vector<Variable> entries = m_held;
        if (faulty("many-entries")) {
            entries.clear();
            for (int i = 0; i < 100000; ++i) {
                char name[9];
                std::snprintf(name, sizeof name, "P%05d", i);
                entries.push_back({name, TI83p_ASM, false, {0, 0}});
            }
        }
        // The first name is given its length explicitly, and the names are cut to eight bytes, so
        // the last one becomes TOOLONGN. They follow the variables really held.
        if (faulty("odd-names")) {
            for (const std::string &name :
                 {std::string("\x01\xff/", 3), std::string("../X"), std::string("a"), std::string("\x5b"),
                  std::string(), std::string("A B"), std::string("TOOLONGNAME")})
                entries.push_back({name.substr(0, 8), TI83p_ASM, false, {0, 0}});
        }
        return entries;
    }

    // Each packet waits for its acknowledgement before the next goes out. If one fails to come,
    // the listing stops without its end packet or its line in the report.
    void listLinkProtocol()
    {
        sendSimple(DBUS_CMD_ACK);
        // The free memory first, in a data packet.
        sendRaw(dataPacket(DBUS_CMD_XDP, {uint8_t(m_freeRam & 0xff), uint8_t((m_freeRam >> 8) & 0xff), 0}));
        if (!expect(DBUS_CMD_ACK))
            return;
        const std::vector<Variable> entries = listed();
        std::size_t count = 0;
        for (const Variable &entry : entries) {
            // Falls silent after the first entry, so this fault shows only when at least two
            // entries are listed.
            if (faulty("listing-silent") && count == 1)
                return goSilent();
            std::vector<uint8_t> bytes = header(entry, entry.data.size());
            // Cut before the packet is built, so its length and checksum agree with the five bytes
            // left: the packet itself is sound and only the entry is too short.
            if (faulty("listing-cut"))
                bytes.resize(5);
            sendRaw(dataPacket(DBUS_CMD_VAR, bytes));
            // The entry goes out twice but is counted once, and one acknowledgement is awaited for
            // both.
            if (faulty("repeated"))
                sendRaw(dataPacket(DBUS_CMD_VAR, bytes));
            if (!expect(DBUS_CMD_ACK))
                return;
            ++count;
        }
        note("listed " + std::to_string(count));
        sendSimple(DBUS_CMD_EOT);
        expect(DBUS_CMD_ACK);
    }

    void handOverLinkProtocol(const std::string &name, uint8_t type)
    {
        sendSimple(DBUS_CMD_ACK);
        // These two faults deny a variable even when it is held. With "missing-skip" the answer is
        // the same as for a variable that really is missing.
        const Variable *held = faulty("missing-skip") || faulty("missing-eot") ? nullptr : find(name, type);
        if (!held) {
            note("missing " + Printable(name));
            if (faulty("missing-eot"))
                sendSimple(DBUS_CMD_EOT);
            else
                sendRaw(dataPacket(DBUS_CMD_SKP, {DBUS_REJ_SKIP}));
            return;
        }
        // The faults below work on copies, so the held variable stays whole for later requests and
        // listings.
        Variable answer = *held;
        std::vector<uint8_t> data = held->data;
        // Fixed before the data is shortened or lengthened, so those faults contradict the header.
        // Of 100 held bytes, "short-data" sends 50 and "long-data" sends 108 with the default
        // number 7, both under a header saying 100.
        std::size_t announced = data.size();
        if (faulty("other-name"))
            answer.name = "OTHER";
        if (faulty("other-type"))
            answer.type = TI83p_PRGM == type ? TI83p_ASM : TI83p_PRGM;
        if (faulty("short-data"))
            data.resize(data.size() / 2);
        if (faulty("long-data"))
            data.resize(data.size() + 1 + m_number % 4000, 0xAA);
        // Flips the lowest bit of the first byte, 0x10 becoming 0x11 for example, while the length
        // of the data stays right.
        if (faulty("size-word") && data.size() >= 2)
            data[0] ^= 0x01;
        // Here header and data agree with each other, at 101 bytes for 100 held, but not with the
        // size given in the listing.
        if (faulty("listed-size")) {
            data.push_back(0x55);
            announced = data.size();
        }
        if (faulty("garbage")) {
            std::vector<uint8_t> junk = garbage();
            sendRaw(junk);
            return goSilent();
        }
        if (faulty("out-of-order")) {
            sendRaw(dataPacket(DBUS_CMD_XDP, data));
            sendRaw(dataPacket(DBUS_CMD_VAR, header(answer, announced)));
            return goSilent();
        }
        sendRaw(dataPacket(DBUS_CMD_VAR, header(answer, announced)));
        if (faulty("repeated"))
            sendRaw(dataPacket(DBUS_CMD_VAR, header(answer, announced)));
        // The computer acknowledges the header and then asks for the contents, in that order.
        // Anything else ends the transfer before contents are sent.
        if (!expect(DBUS_CMD_ACK) || !expect(DBUS_CMD_CTS))
            return;
        sendSimple(DBUS_CMD_ACK);
        if (faulty("silent"))
            return goSilent();
        std::vector<uint8_t> packet = dataPacket(DBUS_CMD_XDP, data);
        // The last byte is the high half of the checksum, so the data arrives unchanged under a
        // wrong sum.
        if (faulty("bad-checksum"))
            packet.back() ^= 0x40;
        // The offset skips the four header bytes but may hit data or checksum, and the mask lies
        // between 1 and 255, so some byte always changes. With number 7 and 100 bytes of data,
        // byte 11 is changed by 8.
        if (faulty("flip"))
            packet[4 + m_number % (packet.size() - 4)] ^= uint8_t(1 + m_number % 255);
        // The header still announces the full length. A packet of 106 bytes is cut to 39, which
        // leaves the reader waiting for the rest.
        if (faulty("cut-off")) {
            packet.resize(4 + packet.size() / 3);
            sendRaw(packet);
            return goSilent();
        }
        sendRaw(packet);
        // Reported as handed only when the computer has acknowledged the contents.
        if (expect(DBUS_CMD_ACK))
            note("handed " + Printable(name));
    }

    void takeLinkProtocol(uint16_t length)
    {
        // Size, type and name take 2 + 1 + 8 bytes. A shorter request gets no answer, which keeps
        // bytes left in m_buffer by an earlier packet from being read as part of a name.
        if (length < 11)
            return;
        const uint8_t *h = m_buffer.data();
        // A name of eight bytes has no zero after it, hence the bounded length.
        const std::string name(reinterpret_cast<const char *>(h + 3), strnlen(reinterpret_cast<const char *>(h + 3), 8));
        const uint8_t type = h[2];
        sendSimple(DBUS_CMD_ACK);
        if (!hasRoom()) {
            sendRaw(dataPacket(DBUS_CMD_SKP, {DBUS_REJ_MEMORY}));
            note("refused 3");
            expect(DBUS_CMD_ACK);
            return;
        }
        sendSimple(DBUS_CMD_CTS);
        if (!expect(DBUS_CMD_ACK))
            return;
        uint8_t cmd = 0;
        uint16_t dataLength = 0;
        if (!receive(cmd, dataLength, std::chrono::seconds(5)) || cmd != DBUS_CMD_XDP)
            return;
        // Copied now because waiting for the end packet reuses m_buffer.
        std::vector<uint8_t> data(m_buffer.begin(), m_buffer.begin() + dataLength);
        sendSimple(DBUS_CMD_ACK);
        if (!expect(DBUS_CMD_EOT))
            return;
        sendSimple(DBUS_CMD_ACK);
        // Reached only after the end packet, so a transfer broken off earlier changes neither the
        // held variables nor the room used.
        ++m_taken;
        store(name, type, data);
    }

    void runLinkProtocol()
    {
        for (;;) {
            uint8_t cmd = 0;
            uint16_t length = 0;
            // A failed read ends the serving just as a timeout or the switch does. Commands not
            // named below are passed over without an answer.
            if (!receive(cmd, length))
                return;
            if (cmd == DBUS_CMD_RDY) {
                sendSimple(DBUS_CMD_ACK);
            } else if (cmd == DBUS_CMD_REQ && length >= 11) {
                const uint8_t *h = m_buffer.data();
                const uint8_t type = h[2];
                const std::string name(reinterpret_cast<const char *>(h + 3),
                                       strnlen(reinterpret_cast<const char *>(h + 3), 8));
                // A request for this type asks for the whole listing, and the name in it is
                // ignored.
                if (type == DirectoryType)
                    listLinkProtocol();
                else
                    handOverLinkProtocol(name, type);
            } else if (cmd == DBUS_CMD_RTS) {
                takeLinkProtocol(length);
            } else if (cmd == DBUS_CMD_EOT) {
                sendSimple(DBUS_CMD_ACK);
            }
        }
    }

    // --- The TI-84 Plus's own USB protocol.

    void sendPacket(uint16_t type, std::vector<uint8_t> data)
    {
        // The packet only points at the bytes; the by-value parameter keeps them alive until the
        // call returns.
        DUSBVirtualPacket packet{static_cast<uint32_t>(data.size()), type, data.empty() ? nullptr : data.data()};
        dusb_send_data(m_calc, &packet);
    }

    // One raw packet as a fault lays it out, then the computer's acknowledgement.
    void sendRawPacket(uint8_t type, const std::vector<uint8_t> &data, uint32_t size)
    {
        // The size is given apart from the data, so the two may differ. What the data does not
        // fill stays zero, and what exceeds the raw packet is left out.
        DUSBRawPacket raw{};
        raw.size = size;
        raw.type = type;
        std::copy_n(data.begin(), std::min(data.size(), sizeof raw.data), raw.data);
        dusb_send(m_calc, &raw);
        dusb_recv_acknowledge(m_calc);
    }

    // One virtual packet from the computer, its raw pieces acknowledged; a
    // new session's request for the raw size is answered on the way.
    bool receivePacket(uint16_t &type, std::vector<uint8_t> &data, std::chrono::milliseconds patience = Patience)
    {
        // Puts a virtual packet together from raw ones. The patience starts afresh for each raw
        // packet, so it does not bound the whole.
        data.clear();
        bool first = true;
        uint32_t size = 0;
        for (;;) {
            if (!awaitData(patience))
                return false;
            DUSBRawPacket raw{};
            if (dusb_recv(m_calc, &raw) != 0)
                return false;
            // This is not a piece of the virtual packet, so the next raw packet still counts as
            // the first.
            if (raw.type == DUSB_RPKT_BUF_SIZE_REQ) {
                dusb_send_buf_size_alloc(m_calc, 250);
                continue;
            }
            if (raw.type != DUSB_RPKT_VIRT_DATA && raw.type != DUSB_RPKT_VIRT_DATA_LAST)
                return false;
            const uint8_t *bytes = raw.data;
            uint32_t count = raw.size;
            if (first) {
                // The first piece opens with a four-byte size and a two-byte type, high bytes
                // first: 00 00 00 0A 00 01 means ten bytes of type 1. With fewer than six bytes
                // the subtraction below would wrap around.
                if (count < 6)
                    return false;
                size = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
                type = uint16_t(bytes[4] << 8 | bytes[5]);
                bytes += 6;
                count -= 6;
                first = false;
            }
            data.insert(data.end(), bytes, bytes + count);
            dusb_send_acknowledge(m_calc);
            // The pieces must add up to the announced size. In runUsb a mismatch ends the serving;
            // in takeUsb it drops the transfer.
            if (raw.type == DUSB_RPKT_VIRT_DATA_LAST)
                return data.size() == size;
        }
    }

    // High byte first, unlike the link protocol: 250 becomes 00 00 00 FA.
    static void Push32(std::vector<uint8_t> &bytes, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(value >> shift));
    }

    std::vector<uint8_t> usbHeader(const Variable &variable, uint32_t size, const std::vector<uint16_t> &ids)
    {
        // The first byte stays zero and the second is the name's length, so AB starts as 00 02 41
        // 42 00. The attributes follow in the order of ids, and an id not handled here gets four
        // zero bytes.
        std::vector<uint8_t> bytes(2 + variable.name.size());
        bytes[1] = uint8_t(variable.name.size());
        std::copy(variable.name.begin(), variable.name.end(), bytes.begin() + 2);
        if (!variable.name.empty())
            bytes.push_back(0); // an empty name has no end
        bytes.push_back(uint8_t(ids.size() >> 8));
        bytes.push_back(uint8_t(ids.size() & 0xff));
        for (const uint16_t id : ids) {
            bytes.push_back(uint8_t(id >> 8));
            bytes.push_back(uint8_t(id & 0xff));
            bytes.push_back(0); // known
            std::vector<uint8_t> value;
            if (id == DUSB_AID_VAR_SIZE)
                Push32(value, size);
            else if (id == DUSB_AID_VAR_TYPE)
                value = {0xF0, 0x07, 0x00, variable.type};
            else if (id == DUSB_AID_ARCHIVED)
                value = {uint8_t(variable.archived ? 1 : 0)};
            else
                value = {0, 0, 0, 0};
            // The value's length takes two bytes. Values here are at most four bytes long, so the
            // high one is zero.
            bytes.push_back(0);
            bytes.push_back(uint8_t(value.size()));
            bytes.insert(bytes.end(), value.begin(), value.end());
        }
        return bytes;
    }

    // Entries follow one another without a reply awaited here, and the free memory is not part of
    // the listing; answerParameters gives it on request.
    void listUsb()
    {
        const std::vector<uint16_t> ids{DUSB_AID_VAR_SIZE, DUSB_AID_VAR_TYPE, DUSB_AID_ARCHIVED};
        std::size_t count = 0;
        for (const Variable &entry : listed()) {
            if (faulty("listing-silent") && count == 1)
                return goSilent();
            std::vector<uint8_t> bytes = usbHeader(entry, uint32_t(entry.data.size()), ids);
            if (faulty("listing-cut"))
                bytes.resize(3);
            sendPacket(DUSB_VPKT_VAR_HDR, bytes);
            if (faulty("repeated"))
                sendPacket(DUSB_VPKT_VAR_HDR, bytes);
            ++count;
        }
        note("listed " + std::to_string(count));
        sendPacket(DUSB_VPKT_EOT, {});
    }

    void answerParameters(const std::vector<uint8_t> &request)
    {
        const unsigned count = request.size() >= 2 ? unsigned(request[0] << 8 | request[1]) : 0;
        std::vector<uint8_t> bytes{uint8_t(count >> 8), uint8_t(count & 0xff)};
        // Stops where the request runs out of ids, though the count already written stays the one
        // asked for. Each value is eight bytes long, sent as a zero high half and a 32-bit low
        // half; any id but the free flash gets the free RAM.
        for (unsigned i = 0; i < count && 2 + 2 * i + 1 < request.size(); ++i) {
            const uint16_t id = uint16_t(request[2 + 2 * i] << 8 | request[3 + 2 * i]);
            bytes.push_back(uint8_t(id >> 8));
            bytes.push_back(uint8_t(id & 0xff));
            bytes.push_back(0);
            bytes.push_back(0);
            bytes.push_back(8);
            Push32(bytes, 0);
            Push32(bytes, id == DUSB_PID_FREE_FLASH ? m_freeArchive : m_freeRam);
        }
        sendPacket(DUSB_VPKT_PARM_DATA, bytes);
    }

    void handOverUsb(const std::vector<uint8_t> &request)
    {
        // folder length (0), name length, name, 0, 01 FF FF FF FF, id count (2), ids, attribute count (2),
        // attributes (the type among them), 00 00
        std::size_t j = 0;
        // Reads through at() throw when the request ends too soon, and runUsb catches that. For AB
        // without a folder, the name starts at byte 2 and the id count at byte 10.
        const unsigned folderLength = request.at(j++);
        j += folderLength ? folderLength + 1 : 0;
        const unsigned nameLength = request.at(j++);
        const std::string name(request.begin() + long(j), request.begin() + long(j + nameLength));
        j += nameLength + 1 + 5;
        const unsigned idCount = request.at(j) << 8 | request.at(j + 1);
        j += 2;
        std::vector<uint16_t> ids;
        for (unsigned i = 0; i < idCount; ++i, j += 2)
            ids.push_back(uint16_t(request.at(j) << 8 | request.at(j + 1)));
        const unsigned attributeCount = request.at(j) << 8 | request.at(j + 1);
        j += 2;
        uint8_t type = 0;
        // An attribute is a two-byte id, a two-byte size and the value. Any value of four bytes is
        // taken as the type, in its last byte, and the last such attribute counts.
        for (unsigned i = 0; i < attributeCount; ++i) {
            const unsigned size = request.at(j + 2) << 8 | request.at(j + 3);
            if (size == 4)
                type = request.at(j + 4 + 3);
            j += 4 + size;
        }
        const Variable *held = faulty("missing-skip") || faulty("missing-eot") ? nullptr : find(name, type);
        if (!held) {
            note("missing " + Printable(name));
            sendPacket(DUSB_VPKT_ERROR, {uint8_t(UsbNoSuchVariable >> 8), uint8_t(UsbNoSuchVariable & 0xff)});
            return;
        }
        Variable answer = *held;
        std::vector<uint8_t> data = held->data;
        // As in the link protocol, this keeps the true size while faults change the data, except
        // for "listed-size", which raises both.
        uint32_t announced = uint32_t(data.size());
        if (faulty("other-name"))
            answer.name = "OTHER";
        if (faulty("other-type"))
            answer.type = TI83p_PRGM == type ? TI83p_ASM : TI83p_PRGM;
        if (faulty("short-data"))
            data.resize(data.size() / 2);
        if (faulty("long-data"))
            data.resize(data.size() + 1 + m_number % 4000, 0xAA);
        if (faulty("size-word") && data.size() >= 2)
            data[0] ^= 0x01;
        if (faulty("listed-size")) {
            data.push_back(0x55);
            announced = uint32_t(data.size());
        }
        if (faulty("garbage")) {
            std::vector<uint8_t> junk = garbage();
            ticables_cable_send(m_cable, junk.data(), uint32_t(junk.size()));
            return goSilent();
        }
        if (faulty("out-of-order")) {
            sendPacket(DUSB_VPKT_VAR_CNTS, data);
            return goSilent();
        }
        // Carries the attributes the computer asked for, in its order, not the fixed three of the
        // listing.
        sendPacket(DUSB_VPKT_VAR_HDR, usbHeader(answer, announced, ids));
        if (faulty("repeated"))
            sendPacket(DUSB_VPKT_VAR_HDR, usbHeader(answer, announced, ids));
        if (faulty("silent"))
            return goSilent();
        if (faulty("bad-checksum") || faulty("cut-off") || faulty("flip")) {
            // The contents' first raw packet announces fewer bytes than follow
            // (or more), then continuation packets keep coming.
            std::vector<uint8_t> first;
            // Of the 250 bytes, six are this size and type, so 244 bytes of contents follow an
            // announcement of 10, or of m_number for "flip".
            Push32(first, faulty("flip") ? uint32_t(m_number) : 10);
            first.push_back(uint8_t(DUSB_VPKT_VAR_CNTS >> 8));
            first.push_back(uint8_t(DUSB_VPKT_VAR_CNTS & 0xff));
            first.resize(250, 0x11);
            sendRawPacket(DUSB_RPKT_VIRT_DATA, first, 250);
            // No piece is marked as the last, so the virtual packet is never completed. The switch
            // is checked between pieces to let a long run stop early.
            for (int i = 0; i < (faulty("cut-off") ? 1 : 40) && !m_switchedOff; ++i)
                sendRawPacket(DUSB_RPKT_VIRT_DATA, std::vector<uint8_t>(250, 0x22), 250);
            return goSilent();
        }
        sendPacket(DUSB_VPKT_VAR_CNTS, data);
        // Noted once the contents are sent; unlike the link protocol, no reply is checked first.
        note("handed " + Printable(name));
    }

    void takeUsb(const std::vector<uint8_t> &request)
    {
        std::size_t j = 0;
        const unsigned folderLength = request.at(j++);
        j += folderLength ? folderLength + 1 : 0;
        const unsigned nameLength = request.at(j++);
        // Only eight bytes of the name are kept, but the position moves on by its full length so
        // that the attributes are still found.
        const std::string name(request.begin() + long(j), request.begin() + long(j + std::min(nameLength, 8u)));
        j += nameLength + 1 + 5;
        const unsigned count = request.at(j) << 8 | request.at(j + 1);
        j += 2;
        uint8_t type = 0;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned id = request.at(j) << 8 | request.at(j + 1);
            const unsigned size = request.at(j + 2) << 8 | request.at(j + 3);
            // The id is checked along with the size, since other attributes, such as the
            // variable's size, may take four bytes too.
            if (id == DUSB_AID_VAR_TYPE && size == 4)
                type = request.at(j + 4 + 3);
            j += 4 + size;
        }
        // Refused before the contents are asked for, so the computer gets the error in place of
        // the go-ahead.
        if (!hasRoom()) {
            sendPacket(DUSB_VPKT_ERROR, {uint8_t(UsbOutOfMemory >> 8), uint8_t(UsbOutOfMemory & 0xff)});
            note("refused 12");
            return;
        }
        sendPacket(DUSB_VPKT_DATA_ACK, {0x01, 0x00});
        uint16_t contentType = 0;
        std::vector<uint8_t> data;
        if (!receivePacket(contentType, data, std::chrono::seconds(5)) || contentType != DUSB_VPKT_VAR_CNTS)
            return;
        sendPacket(DUSB_VPKT_DATA_ACK, {0x01, 0x00});
        uint16_t endType = 0;
        std::vector<uint8_t> end;
        if (!receivePacket(endType, end, std::chrono::seconds(5)) || endType != DUSB_VPKT_EOT)
            return;
        // As in takeLinkProtocol, nothing is stored or counted until the end packet has come.
        ++m_taken;
        store(name, type, data);
    }

    void runUsb()
    {
        // Each session first asks how large the raw packets may be
        // (answered as the packets come).
        for (;;) {
            uint16_t type = 0;
            std::vector<uint8_t> data;
            if (!receivePacket(type, data))
                return;
            // A request too short for its own fields is noted and dropped, and the loop goes on to
            // the next. Packet types not named here get no answer.
            try {
                if (type == DUSB_VPKT_PING)
                    sendPacket(DUSB_VPKT_MODE_SET, {0x00, 0x00, 0x00, 0x00});
                else if (type == DUSB_VPKT_DIR_REQ)
                    listUsb();
                else if (type == DUSB_VPKT_PARM_REQ)
                    answerParameters(data);
                else if (type == DUSB_VPKT_VAR_REQ)
                    handOverUsb(data);
                else if (type == DUSB_VPKT_RTS)
                    takeUsb(data);
            } catch (const std::out_of_range &) {
                note("broken request");
            }
        }
    }

    // Both handles are borrowed from the caller and are not closed here.
    CalcHandle *m_calc;
    CableHandle *m_cable;
    bool m_usb;
    std::ostream &m_report;
    // Held by reference and volatile, so each check sees the current value; a signal handler may
    // set this type. It must outlive the Server, as must the report.
    const volatile std::sig_atomic_t &m_switchedOff;
    std::vector<Variable> m_held;
    uint32_t m_freeRam = 24000;
    uint32_t m_freeArchive = 1000000;
    long m_room = -1;
    long m_taken = 0;
    std::string m_fault;
    // Sets how far or where a fault such as "long-data" or "flip" strikes. A fault chosen by name
    // keeps 7, a random one draws its own.
    uint32_t m_number = 7;
    std::mt19937 m_random{1};
    // A 16-bit packet length can announce up to 65535 bytes, and the buffer holds them all.
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(65536 + 6);
};

} // namespace

// The names must match those given to faulty() letter for letter; a name nothing checks would
// serve without a fault. The list is built on first use and lasts to the program's end, so the
// reference stays valid.
const std::vector<std::string> &ServingFaults()
{
    static const std::vector<std::string> faults = {
        "many-entries", "odd-names",  "listing-cut", "listing-silent", "short-data", "long-data",
        "size-word",    "listed-size", "bad-checksum", "other-name",   "other-type", "repeated",
        "out-of-order", "silent",     "garbage",     "flip",           "cut-off",    "missing-eot",
        "missing-skip",
    };
    return faults;
}

void ServePrograms(CalcHandle *calc, CableHandle *cable, bool usb, const std::string &fault,
                   const std::string &holding, std::ostream &report, const volatile std::sig_atomic_t &switchedOff)
{
    // The libraries' reads here only wait for the rest of what the computer
    // is sending, or for its acknowledgement: a short wait lets the
    // calculator leave soon after a computer that gave up.
    ticables_options_set_timeout(cable, 5);
    // Blocks until the serving ends. The Server lives just for this statement, so what the
    // computer sent is gone afterwards, except for its lines in the report.
    Server(calc, cable, usb, fault, holding, report, switchedOff).run();
}
