// Commands back to back against a reader that takes every byte a little late:
// nothing the host has written may be lost between one command and the next.
#include "reader_fixture.h"

using tagsim::Fault;

namespace {

constexpr int kReaderDelayMs = 2;
constexpr int kRepetitions = 20;
constexpr uint8_t kFrontDeskBlock = 9;

}  // namespace

// Each instance is one run of the whole sequence on a fresh reader.
class SlowReader : public ReaderTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        sim.set_slow_reader(kReaderDelayMs);
        sim.with_reader([](tagsim::ReaderDevice &reader) {
            reader.card.emplace(0x5EED0009);
            tagsim::Block number{};
            std::copy(kNumber.begin(), kNumber.end(), number.begin());
            reader.card->set_block(kFrontDeskBlock, number);
        });
    }

    // Wrapping the sequence number round costs up to 255 commands: done with
    // the reader at full speed.
    void sequence_to_zero()
    {
        sim.set_slow_reader(0);
        advance_sequence_to(0);
        sim.set_slow_reader(kReaderDelayMs);
    }

    // The front desk's card number read: its own port opening, unlock, key,
    // card, sector 2, block 9, beep, halt, lock, close.
    void front_desk_card_read()
    {
        ASSERT_EQ(rf_exit(handle), RF_OK);
        handle = rf_init(0, 9600);
        ASSERT_GT(handle, 0);
        ASSERT_EQ(open_dev(handle, kPassword), RF_OK);
        ASSERT_EQ(rf_load_key_hex(handle, 0, 2, "FFFFFFFFFFFF"), RF_OK);
        uint32_t serial = 0;
        ASSERT_EQ(rf_card(handle, 1, &serial), RF_OK);
        EXPECT_EQ(serial, 0x5EED0009u);
        ASSERT_EQ(rf_authentication(handle, 0, 2), RF_OK);
        unsigned char block[16] = {};
        ASSERT_EQ(rf_read(handle, kFrontDeskBlock, block), RF_OK);
        EXPECT_EQ(Bytes(block, block + 16), kNumber);
        EXPECT_EQ(rf_beep(handle, 10), RF_OK);
        EXPECT_EQ(rf_halt(handle), RF_OK);
        EXPECT_EQ(close_dev(handle, kPassword), RF_OK);
        sim.with_reader([](tagsim::ReaderDevice &reader) { EXPECT_TRUE(reader.locked); });
    }

    void status_replies()
    {
        unlock();
        expect_status_passed_through();
    }

    // Switched by the reader's own command, a halt on the wire, and back.
    void crc_modes()
    {
        struct Case {
            uint8_t mode;
            Bytes halt;
        };
        const Case cases[] = {
            {RF_CHECK_CRC16, {0x02, 0x00, 0x45, 0x00, 0x0F, 0xAB, 0x44, 0x03, 0x44, 0x44}},
            {RF_CHECK_CRC8, {0x02, 0x00, 0x45, 0x00, 0xA1, 0x44, 0x03, 0x44, 0x44}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(int{c.mode});
            ASSERT_EQ(rf_comm_check(handle, c.mode), RF_OK);
            sim.wait_idle();
            EXPECT_EQ(sim.check_mode(), c.mode);
            sequence_to_zero();
            rf_halt(handle);
            EXPECT_EQ(host_bytes(), c.halt);
            ASSERT_EQ(rf_comm_check(handle, RF_CHECK_XOR), RF_OK);
            sim.wait_idle();
            EXPECT_EQ(sim.check_mode(), RF_CHECK_XOR);
        }
    }

    void example_frame()
    {
        sequence_to_zero();
        rf_authentication(handle, 0, 2);
        EXPECT_EQ(host_bytes(), (Bytes{0x02, 0x00, 0x44, 0x44, 0x02, 0x00, 0x02, 0x44, 0x44,
                                       0x44, 0x03, 0x44, 0x44}));
    }

    void escapes()
    {
        sequence_to_zero();
        EXPECT_EQ(rf_beep(handle, 0x4444), RF_OK);
        EXPECT_EQ(host_bytes(), (Bytes{0x02, 0x00, 0x36, 0x02, 0x44, 0x44, 0x44, 0x44, 0x34,
                                       0x44, 0x03, 0x44, 0x44}));
        expect_reply_data_unescaped();
    }

    // No reply: one wait, -17, no go-ahead and no NAK; the next command is answered.
    void silence()
    {
        sequence_to_zero();
        sim.queue_fault(Fault::silence());
        unsigned char port = 0;
        EXPECT_EQ(rf_getport(handle, &port), RF_ERR_COMM);
        EXPECT_EQ(host_bytes(), (Bytes{0x02, 0x00, 0x55, 0x00, 0x55, 0x44, 0x03}));
        EXPECT_EQ(rf_getport(handle, &port), RF_OK);
    }

    static inline const Bytes kNumber = {'0', '0', '4', '2', '1', '7', 0, 0,
                                         0,   0,   0,   0,   0,   0,   0, 0};
};

TEST_P(SlowReader, CommandsBackToBackGiveTheProtocolResults)
{
    front_desk_card_read();
    status_replies();
    expect_naks_for_bad_checks();
    crc_modes();
    example_frame();
    escapes();
    silence();
}

INSTANTIATE_TEST_SUITE_P(Runs, SlowReader, ::testing::Range(1, kRepetitions + 1));
