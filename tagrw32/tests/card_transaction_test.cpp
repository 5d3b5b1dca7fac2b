// One-call transactions against the simulated card.
#include "reader_fixture.h"

#include <cstring>

using tagsim::Reply;

namespace {

constexpr uint32_t kSerial = 0x0A0B0C0D;
// Request mode 1 (all cards, with anticollision), authentication mode 0.
constexpr unsigned char kAnticollisionMode = 0x01;
// Request mode 2: the caller's serial is selected without anticollision.
constexpr unsigned char kGivenSerialMode = 0x02;

// Keeps the command bytes in sending order, so a test can compare a whole chain without spelling
// out serials and data.
std::vector<uint8_t> commands_of(const std::vector<std::pair<uint8_t, Bytes>> &frames)
{
    std::vector<uint8_t> result;
    for (const auto &frame : frames)
        result.push_back(frame.first);
    return result;
}

}  // namespace

// Fixture with one card in the field and the transport key loaded for sectors 0 to 15 in mode 0,
// so that a one-call transaction can authenticate without further setup.
class CardTransaction : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        present_card(kSerial);
        for (uint8_t sector = 0; sector < 16; ++sector)
            ASSERT_EQ(rf_load_key(handle, 0, sector, kTransportKey.data()), RF_OK);
        // Discards the frames of the key loading, so the command lists in the tests begin with
        // their own calls.
        sent();
    }
    // Writes into the simulated card directly, which needs no authentication and logs no frame.
    // The data must not be longer than a block, as std::copy does not check; shorter data is
    // followed by zeros.
    void set_card_block(int index, const Bytes &data)
    {
        sim.with_reader([&](tagsim::ReaderDevice &reader) {
            tagsim::Block block{};
            std::copy(data.begin(), data.end(), block.begin());
            reader.card->set_block(index, block);
        });
    }
    // Reads the first four bytes of the block, lowest first, past the library: F4 01 00 00 gives
    // 500.
    uint32_t stored_value(int index)
    {
        return sim.with_reader([index](tagsim::ReaderDevice &reader) {
            const auto &b = reader.card->block(index);
            return static_cast<uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24));
        });
    }
};

// With anticollision the chain is 0x41, 0x42, 0x43, 0x44. When the caller gives the serial, 0x42
// drops out because there is nothing left to find.
TEST_F(CardTransaction, AuthenticationChain)
{
    EXPECT_EQ(rf_HL_authentication(handle, kAnticollisionMode, 0, 0, 3), RF_OK);
    EXPECT_EQ(commands_of(sent()), (std::vector<uint8_t>{0x41, 0x42, 0x43, 0x44}));
    EXPECT_EQ(rf_HL_authentication(handle, kGivenSerialMode, kSerial, 0, 3), RF_OK);
    EXPECT_EQ(commands_of(sent()), (std::vector<uint8_t>{0x41, 0x43, 0x44}));
}

TEST_F(CardTransaction, ReadGivesBlockAndSerial)
{
    set_card_block(9, Bytes{'1', '2', '3', '4', '5', '6', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // 16 bytes of block data and then the 4 serial bytes, lowest first; a 16-byte buffer would be
    // too small for rf_HL_read.
    unsigned char out[20];
    std::memset(out, 0xEE, sizeof out);
    uint32_t serial = 0;
    ASSERT_EQ(rf_HL_read(handle, kAnticollisionMode, 9, 0, out, &serial), RF_OK);
    EXPECT_EQ(Bytes(out, out + 20), (Bytes{'1', '2', '3', '4', '5', '6', 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                           1, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(serial, kSerial);
    // 0x46 appears twice because the block is read two times for comparison, and 0x45 then halts
    // the card.
    EXPECT_EQ(commands_of(sent()),
              (std::vector<uint8_t>{0x41, 0x42, 0x43, 0x44, 0x46, 0x46, 0x45}));

    // 32 digits and the terminator. Unlike rf_HL_read, the hex form does not append the serial,
    // which comes back only through its own parameter.
    char text[33];
    ASSERT_EQ(rf_HL_readhex(handle, kAnticollisionMode, 9, 0, text, &serial), RF_OK);
    EXPECT_STREQ(text, "31323334353601010101010101010101");
}

TEST_F(CardTransaction, ReadsThatDifferAreRefused)
{
    // The two overrides are used up in order, so the first read sees 01 bytes and the second 02
    // bytes.
    sim.override_reply(0x46, Reply{0, Bytes(16, 0x01)});
    sim.override_reply(0x46, Reply{0, Bytes(16, 0x02)});
    unsigned char out[20];
    std::memset(out, 0xEE, sizeof out);
    // 0x77 here and 0xEE in the buffer are marks: after a mismatch neither output may have
    // changed.
    uint32_t serial = 0x77;
    EXPECT_EQ(rf_HL_read(handle, kAnticollisionMode, 9, 0, out, &serial), RF_ERR_VERIFY);
    EXPECT_EQ(Bytes(out, out + 20), Bytes(20, 0xEE));
    EXPECT_EQ(serial, 0x77u);
}

TEST_F(CardTransaction, WriteWithTheCallersSerial)
{
    const unsigned char data[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    uint32_t serial = kSerial;
    ASSERT_EQ(rf_HL_write(handle, kGivenSerialMode, 6, &serial, data), RF_OK);
    const auto frames = sent();
    // After selection and authentication, 0x47 writes, 0x46 reads back for the check and 0x45
    // halts.
    EXPECT_EQ(commands_of(frames), (std::vector<uint8_t>{0x41, 0x43, 0x44, 0x47, 0x46, 0x45}));
    // The caller's serial 0x0A0B0C0D travels with 0x43, lowest byte first.
    EXPECT_EQ(frames[1].second, (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(frames[2].second, (Bytes{0, 1}));  // authentication mode 0, sector of block 6

    // Cleared so that finding kSerial afterwards proves the call filled it in.
    serial = 0;
    ASSERT_EQ(rf_HL_writehex(handle, kAnticollisionMode, 6, &serial,
                             "000102030405060708090A0B0C0D0E0F"), RF_OK);
    EXPECT_EQ(serial, kSerial);  // found by anticollision
    EXPECT_EQ(rf_HL_writehex(handle, kAnticollisionMode, 6, &serial, "zz"), RF_ERR_PARAM);
}

// The read-back is forced to zeros while the data differs from zeros in its first byte only. The
// chain ends at 0x46, so a failed check leaves out the 0x45 that follows a good write.
TEST_F(CardTransaction, WriteThatReadsBackDifferentlyIsRefusedWithoutHalt)
{
    sim.override_reply(0x46, Reply{0, Bytes(16, 0x00)});
    const unsigned char data[16] = {1};
    uint32_t serial = kSerial;
    EXPECT_EQ(rf_HL_write(handle, kGivenSerialMode, 6, &serial, data), RF_ERR_VERIFY);
    EXPECT_EQ(commands_of(sent()), (std::vector<uint8_t>{0x41, 0x43, 0x44, 0x47, 0x46}));
}

// Sector 3 holds its value in block 13 (3 * 4 + 1) and the backup in block 14 (3 * 4 + 2).
TEST_F(CardTransaction, InitValueWritesValueAndBackup)
{
    uint32_t serial = 0;
    // This value is refused before the card is even requested, hence the empty log below.
    EXPECT_EQ(rf_HL_initval(handle, kAnticollisionMode, 3, 0xFFFFFFFF, &serial),
              RF_ERR_VALUE_FORMAT);
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(rf_HL_initval(handle, kAnticollisionMode, 3, 500, &serial), RF_OK);
    EXPECT_EQ(serial, kSerial);
    EXPECT_EQ(stored_value(13), 500u);
    EXPECT_EQ(stored_value(14), 500u);
}

// Follows 100 - 30 = 70 and 70 + 5 = 75, checking the backup in block 14 after each step, then
// asks for 76, one more than is left.
TEST_F(CardTransaction, DecrementAndIncrementKeepTheBackup)
{
    uint32_t serial = 0;
    ASSERT_EQ(rf_HL_initval(handle, kAnticollisionMode, 3, 100, &serial), RF_OK);
    uint32_t value = 0;
    uint32_t found = 0;
    ASSERT_EQ(rf_HL_decrement(handle, kAnticollisionMode, 3, 30, 0, &value, &found), RF_OK);
    EXPECT_EQ(value, 70u);
    EXPECT_EQ(found, kSerial);
    EXPECT_EQ(stored_value(14), 70u);
    ASSERT_EQ(rf_HL_increment(handle, kAnticollisionMode, 3, 5, 0, &value, &found), RF_OK);
    EXPECT_EQ(value, 75u);
    EXPECT_EQ(stored_value(14), 75u);

    // Clears the earlier transactions, so the list below shows the refused decrement alone.
    sent();
    EXPECT_EQ(rf_HL_decrement(handle, kAnticollisionMode, 3, 76, 0, &value, &found),
              RF_ERR_VALUE_LOW);
    // Refused before the backup block is read.
    EXPECT_EQ(commands_of(sent()), (std::vector<uint8_t>{0x41, 0x42, 0x43, 0x44, 0x46}));
}

TEST_F(CardTransaction, ValueAndBackupThatDisagreeAreRefused)
{
    uint32_t serial = 0;
    ASSERT_EQ(rf_HL_initval(handle, kAnticollisionMode, 3, 100, &serial), RF_OK);
    ASSERT_EQ(rf_HL_initval(handle, kAnticollisionMode, 3, 100, &serial), RF_OK);
    // Put another value into the backup block.
    uint32_t dummy = 0;
    // rf_HL_initval would write both blocks alike, so single steps are used to change block 14
    // only: select the card, authenticate sector 3, then store 99.
    ASSERT_EQ(rf_card(handle, 1, &dummy), RF_OK);
    ASSERT_EQ(rf_authentication(handle, 0, 3), RF_OK);
    ASSERT_EQ(rf_initval(handle, 14, 99), RF_OK);
    uint32_t value = 0;
    // A mark that must survive, since a refused increment reports no serial.
    uint32_t found = 0x66;
    EXPECT_EQ(rf_HL_increment(handle, kAnticollisionMode, 3, 1, 0, &value, &found), RF_ERR_VERIFY);
    EXPECT_EQ(found, 0x66u);
    // Still 100 and not 101: the disagreement was found before the increment reached the value
    // block.
    EXPECT_EQ(stored_value(13), 100u);
}

TEST_F(CardTransaction, CheckWriteComparesWithoutHalt)
{
    const Bytes block = {'1', '2', '3', '4', '5', '6', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    set_card_block(9, block);
    EXPECT_EQ(rf_check_write(handle, kSerial, 0, 9, block.data()), RF_OK);
    // One read and no 0x45: the check compares once and does not halt the card.
    EXPECT_EQ(commands_of(sent()), (std::vector<uint8_t>{0x41, 0x43, 0x44, 0x46}));
    Bytes other = block;
    // Only the last byte differs, so a comparison that stopped short of 16 bytes would miss it.
    other[15] = 2;
    EXPECT_EQ(rf_check_write(handle, kSerial, 0, 9, other.data()), RF_ERR_VERIFY);
    EXPECT_EQ(rf_check_writehex(handle, kSerial, 0, 9, "31323334353601010101010101010101"),
              RF_OK);
    // The text has the right length, and a single bad digit at its very end is enough for the
    // refusal.
    EXPECT_EQ(rf_check_writehex(handle, kSerial, 0, 9, "3132333435360101010101010101010X"),
              RF_ERR_PARAM);
}
