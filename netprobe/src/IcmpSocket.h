#pragma once
#include <optional>

namespace netprobe {

// An ICMP socket with TTL 255, closed when the object goes.
class IcmpSocket {
public:
    enum class Kind {
        Datagram, // SOCK_DGRAM/IPPROTO_ICMP: allowed by net.ipv4.ping_group_range
        Raw,      // SOCK_RAW/IPPROTO_ICMP: needs CAP_NET_RAW
    };

    // nullopt when the system does not allow a socket of that kind.
    static std::optional<IcmpSocket> open(Kind kind);
    // A datagram socket, or a raw socket when datagram sockets are not allowed.
    static std::optional<IcmpSocket> openPreferred();

    IcmpSocket(IcmpSocket &&other) noexcept;
    IcmpSocket &operator=(IcmpSocket &&other) noexcept;
    IcmpSocket(const IcmpSocket &) = delete;
    IcmpSocket &operator=(const IcmpSocket &) = delete;
    ~IcmpSocket();

    Kind kind() const { return m_kind; }
    int descriptor() const { return m_fd; }

private:
    IcmpSocket(int fd, Kind kind) : m_fd(fd), m_kind(kind) {}
    void release();

    int m_fd = -1;
    Kind m_kind = Kind::Datagram;
};

} // namespace netprobe
