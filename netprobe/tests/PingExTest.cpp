/*
 * Loads the shared library at run time and checks what its PingEx function returns and, in private
 * network namespaces, what it sends. Tests on the machine's own network skip when no ICMP socket
 * may be opened. Those that inspect packets open the listener before they ping, since a raw socket
 * queues only what arrives after its creation.
 */
#include "IcmpSocket.h"
#include "NetworkNamespace.h"
#include "ResolverEntries.h"
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using PingExFn = bool (*)(const char *);

// Loads the library by name, as a host program does.
class PingExTest : public testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here, with a text from dlerror(), rather than
        // at the first call.
        m_library = dlopen("libnetprobe.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_pingEx = reinterpret_cast<PingExFn>(dlsym(m_library, "PingEx"));
        ASSERT_NE(m_pingEx, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, when the library may not have been
        // loaded.
        if (m_library != nullptr)
            dlclose(m_library);
    }

    bool ping(const char *host) const { return m_pingEx(host); }

    // Answers need an ICMP socket, which this account may not be allowed.
    static bool mayPing() { return netprobe::IcmpSocket::openPreferred().has_value(); }

private:
    void *m_library = nullptr;
    PingExFn m_pingEx = nullptr;
};

} // namespace

TEST_F(PingExTest, LoopbackAnswers)
{
    if (!mayPing())
        GTEST_SKIP() << "no ICMP socket allowed (net.ipv4.ping_group_range, CAP_NET_RAW)";
    for (const char *host : {"127.0.0.1", "localhost"})
        EXPECT_TRUE(ping(host)) << host;
}

TEST_F(PingExTest, TextsWithoutResolverEntryGiveFalse)
{
    // The cast gives the list one element type; a bare nullptr would keep it from being deduced.
    for (const char *host : {"nosuch.invalid", "", static_cast<const char *>(nullptr)})
        EXPECT_FALSE(ping(host)) << (host ? host : "(null)");
}

TEST_F(PingExTest, SendsOneEchoWithTtl255AndNoPayload)
{
    // The body is a lambda on another thread: GTEST_SKIP and ASSERT_EQ inside it leave only the
    // lambda.
    RUN_IN_NAMESPACE(NamespaceSetup{}, [&] {
        IcmpListener listener;
        if (!listener.isOpen())
            GTEST_SKIP() << "no raw socket to watch the wire";
        EXPECT_TRUE(ping("127.0.0.1"));
        const auto sent = listener.pendingEchoRequests();
        // Fatal, because sent[0] below must exist.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ttl, 255);
        EXPECT_EQ(sent[0].icmpSize, 8u);
    });
}

TEST_F(PingExTest, SendsNothingWhenTheResolverHasNoEntry)
{
    // Asked before entering the namespace, while the thread still has the machine's network and
    // can reach its resolver.
    if (resolverNamesAddress("127.0.0.253"))
        GTEST_SKIP() << "the resolver of this machine names 127.0.0.253";
    RUN_IN_NAMESPACE(NamespaceSetup{}, [&] {
        IcmpListener listener;
        if (!listener.isOpen())
            GTEST_SKIP() << "no raw socket to watch the wire";
        // 127.0.0.253 would answer: it is loopback. Without a host entry it is not asked.
        EXPECT_FALSE(ping("127.0.0.253"));
        EXPECT_FALSE(ping("nosuch.invalid"));
        EXPECT_TRUE(listener.pendingEchoRequests().empty());
    });
}

TEST_F(PingExTest, SilentHostGivesFalse)
{
    NamespaceSetup setup;
    // Loopback is still up, so the echo can be delivered and it is the missing reply that must
    // give false.
    setup.ignoreEcho = true;
    RUN_IN_NAMESPACE(setup, [&] { EXPECT_FALSE(ping("127.0.0.1")); });
}

TEST_F(PingExTest, AnswersBothThroughDatagramAndRawSockets)
{
    for (const bool datagram : {true, false}) {
        NamespaceSetup setup;
        // True opens the group range to all groups; false empties it, which leaves only the raw
        // socket.
        setup.datagramPingAllowed = datagram;
        RUN_IN_NAMESPACE(setup, [&] { EXPECT_TRUE(ping("127.0.0.1")) << "datagram " << datagram; });
    }
}

TEST_F(PingExTest, ConcurrentCallsEachGetTheirOwnAnswer)
{
    if (!mayPing())
        GTEST_SKIP() << "no ICMP socket allowed (net.ipv4.ping_group_range, CAP_NET_RAW)";
    // All callers ping the same address at once, so the sender's address cannot tell their replies
    // apart. A caller that took another's reply as final, or missed its own, would leave the count
    // below 8.
    constexpr int kCallers = 8;
    std::atomic<int> answered{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&] {
            if (ping("127.0.0.1"))
                ++answered;
        });
    for (std::thread &t : callers)
        t.join();
    EXPECT_EQ(answered.load(), kCallers);
}
