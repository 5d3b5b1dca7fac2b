// Reader peripherals and settings against the simulated reader.
#include "reader_fixture.h"

#include <cstring>
#include <functional>

using tagsim::Reply;
using Frames = std::vector<std::pair<uint8_t, Bytes>>;

namespace {

// The left operand is taken by value, so appending changes only the copy, and an expected answer
// can be written as a known start plus a tail.
Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A refused display call leaves just this frame behind, the status request with no data.
const std::pair<uint8_t, Bytes> kStatusRequest = {0x4F, {}};

}  // namespace

// Tests call the host functions on the fixture's handle and compare the command frames that
// reached the simulated reader. sent() hands over the frames gathered since its last call, so
// tests also call it just to drop frames that the next comparison must not see.
class ReaderPeripherals : public ReaderTest {
protected:
    // rf_disp asks for this text on each call and picks its data format by it, so a new text
    // counts from the next display call on.
    void set_status_text(const std::string &text)
    {
        sim.with_reader([&](tagsim::ReaderDevice &reader) { reader.peripherals.status_text = text; });
    }
    // The display command's data, after the status request rf_disp makes.
    Bytes display_sent()
    {
        const Frames frames = sent();
        // The size is tested first, so neither index can run past the list. Any other traffic
        // gives empty data, which then fails the caller's comparison.
        if (frames.size() != 2 || frames[0].first != 0x4F || frames[1].first != 0x35)
            return {};
        return frames[1].second;
    }
};

TEST_F(ReaderPeripherals, CommandsThatOnlyLayOutBytes)
{
    struct Case {
        const char *name;
        // The handle is passed in, so the lambdas capture nothing but the local arrays, by
        // reference; those outlive the table.
        std::function<int16_t(int32_t)> call;
        uint8_t command;
        Bytes data;
    };
    // Two decimal digits sit in each byte, one per nibble, so 2009-12-31 23:59:58 reads directly
    // off the hex.
    const unsigned char clock[7] = {0x20, 0x09, 0x12, 0x31, 0x23, 0x59, 0x58};
    const unsigned char text[3] = {'A', 'B', 'C'};
    const unsigned char bytes[4] = {1, 2, 3, 4};
    // Byte order differs by command: rf_beep sends 0x0102 low byte first (02 01), while
    // FM24C16_Write sends the same value high byte first (01 02). The four settings sent as 0x38
    // are one-byte EEPROM writes with the address low byte first: 89 01 is 0x0189, or 393, then
    // the count 1 and the value 7.
    const Case cases[] = {
        {"rf_beep", [](int32_t h) { return rf_beep(h, 0x0102); }, 0x36, {0x02, 0x01}},
        {"rf_config", [](int32_t h) { return rf_config(h, 3, 4); }, 0x52, {3, 4}},
        {"rf_set_control_bit", [](int32_t h) { return rf_set_control_bit(h, 5); }, 0x50, {5}},
        {"rf_clr_control_bit", [](int32_t h) { return rf_clr_control_bit(h, 5); }, 0x51, {5}},
        {"rf_setport", [](int32_t h) { return rf_setport(h, 0xA5); }, 0x54, {0xA5}},
        {"rf_settime", [&](int32_t h) { return rf_settime(h, clock); }, 0x39,
         {0x20, 0x09, 0x12, 0x31, 0x23, 0x59, 0x58}},
        {"rf_setbright", [](int32_t h) { return rf_setbright(h, 7); }, 0x38, {0x89, 0x01, 1, 7}},
        {"rf_ctl_mode", [](int32_t h) { return rf_ctl_mode(h, 7); }, 0x38, {0x8A, 0x01, 1, 7}},
        {"rf_disp_mode", [](int32_t h) { return rf_disp_mode(h, 7); }, 0x38, {0x88, 0x01, 1, 7}},
        {"rf_set_485", [](int32_t h) { return rf_set_485(h, 7); }, 0x38, {0x8C, 0x01, 1, 7}},
        {"set_work_mode", [](int32_t h) { return set_work_mode(h, 2); }, 0x60, {2}},
        {"FNK_PushCard", [](int32_t h) { return FNK_PushCard(h); }, 0xD1, {}},
        {"LCD_On", [](int32_t h) { return LCD_On(h); }, 0xC0, {}},
        {"LCD_Off", [](int32_t h) { return LCD_Off(h); }, 0xC1, {}},
        {"LCD_Clear", [](int32_t h) { return LCD_Clear(h); }, 0xC2, {}},
        {"LCD_move_cursor", [](int32_t h) { return LCD_move_cursor(h, 64); }, 0xC3, {64}},
        {"LCD_Line 1", [&](int32_t h) { return LCD_Line(h, 1, 13, 3, text); }, 0xC4,
         {13, 3, 'A', 'B', 'C'}},
        {"LCD_Line 2", [&](int32_t h) { return LCD_Line(h, 2, 0, 3, text); }, 0xC5,
         {0, 3, 'A', 'B', 'C'}},
        {"FM24C16_Write", [&](int32_t h) { return FM24C16_Write(h, 0x0102, 4, bytes); }, 0xC7,
         {0x01, 0x02, 4, 1, 2, 3, 4}},
        {"AT45DB161B_Write", [&](int32_t h) { return AT45DB161B_Write(h, 0x12345, 4, bytes); },
         0xC9, {0x00, 0x01, 0x23, 0x45, 0x00, 0x04, 1, 2, 3, 4}},
        {"IO_Output_Control", [](int32_t h) { return IO_Output_Control(h, 0x0F); }, 0xCC, {0x0F}},
        {"open_dev", [](int32_t h) { return open_dev(h, kPassword); }, 0xFA, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(handle), RF_OK);
        // Taking the frames in each round keeps the cases apart: exactly one frame must belong to
        // the call just made.
        const Frames frames = sent();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, c.command);
        // open_dev sends the password and its XOR, which the table leaves out;
        // PasswordsCarryTheirXor compares those bytes.
        if (c.command != 0xFA) {
            EXPECT_EQ(frames[0].second, c.data);
        }
    }
    // The frames showed what was sent; this shows that the reader acted on it. The values are
    // those left after the whole table has run, so the order of the rows matters: LCD_Clear stands
    // before the LCD_Line rows, whose text must remain.
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        EXPECT_EQ(reader.peripherals.beeps, 1);
        EXPECT_EQ(reader.peripherals.last_beep, 0x0102);
        // Address 393 is 0x0189, the one rf_setbright wrote.
        EXPECT_EQ(reader.peripherals.eeprom[393], 7);
        // Text put at column 13 takes columns 13 to 15. The match also shows that the line ends
        // there, at 16 characters.
        EXPECT_EQ(reader.peripherals.lcd_lines[0].substr(13), "ABC");
        EXPECT_EQ(reader.peripherals.outputs, 0x0F);
    });
}

TEST_F(ReaderPeripherals, PasswordsCarryTheirXor)
{
    ASSERT_EQ(open_dev(handle, kPassword), RF_OK);
    // The password is 15 bytes without a terminator; the XOR of those bytes follows as the 16th
    // data byte.
    Bytes expected(kPassword, kPassword + 15);
    uint8_t x = 0;
    for (uint8_t b : expected)
        x ^= b;
    expected.push_back(x);
    EXPECT_EQ(sent(), (Frames{{0xFA, expected}}));

    // Fifteen characters and the terminating zero fill the array exactly; only the first 15 bytes
    // are sent.
    const unsigned char next[16] = "NEW-PASSWORD-15";
    // Selector 3 is refused on the host side, so no frame goes out. Selectors 1 and 2 both reach
    // the reader below.
    EXPECT_EQ(load_password(handle, 3, next), RF_ERR_PARAM);
    EXPECT_TRUE(sent().empty());
    // This must happen while the reader is open: after close_dev the same function gets
    // RF_ERR_PASSWORD.
    ASSERT_EQ(load_password(handle, 1, next), RF_OK);
    Bytes load = {1};
    load.insert(load.end(), next, next + 15);
    // The XOR covers the 15 password bytes only, not the selector 1 in front of them.
    uint8_t y = 0;
    for (int i = 0; i < 15; ++i)
        y ^= next[i];
    load.push_back(y);
    EXPECT_EQ(sent(), (Frames{{0xFB, load}}));

    EXPECT_NE(close_dev(handle, kPassword), RF_OK);  // the old password no longer locks
    ASSERT_EQ(close_dev(handle, next), RF_OK);
    EXPECT_EQ(load_password(handle, 2, next), RF_ERR_PASSWORD);  // locked: answered AA 55
}

TEST_F(ReaderPeripherals, StatusTextIsCopiedOverAZeroedStart)
{
    set_status_text("TGRW-1.5");
    unsigned char status[24];
    // The fill value shows which bytes the call wrote and which it left alone.
    std::memset(status, 0xEE, sizeof status);
    ASSERT_EQ(rf_get_status(handle, status), RF_OK);
    // The eight characters are followed by three zeros, so the first 11 bytes are cleared before
    // the copy. The remaining 13 of the 24 keep the fill.
    Bytes expected = {'T', 'G', 'R', 'W', '-', '1', '.', '5', 0, 0, 0};
    expected.insert(expected.end(), 13, 0xEE);
    EXPECT_EQ(Bytes(status, status + 24), expected);

    set_status_text(std::string(30, 'x'));
    ASSERT_EQ(rf_get_status(handle, status), RF_OK);
    // A longer text is cut at 20 bytes. The last four still hold the fill from before the first
    // call, so neither call touched them.
    EXPECT_EQ(Bytes(status, status + 24), Bytes(20, 'x') + Bytes(4, 0xEE));
}

TEST_F(ReaderPeripherals, BcdDisplayOfTgrwReaders)
{
    set_status_text("TGRW-SIM");
    struct Case {
        unsigned char point;
        uint16_t number;
        Bytes sent;
    };
    // The first byte has one bit for the point: 0 gives none, and point n gives 1 << (n - 1), so 3
    // becomes 4 and 4 becomes 8. The number follows as four decimal digits in two bytes, with
    // leading zeros kept: 7 becomes 00 07.
    for (const Case &c : {Case{2, 1234, {2, 0x12, 0x34}}, Case{0, 7, {0, 0x00, 0x07}},
                          Case{3, 9999, {4, 0x99, 0x99}}, Case{4, 1, {8, 0x00, 0x01}}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(rf_disp(handle, c.point, c.number), RF_OK);
        EXPECT_EQ(display_sent(), c.sent);
    }
    // Two bytes hold four digits, so 9999 is the largest number this form takes.
    EXPECT_EQ(rf_disp(handle, 0, 10000), RF_ERR_PARAM);
    EXPECT_EQ(rf_disp(handle, 5, 1), RF_ERR_PARAM);
    // Refused arguments still cost the status request.
    EXPECT_EQ(sent(), (Frames{kStatusRequest, kStatusRequest}));
}

TEST_F(ReaderPeripherals, SegmentDisplayOfOtherReaders)
{
    set_status_text("XR-2000");
    struct Case {
        unsigned char point;
        uint16_t number;
        Bytes sent;
    };
    // 0x0F is the code of a blank digit. Eight codes are sent, and in this form rf_disp leaves the
    // first four blank.
    const Bytes blank4 = {0x0F, 0x0F, 0x0F, 0x0F};
    // Each digit has a byte of its own, and the point adds 0x80 to one of them, counted from the
    // right: point 2 with 1234 turns 03 into 83. Leading zeros become blanks, but zeros inside
    // 1005 stay and a lone 0 still shows. The number has no upper limit here: for 12345 the first
    // digit byte is 12345 / 1000 = 12, unreduced.
    for (const Case &c : {Case{2, 1234, blank4 + Bytes{0x01, 0x02, 0x83, 0x04}},
                          Case{0, 7, blank4 + Bytes{0x0F, 0x0F, 0x0F, 0x07}},
                          Case{0, 0, blank4 + Bytes{0x0F, 0x0F, 0x0F, 0x00}},
                          Case{0, 1005, blank4 + Bytes{0x01, 0x00, 0x00, 0x05}},
                          Case{2, 0, blank4 + Bytes{0x0F, 0x0F, 0x8F, 0x00}},
                          Case{4, 50, blank4 + Bytes{0x8F, 0x0F, 0x05, 0x00}},
                          Case{0, 12345, blank4 + Bytes{12, 0x03, 0x04, 0x05}}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(rf_disp(handle, c.point, c.number), RF_OK);
        EXPECT_EQ(display_sent(), c.sent);
    }
    EXPECT_EQ(rf_disp(handle, 5, 1), RF_ERR_PARAM);
    // Drops what the refused call sent; display_sent() accepts exactly two frames.
    sent();

    // A reader that does not answer the status request takes the segment form.
    set_status_text("TGRW");
    sim.override_reply(0x4F, Reply{0x01, {}});
    // The failed status request does not reach the caller: the display call itself still succeeds.
    EXPECT_EQ(rf_disp(handle, 0, 7), RF_OK);
    EXPECT_EQ(display_sent(), (blank4 + Bytes{0x0F, 0x0F, 0x0F, 0x07}));
}

TEST_F(ReaderPeripherals, EightCodeDisplay)
{
    set_status_text("TGRW-SIM");
    // The array is not const because rf_disp8 changes it for these readers. 0x82 is digit 2 with
    // the point bit; it is third from the right, hence the point byte 1 << 2 = 4.
    unsigned char codes[8] = {0x01, 0x82, 0x03, 0x04, 0x0F, 0x0F, 0x0F, 0x0F};
    EXPECT_EQ(rf_disp8(handle, 3, codes), RF_OK);  // the count is not tested
    EXPECT_EQ(display_sent(), (Bytes{4, 0x12, 0x34}));
    // The point bit is cleared in the caller's own array, so 0x82 comes back as 0x02.
    EXPECT_EQ(Bytes(codes, codes + 4), (Bytes{0x01, 0x02, 0x03, 0x04}));

    // 0x8C asks for the fourth point (8) and 0x82 for the second (2); the later one replaces the
    // earlier instead of being added to it. Without its point bit 0x8C is 12, no decimal digit,
    // and the number becomes 0123.
    unsigned char high[8] = {0x8C, 0x01, 0x82, 0x03};
    EXPECT_EQ(rf_disp8(handle, 8, high), RF_OK);  // the last point wins; 12 counts 0
    EXPECT_EQ(display_sent(), (Bytes{2, 0x01, 0x23}));

    set_status_text("XR-2000");
    unsigned char segments[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0x01, 0x82, 0x03, 0x04};
    // In the segment form the count must be 8, unlike in the form above, which took 3.
    EXPECT_EQ(rf_disp8(handle, 7, segments), RF_ERR_PARAM);
    sent();
    EXPECT_EQ(rf_disp8(handle, 8, segments), RF_OK);
    EXPECT_EQ(display_sent(), Bytes(segments, segments + 8));
}

TEST_F(ReaderPeripherals, EepromIsTransferredIn40ByteChunks)
{
    unsigned char data[256];
    // A chunk holds at most 40 bytes, so 100 bytes from address 10 are read at 10, 50 and 90, the
    // last with 20. A request is the address, low byte first, and the count.
    ASSERT_EQ(rf_srd_eeprom(handle, 10, 100, data), RF_OK);
    EXPECT_EQ(sent(), (Frames{{0x37, {10, 0, 40}}, {0x37, {50, 0, 40}}, {0x37, {90, 0, 20}}}));
    // Reads end at address 255: 200 + 57 is one byte too far, while 200 + 56 below is accepted.
    EXPECT_EQ(rf_srd_eeprom(handle, 200, 57, data), RF_ERR_PARAM);
    EXPECT_EQ(rf_srd_eeprom(handle, 0, 0, data), RF_ERR_PARAM);
    EXPECT_EQ(rf_srd_eeprom(handle, -1, 1, data), RF_ERR_PARAM);
    // Writes are open below 256 and again from 440; address 256 lies between the two.
    EXPECT_EQ(rf_swr_eeprom(handle, 256, 1, data), RF_ERR_PARAM);
    EXPECT_EQ(rf_swr_eeprom(handle, 441, 0, data), RF_ERR_PARAM);
    EXPECT_EQ(rf_srd_snr(handle, 15, data), RF_ERR_PARAM);
    // One check serves all the refusals above: none of them reached the line.
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(rf_srd_eeprom(handle, 200, 56, data), RF_OK);
    EXPECT_EQ(sent(), (Frames{{0x37, {200, 0, 40}}, {0x37, {240, 0, 16}}}));
    // A count of 0 at 440 is not refused; it sends one request with the address 0x01B8 and no
    // data.
    ASSERT_EQ(rf_swr_eeprom(handle, 440, 0, data), RF_OK);
    EXPECT_EQ(sent(), (Frames{{0x38, {0xB8, 0x01, 0}}}));
}

TEST_F(ReaderPeripherals, EepromRoundTripAndReaderSerial)
{
    // Multiples of 7 modulo 256 do not repeat within 90 bytes, so a chunk stored at the wrong
    // offset would show. The range 166 to 255 ends at the last readable address and takes chunks
    // of 40, 40 and 10.
    Bytes written(90);
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(rf_swr_eeprom(handle, 166, 90, written.data()), RF_OK);
    Bytes read(90, 0);
    ASSERT_EQ(rf_srd_eeprom(handle, 166, 90, read.data()), RF_OK);
    EXPECT_EQ(read, written);

    unsigned char serial[16];
    ASSERT_EQ(rf_srd_snr(handle, 16, serial), RF_OK);
    // The serial is 16 bytes without a terminator, so the string is built from a range.
    EXPECT_EQ(std::string(serial, serial + 16), "TAGSIM0000000001");

    // A chunk the reader refuses ends the transfer; earlier chunks stay done.
    sent();
    // Replies set for the same command are used up in order: the first chunk succeeds and the
    // second is refused.
    sim.override_reply(0x37, Reply{0, Bytes(40, 0xAB)});
    sim.override_reply(0x37, Reply{0x08, {}});
    Bytes partial(100, 0);
    EXPECT_EQ(rf_srd_eeprom(handle, 0, 100, partial.data()), 0x08);
    // The third chunk, 20 bytes at address 80, is not asked for after the refusal.
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(Bytes(partial.begin(), partial.begin() + 40), Bytes(40, 0xAB));
    EXPECT_EQ(Bytes(partial.begin() + 40, partial.end()), Bytes(60, 0));
}

TEST_F(ReaderPeripherals, ClockAsDigitText)
{
    // The text has the right length, but its last character is no decimal digit.
    EXPECT_EQ(rf_settimehex(handle, "2009123123595A"), RF_ERR_PARAM);
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(rf_settimehex(handle, "20091231235958"), RF_OK);
    EXPECT_EQ(sent(), (Frames{{0x39, {0x20, 0x09, 0x12, 0x31, 0x23, 0x59, 0x58}}}));
    char text[16];
    // The text gets no terminator: 14 digits are written and the last two marks must survive.
    std::memset(text, '#', sizeof text);
    ASSERT_EQ(rf_gettimehex(handle, text), RF_OK);
    EXPECT_EQ(std::string(text, 16), "20091231235958##");

    sim.override_reply(0x3A, Reply{0, {0x20, 0x09, 0xAF, 0, 0, 0, 0}});
    ASSERT_EQ(rf_gettimehex(handle, text), RF_OK);
    // In 0xAF the nibbles 10 and 15 become 0 and 5, so the output stays digits even for a bad
    // clock byte.
    EXPECT_EQ(std::string(text, 6), "200905");  // each nibble modulo 10
    unsigned char clock[7];
    ASSERT_EQ(rf_gettime(handle, clock), RF_OK);
    // The altered reply served one call only; the reader again gives the time set earlier.
    EXPECT_EQ(Bytes(clock, clock + 7), (Bytes{0x20, 0x09, 0x12, 0x31, 0x23, 0x59, 0x58}));
}

TEST_F(ReaderPeripherals, LcdBounds)
{
    const unsigned char text[8] = {'0', '1', '2', '3', '4', '5', '6', '7'};
    // Valid positions are 0 to 15 and 64 to 79, one run of 16 for each line; these four lie just
    // outside or far beyond. The cast makes a failure print a number instead of a character.
    for (unsigned char position : {16, 63, 80, 255})
        EXPECT_EQ(LCD_move_cursor(handle, position), RF_ERR_PARAM) << int(position);
    // Column 10 plus 7 characters is 17, one more than a line holds; the last call of the test
    // fits with 6.
    EXPECT_EQ(LCD_Line(handle, 1, 10, 7, text), RF_ERR_PARAM);
    EXPECT_EQ(LCD_Line(handle, 3, 0, 1, text), RF_ERR_PARAM);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(LCD_move_cursor(handle, 15), RF_OK);
    EXPECT_EQ(LCD_move_cursor(handle, 79), RF_OK);
    EXPECT_EQ(LCD_Line(handle, 1, 10, 6, text), RF_OK);
}

TEST_F(ReaderPeripherals, MemoryChips)
{
    // One byte more than the largest transfer of 64, so the buffer itself covers the refused
    // count.
    unsigned char data[65];
    EXPECT_EQ(FM24C16_Read(handle, 0, 65, data), RF_ERR_PARAM);
    EXPECT_EQ(FM24C16_Write(handle, 0, 65, data), RF_ERR_PARAM);
    EXPECT_EQ(AT45DB161B_Read(handle, 0, 65, data), RF_ERR_PARAM);
    EXPECT_EQ(AT45DB161B_Write(handle, 0, 65, data), RF_ERR_PARAM);
    EXPECT_TRUE(sent().empty());

    const unsigned char bytes[5] = {9, 8, 7, 6, 5};
    // Five bytes from 0x07FE run past 0x07FF, the last address of this 2048-byte chip. Write and
    // read must agree on where the remaining three go.
    ASSERT_EQ(FM24C16_Write(handle, 0x07FE, 5, bytes), RF_OK);
    unsigned char back[5] = {};
    ASSERT_EQ(FM24C16_Read(handle, 0x07FE, 5, back), RF_OK);
    EXPECT_EQ(Bytes(back, back + 5), Bytes(bytes, bytes + 5));

    sent();
    ASSERT_EQ(AT45DB161B_Read(handle, 0x12345, 64, data), RF_OK);
    // The address takes four bytes and the count two, both high byte first: 64 is 00 40.
    EXPECT_EQ(sent(), (Frames{{0xC8, {0x00, 0x01, 0x23, 0x45, 0x00, 0x40}}}));
    ASSERT_EQ(AT45DB161B_Write(handle, 0x12345, 5, bytes), RF_OK);
    ASSERT_EQ(AT45DB161B_Read(handle, 0x12345, 5, back), RF_OK);
    EXPECT_EQ(Bytes(back, back + 5), Bytes(bytes, bytes + 5));

    // Only the count asked for is written, however long the reply.
    sim.override_reply(0xC6, Reply{0, Bytes(30, 0x42)});
    std::memset(data, 0xEE, sizeof data);
    ASSERT_EQ(FM24C16_Read(handle, 0, 4, data), RF_OK);
    EXPECT_EQ(Bytes(data, data + 6), (Bytes{0x42, 0x42, 0x42, 0x42, 0xEE, 0xEE}));
}

TEST_F(ReaderPeripherals, ValuesReadFromTheReader)
{
    // The values are placed in the reader directly, so each read function is tested without
    // relying on a matching write.
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        reader.peripherals.keys.push_back(0x1B0D);
        reader.peripherals.inputs = 0x3C;
        reader.peripherals.port = 0x81;
        reader.peripherals.card_in_mechanism = true;
    });
    uint16_t key = 0;
    ASSERT_EQ(Get_Keyboard(handle, &key), RF_OK);
    EXPECT_EQ(key, 0x1B0D);
    // The variable is used for three reads in a row. The expected values differ, so a call that
    // wrote nothing would be noticed.
    unsigned char value = 0;
    ASSERT_EQ(IO_Input_Control(handle, &value), RF_OK);
    EXPECT_EQ(value, 0x3C);
    ASSERT_EQ(rf_getport(handle, &value), RF_OK);
    EXPECT_EQ(value, 0x81);
    ASSERT_EQ(FNK_CheckCard(handle, &value), RF_OK);
    EXPECT_EQ(value, 1);

    // After the kind byte the number comes low byte first: 78 56 34 12 is 0x12345678.
    sim.override_reply(0x90, Reply{0, {0x07, 0x78, 0x56, 0x34, 0x12}});
    unsigned char kind = 0;
    uint32_t number = 0;
    ASSERT_EQ(open_card(handle, &kind, &number), RF_OK);
    EXPECT_EQ(kind, 0x07);
    EXPECT_EQ(number, 0x12345678u);
    sim.override_reply(0x90, Reply{0x02, {0x01, 0x01, 0x01, 0x01, 0x01}});
    EXPECT_EQ(open_card(handle, &kind, &number), 2);
    // The failed reply carried five data bytes too, but with a nonzero status they must not
    // replace the number read before.
    EXPECT_EQ(number, 0x12345678u);
}
