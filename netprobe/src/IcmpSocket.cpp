/*
 * Opens ICMP sockets and ties each descriptor to one owning object. Moving hands the descriptor on
 * and leaves -1 behind, which release takes as nothing to close.
 */
#include "IcmpSocket.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netprobe {

namespace {

constexpr int kTimeToLive = 255;

} // namespace

std::optional<IcmpSocket> IcmpSocket::open(Kind kind)
{
    const int type = kind == Kind::Datagram ? SOCK_DGRAM : SOCK_RAW;
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return std::nullopt;
    // Wrapped before the TTL is set, so that the destructor closes the descriptor if setsockopt
    // fails.
    IcmpSocket socket(fd, kind);
    if (::setsockopt(fd, IPPROTO_IP, IP_TTL, &kTimeToLive, sizeof kTimeToLive) != 0)
        return std::nullopt;
    return socket;
}

std::optional<IcmpSocket> IcmpSocket::openPreferred()
{
    if (auto socket = open(Kind::Datagram))
        return socket;
    return open(Kind::Raw);
}

IcmpSocket::IcmpSocket(IcmpSocket &&other) noexcept : m_fd(other.m_fd), m_kind(other.m_kind)
{
    // Otherwise both objects would close the same descriptor, and the new owner would lose its
    // socket.
    other.m_fd = -1;
}

IcmpSocket &IcmpSocket::operator=(IcmpSocket &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_kind = other.m_kind;
        other.m_fd = -1;
    }
    return *this;
}

IcmpSocket::~IcmpSocket()
{
    release();
}

void IcmpSocket::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace netprobe
