/*
 * Builds echo requests and judges received ICMP bytes, working purely on memory without touching a
 * socket. A reply is matched by its own fields, an error by the request it quotes, so the IP
 * header parser serves both packets from a raw socket and the quoted datagram. Lengths are checked
 * before header fields are read, and input that is too short ends as Unrelated or as an empty
 * span.
 */
#include "IcmpEcho.h"
#include <netinet/ip.h>
#include <cstring>

namespace netprobe {

namespace {

constexpr std::uint8_t kEchoReply = 0;
constexpr std::uint8_t kDestinationUnreachable = 3;
constexpr std::uint8_t kSourceQuench = 4;
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kTimeExceeded = 11;
constexpr std::uint8_t kParameterProblem = 12;
constexpr std::size_t kMinIpHeaderSize = 20;

// The caller must have checked that two bytes are there. Joining single bytes works for any
// alignment and host byte order.
std::uint16_t readBigEndian16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

bool isErrorType(std::uint8_t type)
{
    return type == kDestinationUnreachable || type == kSourceQuench || type == kTimeExceeded
        || type == kParameterProblem;
}

bool sameAddress(in_addr a, in_addr b)
{
    return a.s_addr == b.s_addr;
}

// An ICMP error quotes the IP header and the first 8 bytes of the datagram
// that caused it; it concerns us when that datagram is our echo request.
bool quotesOurRequest(std::span<const std::uint8_t> quoted, in_addr target,
                      std::uint16_t identifier, std::uint16_t sequence, bool checkIdentifier)
{
    // Filled by the parser but not compared: the source of our own request is a local address the
    // caller does not pass in.
    in_addr quotedSource{};
    if (quoted.size() < kMinIpHeaderSize || quoted[9] != IPPROTO_ICMP)
        return false;
    in_addr quotedDestination{};
    std::memcpy(&quotedDestination, quoted.data() + 16, sizeof quotedDestination);
    const std::span<const std::uint8_t> request = icmpMessageOfPacket(quoted, quotedSource);
    if (!sameAddress(quotedDestination, target) || request.size() < kIcmpHeaderSize)
        return false;
    return request[0] == kEchoRequest && readBigEndian16(request.data() + 6) == sequence
        && (!checkIdentifier || readBigEndian16(request.data() + 4) == identifier);
}

} // namespace

// For identifier 0x1234 and sequence 1 the words 0x0800, 0, 0x1234 and 1 add up to 0x1a35, and the
// complement 0xe5ca is the checksum.
std::uint16_t internetChecksum(std::span<const std::uint8_t> data)
{
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < data.size(); i += 2)
        sum += readBigEndian16(data.data() + i);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (i < data.size())
        sum += static_cast<std::uint32_t>(data[i]) << 8;
    // One fold can carry again: 0x1ffff becomes 0x10000, and only the second round gives 1.
    while (sum >> 16)
        sum = (sum & 0xffffu) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum & 0xffffu);
}

std::array<std::uint8_t, kIcmpHeaderSize> buildEchoRequest(std::uint16_t identifier,
                                                           std::uint16_t sequence)
{
    std::array<std::uint8_t, kIcmpHeaderSize> packet{
        kEchoRequest, 0, 0, 0,
        static_cast<std::uint8_t>(identifier >> 8), static_cast<std::uint8_t>(identifier),
        static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence),
    };
    // Computed while bytes 2 and 3 are still zero, as the checksum covers its own field; they are
    // filled in afterwards.
    const std::uint16_t checksum = internetChecksum(packet);
    packet[2] = static_cast<std::uint8_t>(checksum >> 8);
    packet[3] = static_cast<std::uint8_t>(checksum);
    return packet;
}

IcmpMatch classifyIcmpMessage(std::span<const std::uint8_t> message, in_addr sender,
                              in_addr target, std::uint16_t identifier,
                              std::uint16_t sequence, bool checkIdentifier)
{
    if (message.size() < kIcmpHeaderSize)
        return IcmpMatch::Unrelated;
    const std::uint8_t type = message[0];
    if (type == kEchoReply) {
        const bool ours = sameAddress(sender, target)
            && readBigEndian16(message.data() + 6) == sequence
            && (!checkIdentifier || readBigEndian16(message.data() + 4) == identifier);
        return ours ? IcmpMatch::Answered : IcmpMatch::Unrelated;
    }
    // The sender of an error is not compared with the target, because a router on the way may
    // report it. The quoted destination is checked instead.
    if (isErrorType(type)
        && quotesOurRequest(message.subspan(kIcmpHeaderSize), target, identifier, sequence,
                            checkIdentifier))
        return IcmpMatch::Refused;
    return IcmpMatch::Unrelated;
}

std::span<const std::uint8_t> icmpMessageOfPacket(std::span<const std::uint8_t> packet,
                                                  in_addr &sender)
{
    if (packet.size() < kMinIpHeaderSize || (packet[0] >> 4) != 4)
        return {};
    // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes, 0x4f gives 60. A length
    // below 20 or beyond the packet is rejected before subspan, which would otherwise run out of
    // range.
    const std::size_t headerSize = static_cast<std::size_t>(packet[0] & 0x0f) * 4;
    if (headerSize < kMinIpHeaderSize || headerSize > packet.size())
        return {};
    std::memcpy(&sender, packet.data() + 12, sizeof sender);
    return packet.subspan(headerSize);
}

} // namespace netprobe
