/*
 * Runs a test body on a worker thread that has first moved into a new network namespace, and reads
 * the ICMP traffic there from a raw socket. Setup brings loopback up if asked and then writes two
 * kernel settings, stopping at the first failure, in which case the body does not run. A socket
 * belongs to the namespace of the thread that creates it, so a listener has to be constructed
 * inside the body.
 */
#include "NetworkNamespace.h"
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

std::string errorText(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

std::string writeSysctl(const char *path, const char *value)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errorText(path);
    const ssize_t length = static_cast<ssize_t>(std::strlen(value));
    const bool written = ::write(fd, value, static_cast<size_t>(length)) == length;
    ::close(fd);
    return written ? std::string() : errorText(path);
}

std::string bringLoopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errorText("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string failure;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        failure = errorText("SIOCGIFFLAGS lo");
    } else {
        // The flags are read first and IFF_UP is added to them, because SIOCSIFFLAGS replaces the
        // whole set.
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
            failure = errorText("SIOCSIFFLAGS lo");
    }
    ::close(fd);
    return failure;
}

std::string prepare(const NamespaceSetup &setup)
{
    // unshare() moves only the calling thread into the new namespace.
    if (::unshare(CLONE_NEWNET) != 0)
        return errorText("unshare(CLONE_NEWNET)");
    std::string failure;
    if (setup.loopbackUp)
        failure = bringLoopbackUp();
    // The settings are per namespace, so they are written after unshare(). "1 0" is an empty
    // range, its lower end above its upper, and so allows no group to open datagram ICMP sockets.
    if (failure.empty())
        failure = writeSysctl("/proc/sys/net/ipv4/ping_group_range",
                              setup.datagramPingAllowed ? "0 2147483647" : "1 0");
    if (failure.empty())
        failure = writeSysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all",
                              setup.ignoreEcho ? "1" : "0");
    return failure;
}

} // namespace

std::string runInFreshNetworkNamespace(const NamespaceSetup &setup,
                                       const std::function<void()> &body)
{
    std::string failure;
    std::thread worker([&] {
        failure = prepare(setup);
        if (failure.empty())
            body();
    });
    // The captured failure is read only after the join, so it needs no lock, and the references to
    // setup and body stay valid while the thread runs.
    worker.join();
    return failure;
}

IcmpListener::IcmpListener()
    : m_fd(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP))
{
}

IcmpListener::~IcmpListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<IcmpListener::Packet> IcmpListener::pendingEchoRequests()
{
    std::vector<Packet> packets;
    std::array<unsigned char, 512> buffer{};
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        // With nothing left to read, the non-blocking recv returns -1, which ends the loop here.
        if (n < 20)
            break;
        const std::size_t header = static_cast<std::size_t>(buffer[0] & 0x0f) * 4;
        // Ensures that at least one ICMP byte was received before buffer[header] is read. A
        // 28-byte datagram starting with 0x45 has its type at offset 20 and an ICMP size of 8.
        if (header >= static_cast<std::size_t>(n))
            continue;
        Packet packet;
        packet.ttl = buffer[8];
        packet.type = buffer[header];
        packet.icmpSize = static_cast<std::size_t>(n) - header;
        // On loopback the kernel's replies reach this socket too; without the filter, one answered
        // ping would leave two packets.
        if (packet.type == 8)
            packets.push_back(packet);
    }
    return packets;
}
