/*
 * Tests the checksum, the echo request builder, the message classifier and the IP header parser on
 * byte vectors built in memory, so no socket or privilege is needed. Small helpers lay out ICMP
 * messages and IPv4 headers in network byte order, and an error message is assembled from the
 * output of the other two. The classifier cases form a table run through one parameterized test,
 * which compares them all with the same fixed request. The parser tests take a well-formed header
 * and alter its first byte to reach the length and version checks.
 */
#include "IcmpEcho.h"
#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace netprobe;

namespace {

using Bytes = std::vector<std::uint8_t>;

in_addr address(const char *dotted)
{
    in_addr a{};
    inet_aton(dotted, &a);
    return a;
}

Bytes echoMessage(std::uint8_t type, std::uint16_t identifier, std::uint16_t sequence)
{
    // The high byte goes first: type 8, identifier 0x4242 and sequence 7 give 08 00 00 00 42 42 00
    // 07. The checksum stays zero, which is not the right sum, so the Answered and Refused cases
    // hold only while the classifier does not verify it.
    return {type, 0, 0, 0, static_cast<std::uint8_t>(identifier >> 8),
            static_cast<std::uint8_t>(identifier), static_cast<std::uint8_t>(sequence >> 8),
            static_cast<std::uint8_t>(sequence)};
}

Bytes ipHeader(const char *source, const char *destination, std::uint8_t protocol)
{
    Bytes header(20, 0);
    // Version 4 in the high half, header length in 32-bit words in the low half: 5 x 4 = 20 bytes,
    // the size allocated above. Total length and header checksum stay zero.
    header[0] = 0x45;
    header[8] = 64;
    header[9] = protocol;
    const in_addr s = address(source);
    const in_addr d = address(destination);
    // inet_aton already yields network byte order, so the addresses are copied without swapping.
    std::memcpy(header.data() + 12, &s, 4);
    std::memcpy(header.data() + 16, &d, 4);
    return header;
}

// An ICMP error (type, code 0) quoting a datagram: its IP header and first 8 bytes.
Bytes errorMessage(std::uint8_t type, const Bytes &quotedHeader, const Bytes &quotedStart)
{
    // Eight bytes of ICMP header come first, so the quoted IP header starts at offset 8 and, being
    // 20 bytes long, puts the quoted ICMP message at offset 28.
    Bytes message{type, 0, 0, 0, 0, 0, 0, 0};
    message.insert(message.end(), quotedHeader.begin(), quotedHeader.end());
    message.insert(message.end(), quotedStart.begin(), quotedStart.end());
    return message;
}

} // namespace

TEST(InternetChecksum, MatchesTheWorkedExampleOfRfc1071)
{
    // As 16-bit words: 0x0001 + 0xf203 + 0xf4f5 + 0xf6f7 = 0x2ddf0. Folding the carry gives 0xddf0
    // + 2 = 0xddf2, whose complement is 0x220d.
    const Bytes data{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    EXPECT_EQ(internetChecksum(data), 0x220d);
}

TEST(InternetChecksum, PadsAnOddLengthWithZero)
{
    // The odd last byte counts as the high half of a word: 0x1234 + 0x5600, not 0x1234 + 0x0056.
    EXPECT_EQ(internetChecksum(Bytes{0x12, 0x34, 0x56}), internetChecksum(Bytes{0x12, 0x34, 0x56, 0x00}));
}

TEST(EchoRequest, IsEightBytesWithoutPayloadAndAValidChecksum)
{
    // 0x0800 + 0x1234 + 0x0001 = 0x1a35, and its complement 0xe5ca is the checksum expected in
    // bytes 2 and 3.
    const auto request = buildEchoRequest(0x1234, 0x0001);
    EXPECT_EQ(Bytes(request.begin(), request.end()),
              (Bytes{0x08, 0x00, 0xe5, 0xca, 0x12, 0x34, 0x00, 0x01}));
    EXPECT_EQ(internetChecksum(request), 0); // a correct checksum sums to zero
}

struct ClassifyCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    Bytes message;
    const char *sender;
    // False stands for a datagram ICMP socket, where the kernel puts in an identifier of its own
    // and the one passed in cannot be compared.
    bool checkIdentifier;
    IcmpMatch expected;
};

class ClassifyIcmpMessage : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyIcmpMessage, TellsWhatAMessageMeansForTheRequest)
{
    const ClassifyCase &c = GetParam();
    // Our request: identifier 0x4242, sequence 7, to 127.0.0.1.
    EXPECT_EQ(classifyIcmpMessage(c.message, address(c.sender), address("127.0.0.1"), 0x4242, 7,
                                  c.checkIdentifier),
              c.expected);
}

const Bytes ourRequest = echoMessage(8, 0x4242, 7);
const Bytes quotedToTarget = ipHeader("127.0.0.1", "127.0.0.1", IPPROTO_ICMP);

INSTANTIATE_TEST_SUITE_P(
    Messages, ClassifyIcmpMessage,
    testing::Values(
        ClassifyCase{"ReplyToUs", echoMessage(0, 0x4242, 7), "127.0.0.1", true, IcmpMatch::Answered},
        ClassifyCase{"ReplyWithOtherIdentifier", echoMessage(0, 0x4243, 7), "127.0.0.1", true,
                     IcmpMatch::Unrelated},
        ClassifyCase{"KernelChosenIdentifierOnDatagramSocket", echoMessage(0, 0x9999, 7), "127.0.0.1",
                     false, IcmpMatch::Answered},
        ClassifyCase{"ReplyWithOtherSequence", echoMessage(0, 0x4242, 8), "127.0.0.1", false,
                     IcmpMatch::Unrelated},
        ClassifyCase{"ReplyFromOtherHost", echoMessage(0, 0x4242, 7), "127.0.0.2", true,
                     IcmpMatch::Unrelated},
        ClassifyCase{"OurOwnRequestLoopedBack", ourRequest, "127.0.0.1", true, IcmpMatch::Unrelated},
        ClassifyCase{"TruncatedReply", Bytes{0, 0, 0, 0, 0x42, 0x42, 0}, "127.0.0.1", true,
                     IcmpMatch::Unrelated},
        ClassifyCase{"UnreachableAboutOurRequest", errorMessage(3, quotedToTarget, ourRequest),
                     "10.0.0.1", true, IcmpMatch::Refused},
        ClassifyCase{"TimeExceededAboutOurRequest", errorMessage(11, quotedToTarget, ourRequest),
                     "10.0.0.1", true, IcmpMatch::Refused},
        ClassifyCase{"UnreachableAboutAnotherRequest",
                     errorMessage(3, quotedToTarget, echoMessage(8, 0x4242, 9)), "10.0.0.1", true,
                     IcmpMatch::Unrelated},
        ClassifyCase{"UnreachableAboutAnotherDestination",
                     errorMessage(3, ipHeader("127.0.0.1", "127.0.0.9", IPPROTO_ICMP), ourRequest),
                     "10.0.0.1", true, IcmpMatch::Unrelated},
        ClassifyCase{"UnreachableAboutUdp",
                     errorMessage(3, ipHeader("127.0.0.1", "127.0.0.1", IPPROTO_UDP), ourRequest),
                     "10.0.0.1", true, IcmpMatch::Unrelated},
        ClassifyCase{"UnreachableWithTruncatedQuote", errorMessage(3, quotedToTarget, Bytes{8, 0, 0}),
                     "10.0.0.1", true, IcmpMatch::Unrelated}),
    [](const testing::TestParamInfo<ClassifyCase> &info) { return std::string(info.param.name); });

TEST(IcmpMessageOfPacket, SkipsTheIpHeaderIncludingOptions)
{
    Bytes packet = ipHeader("127.0.0.5", "127.0.0.1", IPPROTO_ICMP);
    // The low half is now 6, and 6 x 4 = 24, so a parser that assumed 20 bytes would return the
    // options as the start of the message.
    packet[0] = 0x46; // 24-byte header: one option word
    packet.insert(packet.end(), {1, 1, 1, 1});
    const Bytes reply = echoMessage(0, 1, 2);
    packet.insert(packet.end(), reply.begin(), reply.end());

    in_addr sender{};
    const auto message = icmpMessageOfPacket(packet, sender);
    EXPECT_EQ(Bytes(message.begin(), message.end()), reply);
    EXPECT_EQ(sender.s_addr, address("127.0.0.5").s_addr);
}

TEST(IcmpMessageOfPacket, RefusesMalformedPackets)
{
    in_addr sender{};
    Bytes notIpv4 = ipHeader("127.0.0.1", "127.0.0.1", IPPROTO_ICMP);
    // Version 6 with an otherwise valid length of 5 words, so only the version can cause the
    // refusal.
    notIpv4[0] = 0x65;
    Bytes headerTooLong = ipHeader("127.0.0.1", "127.0.0.1", IPPROTO_ICMP);
    headerTooLong[0] = 0x4f; // 60 bytes claimed, 20 present
    Bytes headerTooShort = ipHeader("127.0.0.1", "127.0.0.1", IPPROTO_ICMP);
    // 4 x 4 = 16 bytes, less than the 20 an IPv4 header needs at least, although enough bytes are
    // present.
    headerTooShort[0] = 0x44;
    for (const Bytes &packet : {Bytes{0x45, 0, 0}, notIpv4, headerTooLong, headerTooShort})
        EXPECT_TRUE(icmpMessageOfPacket(packet, sender).empty());
}
