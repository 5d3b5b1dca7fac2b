/*
 * Checks the reserved-name rule with a table and resolveHost with lookups through the resolver of
 * the machine. The lookups therefore need a forward entry for localhost and a reverse one for
 * 127.0.0.1.
 */
#include "HostResolver.h"
#include "ResolverEntries.h"
#include <arpa/inet.h>
#include <gtest/gtest.h>

using netprobe::isReservedInvalidName;
using netprobe::resolveHost;

namespace {

std::string dotted(in_addr a)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

} // namespace

TEST(ReservedInvalidName, CoversTheDomainAndEveryNameBelowIt)
{
    struct Case {
        const char *name;
        bool reserved;
    };
    // "notinvalid" ends in the word but lacks the dot before it, and "invalid.example" has it in
    // the wrong place, so neither counts.
    for (const Case &c : {Case{"invalid", true}, Case{"nosuch.invalid", true},
                          Case{"a.b.INVALID", true}, Case{"host.invalid.", true},
                          Case{"notinvalid", false}, Case{"invalid.example", false},
                          Case{"localhost", false}, Case{"", false}})
        EXPECT_EQ(isReservedInvalidName(c.name), c.reserved) << c.name;
}

TEST(ResolveHost, LooksUpANameForward)
{
    const auto address = resolveHost("localhost");
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(ntohl(address->s_addr) >> 24, 127u) << dotted(*address);
}

TEST(ResolveHost, KeepsADottedAddressThatHasAReverseEntry)
{
    const auto address = resolveHost("127.0.0.1");
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(dotted(*address), "127.0.0.1");
}

TEST(ResolveHost, RefusesADottedAddressWithoutReverseEntry)
{
    // Where a name exists for this address the refusal cannot be observed, so the test is skipped
    // and does not fail.
    if (resolverNamesAddress("127.0.0.253"))
        GTEST_SKIP() << "the resolver of this machine names 127.0.0.253";
    EXPECT_FALSE(resolveHost("127.0.0.253").has_value());
}

TEST(ResolveHost, RefusesTextsWithoutEntry)
{
    for (const char *text : {"nosuch.invalid", "", "INVALID"})
        EXPECT_FALSE(resolveHost(text).has_value()) << text;
}
