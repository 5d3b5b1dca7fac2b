/*
 * Sends one echo request over an open ICMP socket and waits until a matching reply, an error or
 * the deadline ends the wait. A fresh tag marks the request, and each message read is compared
 * with that tag and the target; unrelated ones lead back to poll with the time that is left. The
 * socket kind decides how the request is sent and whether an IP header must be stripped before the
 * message is classified. A datagram socket stays connected to the target afterwards.
 */
#include "EchoProbe.h"
#include "IcmpEcho.h"
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdint>

namespace netprobe {

namespace {

using Clock = std::chrono::steady_clock;

// Identifier and sequence of one request. A raw socket sees the replies of
// every process, so concurrent probes must not pick the same pair.
struct EchoTag {
    std::uint16_t identifier;
    std::uint16_t sequence;
};

// Splits 32 random bits in two: 0x12345678 gives identifier 0x1234 and sequence 0x5678. If
// getrandom cannot deliver all four bytes without blocking, clock and thread id are mixed instead;
// the odd multiplier keeps different thread ids apart even at the same clock tick.
EchoTag newTag()
{
    std::uint32_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        const auto now = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
        bits = static_cast<std::uint32_t>(now ^ (now >> 32))
            ^ static_cast<std::uint32_t>(::gettid()) * 2654435761u;
    }
    return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits)};
}

sockaddr_in addressOf(in_addr target)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = target;
    return sa;
}

bool send(IcmpSocket &socket, in_addr target, const EchoTag &tag)
{
    const auto request = buildEchoRequest(tag.identifier, tag.sequence);
    const sockaddr_in to = addressOf(target);
    const auto *toAddress = reinterpret_cast<const sockaddr *>(&to);
    if (socket.kind() == IcmpSocket::Kind::Datagram) {
        // Connected, so that ICMP errors about the request end the wait.
        if (::connect(socket.descriptor(), toAddress, sizeof to) != 0)
            return false;
        return ::send(socket.descriptor(), request.data(), request.size(), 0)
            == static_cast<ssize_t>(request.size());
    }
    return ::sendto(socket.descriptor(), request.data(), request.size(), 0, toAddress, sizeof to)
        == static_cast<ssize_t>(request.size());
}

// Reads one waiting message and tells what it means for our request.
IcmpMatch receiveOne(IcmpSocket &socket, in_addr target, const EchoTag &tag)
{
    // Only headers are read: at most 60 + 8 bytes of the packet and 60 + 8 of a request quoted in
    // an error, 136 in all. A longer message is cut at 512 without losing any of them.
    std::array<std::uint8_t, 512> buffer{};
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    // MSG_DONTWAIT keeps this from blocking past the deadline if poll announced a message that is
    // no longer there.
    const ssize_t n = ::recvfrom(socket.descriptor(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr *>(&from), &fromSize);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return IcmpMatch::Unrelated;
        return IcmpMatch::Refused; // an ICMP error reported on the connected socket
    }
    const std::span<const std::uint8_t> received(buffer.data(), static_cast<std::size_t>(n));
    if (socket.kind() == IcmpSocket::Kind::Datagram)
        return classifyIcmpMessage(received, from.sin_addr, target, tag.identifier,
                                   tag.sequence, false);
    // A raw socket delivers the IP header too, so the sender is taken from it. A malformed packet
    // gives an empty message, which is classified as Unrelated.
    in_addr sender{};
    const auto message = icmpMessageOfPacket(received, sender);
    return classifyIcmpMessage(message, sender, target, tag.identifier, tag.sequence, true);
}

} // namespace

EchoOutcome sendEchoAndWait(IcmpSocket &socket, in_addr target,
                            std::chrono::milliseconds timeout)
{
    const EchoTag tag = newTag();
    if (!send(socket, target, tag))
        return EchoOutcome::Refused;
    // Fixed once, so a stream of unrelated messages cannot prolong the wait.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Rounded up: 0.4 ms left becomes 1 ms. Rounding down would give 0 and report a timeout
        // too early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return EchoOutcome::TimedOut;
        pollfd waiting{socket.descriptor(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return EchoOutcome::Refused;
        if (ready <= 0)
            continue;
        switch (receiveOne(socket, target, tag)) {
        case IcmpMatch::Answered:
            return EchoOutcome::Answered;
        case IcmpMatch::Refused:
            return EchoOutcome::Refused;
        case IcmpMatch::Unrelated:
            break;
        }
    }
}

} // namespace netprobe
