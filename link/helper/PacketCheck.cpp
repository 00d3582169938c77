/*
 * Follows the packets of both protocols as they pass and returns a fault for one that does not
 * fit. For the link protocol it counts the sent packets that still wait for an acknowledgement and
 * holds a single permit for a clear-to-send. For USB it adds up a virtual packet's data over its
 * raw packets and compares the sum with the announced size. A fault is just returned here; it
 * sticks once refuse() is given it.
 */
#include "link/helper/PacketCheck.h"

#include "link/TiLink.h"

namespace {

std::uint32_t Big32(const std::uint8_t *bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

} // namespace

void PacketCheck::linkSending(std::uint8_t command)
{
    switch (command) {
    case DBUS_CMD_ACK: // ours answer the calculator's
    case DBUS_CMD_CTS:
        break;
    case DBUS_CMD_RTS:
    case DBUS_CMD_VAR:
        // One request to send brings the count to 1: the first acknowledgement takes it back to 0,
        // and a second one is a repeat.
        ++m_awaitingAcknowledge;
        m_clearToSendAllowed = true;
        break;
    default:
        ++m_awaitingAcknowledge;
        break;
    }
}

PacketFault PacketCheck::linkReceived(std::uint8_t command, std::uint16_t)
{
    switch (command) {
    case DBUS_CMD_ACK:
        if (m_awaitingAcknowledge == 0)
            return PacketFault::RepeatedAcknowledge;
        --m_awaitingAcknowledge;
        return PacketFault::None;
    case DBUS_CMD_CTS:
        if (!m_clearToSendAllowed)
            return PacketFault::RepeatedClearToSend;
        // The permit is used up, so another clear-to-send before the next request is a repeat.
        m_clearToSendAllowed = false;
        return PacketFault::None;
    case DBUS_CMD_SKP:
        // A refusal takes the clear-to-send's place.
        m_clearToSendAllowed = false;
        return PacketFault::None;
    default:
        return PacketFault::None;
    }
}

void PacketCheck::usbPacketBegins()
{
    m_inVirtualPacket = false;
    m_announced = m_arrived = 0;
}

PacketFault PacketCheck::usbRawReceived(std::uint8_t type, std::uint32_t size, const std::uint8_t *data)
{
    switch (type) {
    case DUSB_RPKT_BUF_SIZE_REQ:
    case DUSB_RPKT_BUF_SIZE_ALLOC: {
        if (size != 4 || !data)
            return PacketFault::Malformed;
        const std::uint32_t buffer = Big32(data);
        if (buffer < SmallestBuffer)
            return PacketFault::BufferSizeTooSmall;
        if (buffer > LargestBuffer)
            return PacketFault::BufferSizeTooLarge;
        return PacketFault::None;
    }
    case DUSB_RPKT_VIRT_DATA:
    case DUSB_RPKT_VIRT_DATA_LAST: {
        const bool last = type == DUSB_RPKT_VIRT_DATA_LAST;
        if (!m_inVirtualPacket) {
            // The first raw packet of a virtual packet: its size and type.
            if (size < DUSB_DH_SIZE || !data)
                return PacketFault::CutShort;
            m_announced = Big32(data);
            const std::uint16_t virtualType = std::uint16_t(data[4] << 8 | data[5]);
            if (m_announced > LargestVirtualPacket)
                return PacketFault::Oversized;
            if (virtualType == DUSB_VPKT_ERROR && m_announced < 2)
                return PacketFault::ShortError;
            if (virtualType == DUSB_VPKT_DELAY_ACK && m_announced < 4)
                return PacketFault::ShortDelay;
            // The announced size leaves the header out. With 300 announced and 244 bytes after the
            // header, a last raw packet of 56 makes it exact.
            m_arrived = size - DUSB_DH_SIZE;
            m_inVirtualPacket = true;
        } else {
            m_arrived += size;
        }
        if (m_arrived > m_announced)
            return PacketFault::BeyondAnnounced;
        if (last) {
            m_inVirtualPacket = false;
            if (m_arrived != m_announced)
                return PacketFault::CutShort;
        }
        return PacketFault::None;
    }
    default:
        return PacketFault::None;
    }
}
