// I-CODE tags through reader command 0x10 against the simulated reader, and
// the process-wide time-slot count.
#include "reader_fixture.h"

#include <cstring>

using tagsim::IcodeTag;
using tagsim::Reply;
using Frames = std::vector<std::pair<uint8_t, Bytes>>;

namespace {

constexpr uint8_t kCmdIcode = 0x10;
// The slot is the serial's first byte modulo the slot count: 0x05 gives 5 of 16 and 1 of 4, 0x13
// (19) gives 3 of 16, 3 of 4 and 19 of 256. The expected offsets below follow from this.
const IcodeTag::Serial kFirst = {0x05, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0xE0};   // slot 5 of 16
const IcodeTag::Serial kSecond = {0x13, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0xE0};  // slot 3 of 16

}  // namespace

class Icode : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        unlock();
        sim.with_reader([](tagsim::ReaderDevice &reader) {
            // The order matters: tag(0) is the first tag and tag(1) the second.
            reader.icode_tags.emplace_back(kFirst);
            reader.icode_tags.emplace_back(kSecond);
        });
        // The count belongs to the process and outlives a test, so each test has to start by
        // resetting it.
        set_slots(0);  // one slot, as at load
    }
    // Sets the count by way of an anticollision, the call that stores it, then discards the
    // recorded command so that a test's next sent() begins with its own.
    void set_slots(uint8_t index)
    {
        unsigned char data[155];
        ASSERT_EQ(rf_icode_anticoll(handle, 0, index, data), RF_OK);
        sent();
    }
    IcodeTag tag(int index)
    {
        return sim.with_reader([index](tagsim::ReaderDevice &r) { return r.icode_tags[index]; });
    }
};

TEST_F(Icode, AnticollisionStoresTheSlotCount)
{
    unsigned char data[155] = {};
    ASSERT_EQ(rf_icode_anticoll(handle, 0, 3, data), RF_OK);
    EXPECT_EQ(rf_get_timeslots(), 16);
    // 16 slots of 8 serial bytes each; slot n starts at n * 8.
    EXPECT_EQ(rf_get_datalen(), 128);
    EXPECT_EQ(Bytes(data + 5 * 8, data + 6 * 8), Bytes(kFirst.begin(), kFirst.end()));
    EXPECT_EQ(Bytes(data + 3 * 8, data + 4 * 8), Bytes(kSecond.begin(), kSecond.end()));
    EXPECT_EQ(Bytes(data, data + 8), Bytes(8, 0));  // an empty slot
    ASSERT_EQ(rf_icode_anticoll(handle, 1, 3, data), RF_OK);
    // The second byte holds the slot index in its top three bits and the flag in bit 0: 3 << 5 is
    // 0x60, and 0x61 with the flag.
    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x06, 0x60}}, {kCmdIcode, {0x06, 0x61}}}));

    // 256 slots are kept as 0; the reply is still received as far as it goes.
    std::memset(data, 0xEE, sizeof data);
    ASSERT_EQ(rf_icode_anticoll(handle, 0, 7, data), RF_OK);
    EXPECT_EQ(rf_get_timeslots(), 0);
    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x06, 0xE0}}}));
    EXPECT_EQ(Bytes(data + 5 * 8, data + 6 * 8), Bytes(kFirst.begin(), kFirst.end()));
    // Slot 19 starts at 152, so three of its eight bytes fit into the 155.
    EXPECT_EQ(Bytes(data + 19 * 8, data + 155), (Bytes{0x13, 0x21, 0x22}));  // slot 19, cut off

    // Empties the record, so that the check below sees just the traffic of the refused call.
    host_bytes();
    // An index of 8 does not fit the three bits, and its refusal leaves the stored count alone.
    EXPECT_EQ(rf_icode_anticoll(handle, 0, 8, data), RF_ERR_PARAM);
    EXPECT_EQ(rf_get_timeslots(), 0);
    EXPECT_TRUE(host_bytes().empty());
}

TEST_F(Icode, ReadIsSizedByTheSlotCount)
{
    set_slots(1);  // 4 slots: the first tag in slot 1, the second in slot 3
    unsigned char data[155];
    std::memset(data, 0xEE, sizeof data);
    ASSERT_EQ(rf_icode_read(handle, 0, 2, data), RF_OK);
    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x07, 0x00, 0x02}}}));
    // Per slot: a status byte and two blocks.
    EXPECT_EQ(data[0], 1);  // slot 0: no tag
    // A slot takes 1 + 2 * 4 = 9 bytes, so slot 1 starts at 9 and slot 3 at 27. Blocks 0 and 1
    // together hold the serial. The four slots end at 36, where the fill must remain.
    EXPECT_EQ(data[9], 0);
    EXPECT_EQ(Bytes(data + 10, data + 18), Bytes(kFirst.begin(), kFirst.end()));
    EXPECT_EQ(Bytes(data + 28, data + 36), Bytes(kSecond.begin(), kSecond.end()));
    EXPECT_EQ(data[36], 0xEE);

    host_bytes();
    // Blocks run from 0 to 15: a start of 16 and a count of 17 both lie outside.
    EXPECT_EQ(rf_icode_read(handle, 16, 1, data), RF_ERR_PARAM);
    EXPECT_EQ(rf_icode_read(handle, 0, 17, data), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());

    // One slot and one block: room 5, so at most six reply bytes arrive.
    set_slots(0);
    std::memset(data, 0xEE, sizeof data);
    sim.override_reply(kCmdIcode, Reply{0, Bytes(20, 0x42)});
    ASSERT_EQ(rf_icode_read(handle, 0, 1, data), RF_OK);
    EXPECT_EQ(Bytes(data, data + 7), (Bytes{0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0xEE}));
}

TEST_F(Icode, WriteCarriesOneMaskBytePerEightSlots)
{
    const unsigned char block[4] = {0xB0, 0xB1, 0xB2, 0xB3};
    // One bit per slot, lowest first: 0x20 is bit 5 of the first byte. The second byte covers
    // slots 8 to 15.
    const unsigned char mask[2] = {0x20, 0x00};  // slot 5
    unsigned char answer[8];
    std::memset(answer, 0xEE, sizeof answer);
    set_slots(3);
    ASSERT_EQ(rf_icode_write(handle, 0xFF, 6, block, mask, answer), RF_OK);
    // The flag byte 0xFF goes out as 0x1F, its low five bits.
    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x08, 0x1F, 6, 0xB0, 0xB1, 0xB2, 0xB3, 0x20, 0x00}}}));
    EXPECT_EQ(tag(0).blocks[6], (IcodeTag::TagBlock{0xB0, 0xB1, 0xB2, 0xB3}));
    // The second tag sits in slot 3, whose mask bit is clear, so its block stays empty.
    EXPECT_EQ(tag(1).blocks[6], (IcodeTag::TagBlock{}));
    // Sixteen answer bytes came; the answer holds five.
    EXPECT_EQ(rf_get_datalen(), 16);
    // These five bytes belong to slots 0 to 4 and say nothing about slot 5; the write is proved by
    // the tag's block above.
    EXPECT_EQ(Bytes(answer, answer + 6), (Bytes{1, 1, 1, 1, 1, 0xEE}));

    set_slots(0);
    ASSERT_EQ(rf_icode_write(handle, 0, 6, block, mask, answer), RF_OK);
    // A single slot still needs a whole mask byte, so the second byte of the mask is not sent.
    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x08, 0x00, 6, 0xB0, 0xB1, 0xB2, 0xB3, 0x20}}}));
    set_slots(7);  // 256 slots, kept as 0: no mask bytes
    ASSERT_EQ(rf_icode_write(handle, 0, 6, block, mask, answer), RF_OK);
    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x08, 0x00, 6, 0xB0, 0xB1, 0xB2, 0xB3}}}));

    host_bytes();
    EXPECT_EQ(rf_icode_write(handle, 0, 16, block, mask, answer), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());
}

TEST_F(Icode, PortValueMustBeEchoed)
{
    ASSERT_EQ(rf_icode_set_port(handle, 5), RF_OK);
    unsigned char port = 0;
    ASSERT_EQ(rf_icode_get_port(handle, &port), RF_OK);
    EXPECT_EQ(port, 5);
    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x03, 0x05}}, {kCmdIcode, {0x04}}}));
    sim.override_reply(kCmdIcode, Reply{0, {4}});
    // Status 0 is not enough: the echoed 4 differs from the 5 that was sent.
    EXPECT_EQ(rf_icode_set_port(handle, 5), RF_ERR_ICODE_PORT);
    sim.override_reply(kCmdIcode, Reply{0, {}});
    // Port 0 is the telling value here, because a zeroed receive buffer would look like a correct
    // echo.
    EXPECT_EQ(rf_icode_set_port(handle, 0), RF_ERR_ICODE_PORT);  // nothing echoed
    sim.override_reply(kCmdIcode, Reply{0x09, {5}});
    // The echo is right, but a non-zero status comes first and is passed on.
    EXPECT_EQ(rf_icode_set_port(handle, 5), 0x09);
}

TEST_F(Icode, ConfigurationAndConfigMode)
{
    ASSERT_EQ(rf_icode_config(handle, 3, 4), RF_OK);
    sim.override_reply(kCmdIcode, Reply{0, {7}});
    // The reply's status is 0; its data byte, when not zero, becomes the result. The override
    // serves one reply, so the calls after it reach the simulated reader again.
    EXPECT_EQ(rf_icode_config(handle, 3, 4), 7);
    ASSERT_EQ(rf_config_mode(handle, 0, 9), RF_OK);
    ASSERT_EQ(rf_config_mode(handle, 1, 9), RF_OK);
    // Mode 0 travels as an I-CODE configuration with 2 as its first value, mode 1 as the separate
    // reader command 0x1A.
    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x01, 3, 4}},
                              {kCmdIcode, {0x01, 3, 4}},
                              {kCmdIcode, {0x01, 2, 9}},
                              {0x1A, {1, 9}}}));
    host_bytes();
    EXPECT_EQ(rf_config_mode(handle, 2, 9), RF_ERR_VALUE_FORMAT);
    EXPECT_TRUE(host_bytes().empty());

    unsigned char info[155] = {};
    ASSERT_EQ(rf_icode_get_info(handle, info), RF_OK);
    EXPECT_EQ(Bytes(info, info + 3), (Bytes{0x11, 9, 0}));
    EXPECT_EQ(sim.with_reader([](tagsim::ReaderDevice &r) { return r.icode.field_mode; }), 9);
}

TEST_F(Icode, HaltQuietBitEasAndUnselectedRead)
{
    set_slots(3);
    sim.with_reader([](tagsim::ReaderDevice &reader) { reader.icode_tags[1].eas = true; });
    unsigned char answer[155] = {};
    ASSERT_EQ(rf_eas(handle, answer), RF_OK);
    EXPECT_EQ(answer[0], 1);

    // The first tag's block 1 holds the second half of its serial.
    ASSERT_EQ(rf_icode_halt(handle, 1, kFirst.data() + 4, answer), RF_OK);
    EXPECT_EQ(answer[5], 0);  // slot 5 halted
    EXPECT_EQ(answer[3], 1);
    EXPECT_TRUE(tag(0).quiet);
    unsigned char data[155] = {};
    // The count comes from the call's own index: 2 << 5 is 0x40, and the flag 0x99 adds just a 1,
    // giving the 0x41 expected below.
    ASSERT_EQ(rf_icode_read_unselected(handle, 0x99, 2, 0, 1, data), RF_OK);  // 8 slots
    EXPECT_EQ(rf_get_datalen(), 8 * 5);
    // At five bytes a slot, one status and one block, slot 5 starts at 25.
    EXPECT_EQ(data[5 * 5], 1) << "a quiet tag does not answer";
    EXPECT_EQ(rf_get_timeslots(), 16) << "the unselected read leaves the slot count";
    ASSERT_EQ(rf_reset_quiet_bit(handle), RF_OK);
    EXPECT_FALSE(tag(0).quiet);
    sim.override_reply(kCmdIcode, Reply{0, {3}});
    // As with the configuration, a non-zero data byte under status 0 is the result.
    EXPECT_EQ(rf_reset_quiet_bit(handle), 3);

    EXPECT_EQ(sent(), (Frames{{kCmdIcode, {0x0B}},
                              {kCmdIcode, {0x09, 1, 0x14, 0x15, 0x16, 0xE0}},
                              {kCmdIcode, {0x05, 0x41, 0, 1}},
                              {kCmdIcode, {0x0A}},
                              {kCmdIcode, {0x0A}}}));
    host_bytes();
    EXPECT_EQ(rf_icode_read_unselected(handle, 0, 8, 0, 1, data), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());
}
