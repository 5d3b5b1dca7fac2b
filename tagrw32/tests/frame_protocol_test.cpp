// The frame protocol on a pseudo-terminal against the simulated reader: the
// bytes on the wire, retries, time-outs and check mode switching.
#include "reader_fixture.h"

using tagsim::Fault;
using tagsim::Reply;

namespace {

constexpr uint8_t kGetPort = 0x55;
constexpr uint8_t kRead = 0x46;

}  // namespace

using FrameProtocol = ReaderTest;

TEST_F(FrameProtocol, ExampleFrameOnTheWire)
{
    advance_sequence_to(0);
    rf_authentication(handle, 0, 2);
    // STX, the escaped frame 00 44 02 00 02 with XOR byte 0x44, the end
    // marker; then the go-ahead for the reader's reply and its acknowledgement.
    EXPECT_EQ(host_bytes(), (Bytes{0x02, 0x00, 0x44, 0x44, 0x02, 0x00, 0x02, 0x44, 0x44, 0x44,
                                   0x03, 0x44, 0x44}));
}

TEST_F(FrameProtocol, DataBytesEqualToTheEscapeAreDoubled)
{
    advance_sequence_to(0);
    EXPECT_EQ(rf_beep(handle, 0x4444), RF_OK);
    EXPECT_EQ(host_bytes(), (Bytes{0x02, 0x00, 0x36, 0x02, 0x44, 0x44, 0x44, 0x44, 0x34, 0x44,
                                   0x03, 0x44, 0x44}));
}

TEST_F(FrameProtocol, CrcFramesOnTheWire)
{
    struct Case {
        uint8_t mode;
        Bytes halt;
        Bytes authentication;
    };
    const Case cases[] = {
        {RF_CHECK_CRC16, {0x02, 0x00, 0x45, 0x00, 0x0F, 0xAB, 0x44, 0x03, 0x44, 0x44},
         {0x02, 0x01, 0x44, 0x44, 0x02, 0x00, 0x02, 0x86, 0x78, 0x44, 0x03, 0x44, 0x44}},
        {RF_CHECK_CRC8, {0x02, 0x00, 0x45, 0x00, 0xA1, 0x44, 0x03, 0x44, 0x44},
         {0x02, 0x01, 0x44, 0x44, 0x02, 0x00, 0x02, 0x3E, 0x44, 0x03, 0x44, 0x44}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        sim.set_check_mode(c.mode);
        ASSERT_EQ(set_host_check(c.mode), RF_OK);
        advance_sequence_to(0);
        rf_halt(handle);
        EXPECT_EQ(host_bytes(), c.halt);
        rf_authentication(handle, 0, 2);
        EXPECT_EQ(host_bytes(), c.authentication);
    }
}

TEST_F(FrameProtocol, ReplyDataAreUnescaped)
{
    expect_reply_data_unescaped();
}

TEST_F(FrameProtocol, ReplyEndingWithAnotherByteThanEtxIsAccepted)
{
    sim.with_reader([](tagsim::ReaderDevice &reader) { reader.peripherals.port = 0x5A; });
    sim.queue_fault(Fault::end_byte(0x05));
    unsigned char port = 0;
    EXPECT_EQ(rf_getport(handle, &port), RF_OK);
    EXPECT_EQ(port, 0x5A);
}

TEST_F(FrameProtocol, NonZeroStatusIsTheResultAndCopiesNothing)
{
    expect_status_passed_through();
}

TEST_F(FrameProtocol, ThreeBadChecksGiveThreeNaksInEveryCheckMode)
{
    for (uint8_t mode : {RF_CHECK_XOR, RF_CHECK_CRC16, RF_CHECK_CRC8}) {
        SCOPED_TRACE(mode);
        sim.set_check_mode(mode);
        ASSERT_EQ(set_host_check(mode), RF_OK);
        expect_naks_for_bad_checks();
    }
}

TEST_F(FrameProtocol, StrayBytesInsteadOfStx)
{
    // Three stray bytes use up the host's three tries while the reader goes on
    // with its STX and waits for a go-ahead. The next command starts once the
    // reader has given up, so that the host's input clearing drops that STX
    // rather than racing it (a late STX would be taken for the go-ahead).
    sim.queue_fault(Fault::stray_bytes({0x30, 0x31, 0x32}));
    unsigned char port = 0;
    EXPECT_EQ(rf_getport(handle, &port), 0x32);
    sim.wait_idle();

    sim.queue_fault(Fault::stray_bytes({0x00, 0x00, 0x00}));
    EXPECT_EQ(rf_getport(handle, &port), RF_ERR_COMM);  // a last value of 0 is no success
    sim.wait_idle();

    sim.queue_fault(Fault::stray_bytes({0x30}));
    EXPECT_EQ(rf_getport(handle, &port), RF_OK);
}

TEST_F(FrameProtocol, FirstByteTimeOutIsNotRetried)
{
    advance_sequence_to(0);
    sim.queue_fault(Fault::silence());
    unsigned char port = 0;
    EXPECT_EQ(rf_getport(handle, &port), RF_ERR_COMM);
    // The command and nothing after it: no go-ahead, no NAK.
    EXPECT_EQ(host_bytes(), (Bytes{0x02, 0x00, 0x55, 0x00, 0x55, 0x44, 0x03}));
}

TEST_F(FrameProtocol, RepliesTooShortOrWithAMissingTailAreFailures)
{
    sim.queue_fault(Fault::raw_frame({}));
    unsigned char port = 0x77;
    EXPECT_EQ(rf_getport(handle, &port), RF_ERR_COMM);
    sim.queue_fault(Fault::raw_frame({0x00, 0x00, 0x05, 0x01, 0x02, 0x06}));
    EXPECT_EQ(rf_getport(handle, &port), RF_ERR_COMM);
    EXPECT_EQ(port, 0x77);
}

TEST_F(FrameProtocol, OverlongReplyFails)
{
    sim.queue_fault(Fault::overlong(170, 0x21));
    unsigned char port = 0x77;
    EXPECT_EQ(rf_getport(handle, &port), 0x21);
    EXPECT_EQ(port, 0x77);
}

TEST_F(FrameProtocol, SequenceWrapsAndReplySequenceIsNotCompared)
{
    advance_sequence_to(254);
    for (int i = 0; i < 3; ++i)
        rf_halt(handle);
    const auto frames = commands();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].sequence, 254);
    EXPECT_EQ(frames[1].sequence, 255);
    EXPECT_EQ(frames[2].sequence, 0);

    sim.queue_fault(Fault::raw_frame({0x99, 0x00, 0x01, 0x5A, 0x99 ^ 0x01 ^ 0x5A}));
    unsigned char port = 0;
    EXPECT_EQ(rf_getport(handle, &port), RF_OK);
    EXPECT_EQ(port, 0x5A);
}

TEST_F(FrameProtocol, CommCheckSwitchesOnlyAfterAnAcceptedReply)
{
    host_bytes();
    EXPECT_EQ(rf_comm_check(handle, 2), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());

    sim.override_reply(0x4D, Reply{0x05, {}});
    EXPECT_EQ(rf_comm_check(handle, RF_CHECK_CRC16), 5);
    unsigned char port = 0;
    EXPECT_EQ(rf_getport(handle, &port), RF_OK);  // both still in XOR mode

    for (uint8_t mode : {RF_CHECK_CRC16, RF_CHECK_CRC8, RF_CHECK_XOR}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(rf_comm_check(handle, mode), RF_OK);
        sim.wait_idle();
        EXPECT_EQ(sim.check_mode(), mode);
        EXPECT_EQ(rf_getport(handle, &port), RF_OK);
        EXPECT_EQ(commands().back().command, kGetPort);
    }
}

TEST_F(FrameProtocol, HostCheckModeAloneFollowsAReaderAlreadySwitched)
{
    EXPECT_EQ(set_host_check(0x02), RF_ERR_PARAM);
    sim.set_check_mode(RF_CHECK_CRC8);
    EXPECT_EQ(set_host_check(RF_CHECK_CRC8), RF_OK);
    unsigned char port = 0;
    EXPECT_EQ(rf_getport(handle, &port), RF_OK);
    EXPECT_EQ(set_host_485(1), RF_OK);
    EXPECT_EQ(rf_getport(handle, &port), RF_OK);
}

TEST_F(FrameProtocol, NoHandleIsRefusedBeforeAnyTraffic)
{
    host_bytes();
    unsigned char port = 0;
    EXPECT_EQ(rf_getport(0, &port), RF_ERR_NO_HANDLE);
    EXPECT_EQ(rf_config(0, 1, 2), RF_ERR_CONFIG_SEND);
    EXPECT_TRUE(host_bytes().empty());
}
