#pragma once

#include "link/LinkProblem.h"

#include <cstddef>
#include <cstdint>

// What a calculator never sends, refused where the libraries let us see a
// packet before they read it: the hooks of the link protocol's packet headers
// and of the USB protocol's raw packets. The first refusal sticks.
class PacketCheck {
public:
    // --- The TI-83 Plus link protocol: each packet the computer sends that
    // waits for an acknowledgement allows one; a request to send allows one
    // clear-to-send (or a refusal in its place).
    void linkSending(std::uint8_t command);
    PacketFault linkReceived(std::uint8_t command, std::uint16_t length);

    // --- The TI-84 Plus's USB protocol: raw packets, the first of each
    // virtual packet announcing its size and type.
    void usbPacketBegins();
    PacketFault usbRawReceived(std::uint8_t type, std::uint32_t size, const std::uint8_t *data);

    void refuse(PacketFault fault)
    {
        if (m_fault == PacketFault::None)
            m_fault = fault;
    }
    bool refused() const { return m_fault != PacketFault::None; }
    PacketFault fault() const { return m_fault; }

    // The protocol's bounds of a raw packet's data, as the two ends agree on
    // it: at least a virtual packet's header, at most what a raw packet holds.
    static constexpr std::uint32_t SmallestBuffer = 6;
    static constexpr std::uint32_t LargestBuffer = 1023;
    // The most a virtual packet may announce: a variable's 64 KiB and its
    // header, more than any exchange with a calculator of this family carries.
    static constexpr std::uint32_t LargestVirtualPacket = 65536 + 1024;

private:
    PacketFault m_fault = PacketFault::None;
    // Link protocol.
    int m_awaitingAcknowledge = 0;
    bool m_clearToSendAllowed = false;
    // USB protocol.
    bool m_inVirtualPacket = false;
    std::uint32_t m_announced = 0;
    std::uint32_t m_arrived = 0;
};
