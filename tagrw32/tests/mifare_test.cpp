// Mifare Classic and Light commands against the simulated card.
#include "reader_fixture.h"

#include <cstring>

using tagsim::Reply;

namespace {

// The same six bytes as text, for the hex call, and as a key, for the simulated card.
const char kMemberKey[] = "A0A1A2A3A4A5";
const tagsim::Key kMemberKeyBytes = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};

// Builds a Mifare value block independently of the library: the value low byte first, its
// complement, the value again, then address and complement twice. 100 at address 5 gives 64 00 00
// 00, 9B FF FF FF, 64 00 00 00, 05 FA 05 FA.
Bytes value_block(uint32_t value, uint8_t address)
{
    Bytes b(16);
    for (int i = 0; i < 4; ++i) {
        b[i] = b[8 + i] = static_cast<uint8_t>(value >> (8 * i));
        b[4 + i] = static_cast<uint8_t>(~(value >> (8 * i)));
    }
    b[12] = b[14] = address;
    b[13] = b[15] = static_cast<uint8_t>(~address);
    return b;
}

}  // namespace

// Helpers for tests on a simulated Mifare card. Commands go through the library, while the block
// helpers reach into the card directly, past keys and access conditions; a test can thus check
// what a write really stored or prepare contents the library would not write. authenticate needs a
// card on the reader, and its ASSERTs end only the helper, not the test that called it.
class Mifare : public ReaderTest {
protected:
    // Card selected and `sector` authenticated with the transport key A.
    void authenticate(uint8_t sector)
    {
        // The key is stored in the reader under its sector number; the authentication below names
        // mode and sector and finds it there. The card has to be selected in between.
        ASSERT_EQ(rf_load_key(handle, 0, sector, kTransportKey.data()), RF_OK);
        uint32_t serial = 0;
        ASSERT_EQ(rf_card(handle, 1, &serial), RF_OK);
        ASSERT_EQ(rf_authentication(handle, 0, sector), RF_OK);
        // Drops the set-up frames, so that the test's first sent() holds its own commands only.
        sent();
    }
    Bytes card_block(int index)
    {
        return sim.with_reader([index](tagsim::ReaderDevice &reader) {
            const auto &block = reader.card->block(index);
            // Copied inside the callback, so the test holds no reference into the reader's card.
            return Bytes(block.begin(), block.end());
        });
    }
    void set_card_block(int index, const Bytes &data)
    {
        sim.with_reader([&](tagsim::ReaderDevice &reader) {
            tagsim::Block block{};
            // Needs at most 16 bytes; a shorter input leaves the rest of the block zero.
            std::copy(data.begin(), data.end(), block.begin());
            reader.card->set_block(index, block);
        });
    }
};

TEST_F(Mifare, FrontDeskCardRoundTrip)
{
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        reader.card.emplace(0xC0FFEE01);
        // The member key is key A of sector 2 and the transport key its key B.
        reader.card->set_keys(2, kMemberKeyBytes, kTransportKey);
    });
    const unsigned char number[16] = {'1', '2', '3', '4', '5', '6', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(open_dev(handle, kPassword), RF_OK);
    ASSERT_EQ(rf_load_key_hex(handle, 0, 2, kMemberKey), RF_OK);
    uint32_t serial = 0;
    ASSERT_EQ(rf_card(handle, 1, &serial), RF_OK);
    EXPECT_EQ(serial, 0xC0FFEE01u);
    ASSERT_EQ(rf_authentication(handle, 0, 2), RF_OK);
    // Sectors have four blocks, so block 9 belongs to sector 2 (blocks 8 to 11), the one just
    // authenticated.
    ASSERT_EQ(rf_write(handle, 9, number), RF_OK);
    unsigned char read_back[16] = {};
    ASSERT_EQ(rf_read(handle, 9, read_back), RF_OK);
    EXPECT_EQ(Bytes(read_back, read_back + 16), Bytes(number, number + 16));
    EXPECT_EQ(rf_beep(handle, 10), RF_OK);
    EXPECT_EQ(rf_halt(handle), RF_OK);
    EXPECT_EQ(close_dev(handle, kPassword), RF_OK);

    // Looks at the card itself: the read above could also agree with the write if both were wrong
    // in the same way.
    EXPECT_EQ(card_block(9), Bytes(number, number + 16));
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        // close_dev has locked the reader again.
        EXPECT_TRUE(reader.locked);
        EXPECT_EQ(reader.peripherals.beeps, 1);
        EXPECT_EQ(reader.peripherals.last_beep, 10);
    });
    // A halted card answers only a request for all cards (mode 1).
    EXPECT_NE(rf_card(handle, 0, &serial), RF_OK);
}

TEST_F(Mifare, LockedReaderWrongPasswordAndWrongKey)
{
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        reader.card.emplace(0x01020304);
        reader.card->set_keys(2, kMemberKeyBytes, kTransportKey);
    });
    uint32_t serial = 0;
    // The reader is still locked, so the call fails although a card is present.
    EXPECT_NE(rf_card(handle, 1, &serial), RF_OK);
    unsigned char wrong[16] = "WRONG-PASSWD-15";
    EXPECT_NE(open_dev(handle, wrong), RF_OK);
    ASSERT_EQ(open_dev(handle, kPassword), RF_OK);

    // Storing a wrong key succeeds, as it only reaches the reader. The mismatch appears when the
    // card is asked to authenticate, and the read after that fails too.
    ASSERT_EQ(rf_load_key_hex(handle, 0, 2, "FFFFFFFFFFFF"), RF_OK);
    ASSERT_EQ(rf_card(handle, 1, &serial), RF_OK);
    EXPECT_NE(rf_authentication(handle, 0, 2), RF_OK);
    unsigned char data[16];
    EXPECT_NE(rf_read(handle, 9, data), RF_OK);
}

TEST_F(Mifare, NoCardOnTheReader)
{
    // Unlocked directly, so that the status seen is the missing card and not the lock.
    sim.with_reader([](tagsim::ReaderDevice &reader) { reader.locked = false; });
    uint32_t serial = 0x55555555;
    EXPECT_EQ(rf_card(handle, 1, &serial), tagsim::status::kNoCard);
    EXPECT_EQ(serial, 0x55555555u);
}

TEST_F(Mifare, CardFailingAtSelectLeavesTheSerial)
{
    present_card(0x11223344);
    sim.override_reply(0x43, Reply{0x03, {}});
    uint32_t serial = 0xDEADBEEF;
    // rf_card is three commands in a row: request 0x41, anticollision 0x42 and select 0x43. The
    // serial is known after the second, but the caller's variable is written only once the select
    // has succeeded.
    EXPECT_EQ(rf_card(handle, 0x81, &serial), 3);
    EXPECT_EQ(serial, 0xDEADBEEFu);
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], std::make_pair(uint8_t{0x41}, Bytes{0x81}));
    EXPECT_EQ(frames[1], std::make_pair(uint8_t{0x42}, Bytes{0, 0, 0, 0, 0}));
    // The serial goes out low byte first: 0x11223344 as 44 33 22 11.
    EXPECT_EQ(frames[2], std::make_pair(uint8_t{0x43}, Bytes{0x44, 0x33, 0x22, 0x11}));
}

TEST_F(Mifare, AuthenticationModeAboveSevenIsRefused)
{
    present_card();
    EXPECT_EQ(rf_authentication(handle, 8, 1), RF_ERR_PARAM);
    EXPECT_EQ(rf_authentication_key(handle, 8, 1, kTransportKey.data()), RF_ERR_PARAM);
    EXPECT_TRUE(sent().empty());
    // No key has been loaded, so the result is of no interest; what counts is that mode 7 is sent
    // while 8 is not.
    rf_authentication(handle, 7, 1);
    EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{{0x44, {7, 1}}}));
}

TEST_F(Mifare, KeyLoadRequestLayout)
{
    present_card();
    ASSERT_EQ(rf_load_key_hex(handle, 4, 2, "a0a1a2a3a4a5"), RF_OK);
    // Upper and lower case digits must lead to the same request.
    ASSERT_EQ(rf_load_key_hex(handle, 4, 2, "A0A1A2A3A4A5"), RF_OK);
    // With 1 the key load carries a constant for the sector, as it did in the two loads before
    // this call.
    EXPECT_EQ(Set_Reader_Mode(1), 1u);
    ASSERT_EQ(rf_load_key(handle, 0, 15, kMemberKeyBytes.data()), RF_OK);
    // Only the low byte is kept: 0x102 becomes 2, the setting that sends zeros in place of the
    // constant.
    EXPECT_EQ(Set_Reader_Mode(0x102), 2u);
    ASSERT_EQ(rf_load_key(handle, 0, 3, kMemberKeyBytes.data()), RF_OK);
    const Bytes key = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    // Builds the expected 18 bytes: mode and sector, the sector's constant six times or six zeros,
    // two zeros, the six key bytes, two zeros.
    auto request = [&](uint8_t mode, uint8_t sector, uint8_t constant, bool filled) {
        Bytes r = {mode, sector};
        r.insert(r.end(), 6, filled ? constant : 0);
        r.insert(r.end(), 2, 0);
        r.insert(r.end(), key.begin(), key.end());
        r.insert(r.end(), 2, 0);
        return std::make_pair(uint8_t{0x4C}, r);
    };
    EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{
                          request(4, 2, 0x02, true), request(4, 2, 0x02, true),
                          request(0, 15, 0x8F, true), request(0, 3, 0, false)}));
}

TEST_F(Mifare, KeyArgumentsAreCheckedBeforeAnyTraffic)
{
    present_card();
    EXPECT_EQ(rf_load_key_hex(handle, 0, 2, "A0A1A2A3A4G5"), RF_ERR_PARAM);
    EXPECT_EQ(rf_load_key(handle, 0, 16, kTransportKey.data()), RF_ERR_PARAM);  // no constant
    // The bad digit is the very last one, so the whole text must be converted before anything is
    // sent.
    EXPECT_EQ(rf_write_hex(handle, 4, "00112233445566778899AABBCCDDEEFZ"), RF_ERR_PARAM);
    EXPECT_TRUE(sent().empty());
    Set_Reader_Mode(2);  // no table: sectors beyond 15 go out without a constant
    EXPECT_EQ(rf_load_key(handle, 0, 16, kTransportKey.data()), RF_OK);
}

TEST_F(Mifare, BlockAccessWithHexText)
{
    present_card();
    authenticate(1);
    ASSERT_EQ(rf_write_hex(handle, 5, "00112233445566778899aabbccddeeff"), RF_OK);
    char text[33];
    // No zero byte is left in the buffer, so the comparison holds only if the call writes the
    // terminator itself: 32 digits and one zero fill the 33 bytes.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(rf_read_hex(handle, 5, text), RF_OK);
    // Text is read back in upper case, whatever case it was written in.
    EXPECT_STREQ(text, "00112233445566778899AABBCCDDEEFF");
}

TEST_F(Mifare, SingleCommandRequests)
{
    present_card(0x0A0B0C0D);
    uint16_t tagtype = 0;
    EXPECT_EQ(rf_request(handle, 0xFF, &tagtype), RF_OK);
    EXPECT_EQ(tagtype, tagsim::MifareClassicCard::kAtqa);
    EXPECT_EQ(rf_request_std(handle, 1, &tagtype), RF_OK);
    uint32_t serial = 0;
    EXPECT_EQ(rf_anticoll(handle, 0, &serial), RF_OK);
    EXPECT_EQ(serial, 0x0A0B0C0Du);
    unsigned char size = 0;
    EXPECT_EQ(rf_select(handle, serial, &size), RF_OK);
    EXPECT_EQ(size, tagsim::MifareClassicCard::kSak);
    EXPECT_EQ(rf_authentication_key(handle, 0, 1, kTransportKey.data()), RF_OK);
    EXPECT_EQ(rf_load_key(handle, 4, 9, kTransportKey.data()), RF_OK);
    // Mode 4 and key 9 name the key loaded just before, and 6 is the block, so a block of sector 1
    // is opened with the key stored for sector 9.
    EXPECT_EQ(rf_authentication_2(handle, 4, 9, 6), RF_OK);
    EXPECT_EQ(rf_reset(handle, 0x0102), RF_OK);
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 8u);
    // The mode 0xFF is not sent as it is; 0x81 goes out.
    EXPECT_EQ(frames[0], std::make_pair(uint8_t{0x41}, Bytes{0x81}));
    EXPECT_EQ(frames[1], std::make_pair(uint8_t{0x2F}, Bytes{0x01}));
    EXPECT_EQ(frames[3], std::make_pair(uint8_t{0x43}, Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
    // This call carries the key in its own frame, so no key load comes before it.
    EXPECT_EQ(frames[4], std::make_pair(uint8_t{0x5F}, Bytes{0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(frames[6], std::make_pair(uint8_t{0x56}, Bytes{4, 9, 6}));
    // The 16-bit time goes out low byte first: 0x0102 as 02 01.
    EXPECT_EQ(frames[7], std::make_pair(uint8_t{0x4E}, Bytes{0x02, 0x01}));
}

TEST_F(Mifare, ValueBlockLayoutAndRead)
{
    present_card();
    authenticate(1);
    ASSERT_EQ(rf_initval(handle, 5, 100), RF_OK);
    EXPECT_EQ(card_block(5), (Bytes{0x64, 0, 0, 0, 0x9B, 0xFF, 0xFF, 0xFF, 0x64, 0, 0, 0, 0x05,
                                    0xFA, 0x05, 0xFA}));
    uint32_t value = 0;
    ASSERT_EQ(rf_readval(handle, 5, &value), RF_OK);
    EXPECT_EQ(value, 100u);

    Bytes broken = value_block(100, 5);
    // The two address copies now disagree while the value parts are still right, so the refusal
    // comes from the address bytes.
    broken[14] = 0x06;
    set_card_block(6, broken);
    value = 7;
    EXPECT_EQ(rf_readval(handle, 6, &value), RF_ERR_VALUE_FORMAT);
    // A refused block leaves the caller's value alone.
    EXPECT_EQ(value, 7u);
    // The largest 32-bit number is not accepted as a value; IncrementRange starts from 0xFFFFFFFE,
    // which is.
    EXPECT_EQ(rf_initval(handle, 5, 0xFFFFFFFF), RF_ERR_VALUE_FORMAT);
    // Block 9 cannot be read at all, which gives a different error from a block with the wrong
    // layout.
    EXPECT_EQ(rf_readval(handle, 9, &value), RF_ERR_VALUE_READ);  // sector 2 not authenticated
}

TEST_F(Mifare, DecrementRange)
{
    present_card();
    authenticate(1);
    ASSERT_EQ(rf_initval(handle, 5, 100), RF_OK);
    sent();
    EXPECT_EQ(rf_decrement(handle, 5, 101), RF_ERR_VALUE_LOW);
    // The library reads the block and compares before it changes anything: 101 is more than the
    // 100 stored, so no decrement command follows.
    EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{{0x46, {5}}}));
    EXPECT_EQ(rf_decrement(handle, 5, 100), RF_OK);
    // Read, decrement by 100 (low byte first), then transfer: the decrement alone works in the
    // card's internal register, and the transfer stores the result in the block.
    EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{
                          {0x46, {5}}, {0x49, {5, 100, 0, 0, 0}}, {0x4B, {5}}}));
    uint32_t value = 1;
    ASSERT_EQ(rf_readval(handle, 5, &value), RF_OK);
    EXPECT_EQ(value, 0u);
}

TEST_F(Mifare, IncrementRange)
{
    present_card();
    authenticate(1);
    ASSERT_EQ(rf_initval(handle, 5, 0xFFFFFFFE), RF_OK);
    // 0xFFFFFFFE + 1 is 0xFFFFFFFF, the number rf_initval refuses too. Adding 2 instead gives 0 in
    // 32 bits, which is accepted.
    EXPECT_EQ(rf_increment(handle, 5, 1), RF_ERR_VALUE_MAX);
    EXPECT_EQ(rf_increment(handle, 5, 2), RF_OK);  // wraps past zero
    uint32_t value = 1;
    ASSERT_EQ(rf_readval(handle, 5, &value), RF_OK);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(rf_increment(handle, 5, 40), RF_OK);
    ASSERT_EQ(rf_readval(handle, 5, &value), RF_OK);
    EXPECT_EQ(value, 40u);
    // Not a value block: the read inside fails as a whole.
    set_card_block(4, Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // Here a wrong layout is reported as a failed read, while rf_readval itself returns
    // RF_ERR_VALUE_FORMAT for it.
    EXPECT_EQ(rf_increment(handle, 4, 1), RF_ERR_VALUE_READ);
    EXPECT_EQ(rf_decrement(handle, 4, 1), RF_ERR_VALUE_READ);
}

TEST_F(Mifare, RestoreTransferAndDecrementTransfer)
{
    present_card();
    authenticate(1);
    ASSERT_EQ(rf_initval(handle, 5, 50), RF_OK);
    // Restore loads block 5 into the card's internal register and transfer writes that register to
    // block 6, which copies the value.
    ASSERT_EQ(rf_restore(handle, 5), RF_OK);
    ASSERT_EQ(rf_transfer(handle, 6), RF_OK);
    uint32_t value = 0;
    ASSERT_EQ(rf_readval(handle, 6, &value), RF_OK);
    EXPECT_EQ(value, 50u);
    // One command for both steps, with the result stored back in block 6: 50 - 17 = 33.
    ASSERT_EQ(rf_decrement_transfer(handle, 6, 0x11), RF_OK);
    ASSERT_EQ(rf_readval(handle, 6, &value), RF_OK);
    EXPECT_EQ(value, 50u - 0x11);
}

TEST_F(Mifare, SectorTrailerFromAccessConditions)
{
    present_card();
    authenticate(1);
    const tagsim::Key key_a = {1, 2, 3, 4, 5, 6};
    const tagsim::Key key_b = {7, 8, 9, 10, 11, 12};
    // Sector 1 has its trailer in block 1 * 4 + 3 = 7. The conditions 0, 0, 0 for the data blocks
    // and 1 for the trailer become the access bytes FF 07 80, followed by the extra byte 0x69 and
    // key B.
    ASSERT_EQ(rf_changeb3(handle, 1, key_a.data(), 0, 0, 0, 1, 0x69, key_b.data()), RF_OK);
    EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{
                          {0x47, {7, 1, 2, 3, 4, 5, 6, 0xFF, 0x07, 0x80, 0x69, 7, 8, 9, 10, 11, 12}}}));
    sim.with_reader([&](tagsim::ReaderDevice &reader) {
        EXPECT_EQ(reader.card->key_a(1), key_a);
        EXPECT_EQ(reader.card->key_b(1), key_b);
    });
    // Data blocks read-only with key A (condition 010 = 2), the trailer kept.
    ASSERT_EQ(rf_changeb3(handle, 1, key_a.data(), 2, 2, 2, 1, 0x00, key_b.data()), RF_OK);
    const Bytes trailer = sent().at(0).second;
    // Offset 7 skips the block number and key A. Condition 2 is binary 010, so C2 is 0111 over the
    // four blocks, C3 is 1000 from the trailer's 001, and C1 is 0000. The bytes are ~C2 ~C1 = 8F,
    // C1 ~C3 = 07 and C3 C2 = 87.
    EXPECT_EQ(Bytes(trailer.begin() + 7, trailer.begin() + 10), (Bytes{0x8F, 0x07, 0x87}));
    uint32_t serial = 0;
    // Select and authenticate again, now with the new key A, before trying the new conditions.
    ASSERT_EQ(rf_card(handle, 1, &serial), RF_OK);
    ASSERT_EQ(rf_authentication_key(handle, 0, 1, key_a.data()), RF_OK);
    unsigned char block[16] = {};
    EXPECT_EQ(rf_read(handle, 4, block), RF_OK);
    EXPECT_NE(rf_write(handle, 4, block), RF_OK);
}

TEST_F(Mifare, SevenByteSerialFromBlocksZeroAndOne)
{
    present_card();
    // Two replies queued for the read command, the first for block 0 and the second for block 1.
    // The serial is made of the first three bytes of block 0 and the first four of block 1; 0x99
    // lies between them and must not appear.
    sim.override_reply(0x46, Reply{0, {0x04, 0x11, 0x22, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    sim.override_reply(0x46, Reply{0, {0x33, 0x44, 0x55, 0x66, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}});
    unsigned char serial[7] = {};
    ASSERT_EQ(rf_get_snr(handle, serial), RF_OK);
    EXPECT_EQ(Bytes(serial, serial + 7), (Bytes{0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    const auto frames = sent();
    // Request, anticollision, select and two reads, with no authentication among them.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0], std::make_pair(uint8_t{0x41}, Bytes{0x01}));
    EXPECT_EQ(frames[3], std::make_pair(uint8_t{0x46}, Bytes{0}));
    EXPECT_EQ(frames[4], std::make_pair(uint8_t{0x46}, Bytes{1}));
}

TEST_F(Mifare, LightValueBlock)
{
    present_card();
    authenticate(1);
    ASSERT_EQ(rf_initval_ml(handle, 0x1234), RF_OK);
    // Block number 4, the 16-bit value low byte first, then its complement: 0x1234 gives 34 12 CB
    // ED. The other 12 bytes of the block are 0xFF.
    Bytes expected = {4, 0x34, 0x12, 0xCB, 0xED};
    expected.insert(expected.end(), 12, 0xFF);
    EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{{0x47, expected}}));
    uint16_t value = 0;
    ASSERT_EQ(rf_readval_ml(handle, &value), RF_OK);
    EXPECT_EQ(value, 0x1234);

    // The first four bytes are no valid copy, as the complement of 0000 would be FFFF. The value
    // is then taken from bytes 4 to 7: 78 56 with the complement 87 A9.
    Bytes second_copy = {0, 0, 0, 0, 0x78, 0x56, 0x87, 0xA9, 0, 0, 0, 0, 0, 0, 0, 0};
    sim.override_reply(0x46, Reply{0, second_copy});
    ASSERT_EQ(rf_readval_ml(handle, &value), RF_OK);
    EXPECT_EQ(value, 0x5678);
    // Neither copy matches its complement, which is reported differently from a read that fails.
    sim.override_reply(0x46, Reply{0, Bytes(16, 0)});
    EXPECT_EQ(rf_readval_ml(handle, &value), RF_ERR_PARAM);
    sim.override_reply(0x46, Reply{0x04, {}});
    EXPECT_EQ(rf_readval_ml(handle, &value), RF_ERR_VALUE_READ);
    EXPECT_EQ(value, 0x5678);
}

TEST_F(Mifare, LightDecrementByPortState)
{
    present_card();
    sent();
    // The result is not checked, only the path: after the simulator's own answer to 0x55, a single
    // command 0x57 with block 4 and the amount does the work.
    rf_decrement_ml(handle, 0x1234);
    EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{
                          {0x55, {}}, {0x57, {4, 0x34, 0x12, 0, 0}}}));

    // Status 1 from command 0x55 leads to the other path: block 4 is read for its value, then 0x49
    // is sent for block 5. No sector is authenticated in this test, so the replies to both
    // commands are supplied here.
    sim.override_reply(0x55, Reply{0x01, {}});
    sim.override_reply(0x46, Reply{0, {0, 0, 0, 0, 0x78, 0x56, 0x87, 0xA9, 0, 0, 0, 0, 0, 0, 0, 0}});
    sim.override_reply(0x49, Reply{0, {}});
    EXPECT_EQ(rf_decrement_ml(handle, 0x0101), RF_OK);
    EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{
                          {0x55, {}}, {0x46, {4}}, {0x49, {5, 0x01, 0x01, 0, 0}}}));
}
