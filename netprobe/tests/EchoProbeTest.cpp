#include "EchoProbe.h"
#include "IcmpSocket.h"
#include "NetworkNamespace.h"
#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace netprobe;
using namespace std::chrono_literals;

namespace {

in_addr loopback()
{
    in_addr a{};
    inet_aton("127.0.0.1", &a);
    return a;
}

} // namespace

TEST(IcmpSocket, UsesADatagramSocketWhenPingGroupsAllowIt)
{
    NamespaceSetup setup;
    setup.datagramPingAllowed = true;
    RUN_IN_NAMESPACE(setup, [] {
        auto socket = IcmpSocket::openPreferred();
        ASSERT_TRUE(socket.has_value());
        EXPECT_EQ(socket->kind(), IcmpSocket::Kind::Datagram);
        EXPECT_EQ(sendEchoAndWait(*socket, loopback(), 5000ms), EchoOutcome::Answered);
    });
}

TEST(IcmpSocket, FallsBackToARawSocketWhenDatagramSocketsAreRefused)
{
    NamespaceSetup setup;
    setup.datagramPingAllowed = false;
    RUN_IN_NAMESPACE(setup, [] {
        // Confirms that the setup took effect; otherwise the fallback below would not be
        // exercised.
        EXPECT_FALSE(IcmpSocket::open(IcmpSocket::Kind::Datagram).has_value());
        auto socket = IcmpSocket::openPreferred();
        // Raw sockets may be unavailable where the tests run. Then openPreferred has to come back
        // empty, and the test ends here.
        if (!IcmpSocket::open(IcmpSocket::Kind::Raw)) {
            EXPECT_FALSE(socket.has_value()); // no raw sockets either: nothing to ping with
            return;
        }
        ASSERT_TRUE(socket.has_value());
        EXPECT_EQ(socket->kind(), IcmpSocket::Kind::Raw);
        EXPECT_EQ(sendEchoAndWait(*socket, loopback(), 5000ms), EchoOutcome::Answered);
    });
}

// Both kinds against a namespace that answers no echo, and one without a route.
struct SilentCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    IcmpSocket::Kind kind;
    bool loopbackUp;
    EchoOutcome expected;
};

class EchoOutcomes : public testing::TestWithParam<SilentCase> {};

TEST_P(EchoOutcomes, ReportWhatHappenedToTheRequest)
{
    const SilentCase c = GetParam();
    NamespaceSetup setup;
    setup.datagramPingAllowed = true;
    setup.ignoreEcho = true;
    setup.loopbackUp = c.loopbackUp;
    RUN_IN_NAMESPACE(setup, [&] {
        // Uses open and not openPreferred, so that a missing kind is skipped and not silently
        // replaced by the other one.
        auto socket = IcmpSocket::open(c.kind);
        if (!socket)
            GTEST_SKIP() << "socket kind not available";
        // The silent cases wait out the full timeout, hence only 300 ms. On loopback the raw
        // socket also sees the outgoing request itself, which has to be passed over as Unrelated;
        // without a route the send already fails.
        EXPECT_EQ(sendEchoAndWait(*socket, loopback(), 300ms), c.expected);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EchoOutcomes,
    testing::Values(
        SilentCase{"SilentHostDatagram", IcmpSocket::Kind::Datagram, true, EchoOutcome::TimedOut},
        SilentCase{"SilentHostRaw", IcmpSocket::Kind::Raw, true, EchoOutcome::TimedOut},
        SilentCase{"NoRouteDatagram", IcmpSocket::Kind::Datagram, false, EchoOutcome::Refused},
        SilentCase{"NoRouteRaw", IcmpSocket::Kind::Raw, false, EchoOutcome::Refused}),
    [](const testing::TestParamInfo<SilentCase> &info) { return std::string(info.param.name); });
