#pragma once
#include <netinet/in.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace netprobe {

constexpr std::size_t kIcmpHeaderSize = 8;

// RFC 1071 checksum over data; the result is in network byte order when
// stored with its high byte first.
std::uint16_t internetChecksum(std::span<const std::uint8_t> data);

// An echo request without payload: type 8, code 0, checksum, identifier, sequence.
std::array<std::uint8_t, kIcmpHeaderSize> buildEchoRequest(std::uint16_t identifier,
                                                           std::uint16_t sequence);

enum class IcmpMatch {
    Unrelated, // some other message: keep waiting
    Answered,  // the echo reply to our request
    Refused,   // an ICMP error about our request
};

// What one received ICMP message (without IP header) means for our request.
// A datagram socket receives only its own messages and its identifier is set
// by the kernel, so checkIdentifier is false there; a raw socket sees every
// ICMP message of the host and checks sender and identifier.
IcmpMatch classifyIcmpMessage(std::span<const std::uint8_t> message, in_addr sender,
                              in_addr target, std::uint16_t identifier,
                              std::uint16_t sequence, bool checkIdentifier);

// The ICMP message inside an IPv4 packet read from a raw socket; empty when
// the packet is malformed. sender receives the packet's source address.
std::span<const std::uint8_t> icmpMessageOfPacket(std::span<const std::uint8_t> packet,
                                                  in_addr &sender);

} // namespace netprobe
