#pragma once
#include <functional>
#include <string>
#include <vector>

// A private network namespace for one test: created on a thread of its own,
// so the rest of the process keeps the machine's network, and gone when the
// thread ends.
struct NamespaceSetup {
    bool loopbackUp = true;
    bool datagramPingAllowed = false; // net.ipv4.ping_group_range covers every group
    bool ignoreEcho = false;          // net.ipv4.icmp_echo_ignore_all: the namespace stays silent
};

// Runs body inside the namespace. Returns an empty text when it ran, else why
// the namespace could not be made (the caller skips).
std::string runInFreshNetworkNamespace(const NamespaceSetup &setup,
                                       const std::function<void()> &body);

// Runs body in a fresh namespace from a test, skipping the test when none can be made.
#define RUN_IN_NAMESPACE(setup, body)                                          \
    do {                                                                       \
        const std::string why = runInFreshNetworkNamespace(setup, body);      \
        if (!why.empty())                                                      \
            GTEST_SKIP() << "no private network namespace: " << why;           \
    } while (0)

// A raw ICMP socket that sees every ICMP message arriving in the current
// namespace; used to check what was put on the wire.
class IcmpListener {
public:
    IcmpListener();
    ~IcmpListener();
    IcmpListener(const IcmpListener &) = delete;
    IcmpListener &operator=(const IcmpListener &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    struct Packet {
        int ttl = 0;
        int type = -1;
        std::size_t icmpSize = 0;
    };
    // Echo requests waiting now, without blocking.
    std::vector<Packet> pendingEchoRequests();

private:
    int m_fd = -1;
};
