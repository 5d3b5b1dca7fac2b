// Hex conversions and the exports that touch no reader.
#include "tagrw32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

TEST(HexText, BytesToText)
{
    struct Case {
        Bytes bytes;
        const char *text;
    };
    for (const Case &c : {Case{{0x0A, 0xFF}, "0AFF"}, Case{{}, ""},
                          Case{{0x00, 0x12, 0xAB, 0xCD, 0xEF}, "0012ABCDEF"}}) {
        char text[16];
        // Filled with 'x' so that a missing terminator would make the comparison fail, also for
        // empty input, where the terminator is the only output.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(hex_a(c.bytes.data(), text, static_cast<unsigned char>(c.bytes.size())), RF_OK);
        EXPECT_STREQ(text, c.text);
    }
}

// Pairs are stored as they are converted, so "12 4" leaves 0x12 behind before failing, while "0G"
// leaves nothing. On success a zero byte follows the data: "0aff" gives 0A FF 00. The odd last
// digit of "123" is dropped, giving 12 00.
TEST(HexText, TextToBytes)
{
    struct Case {
        const char *text;
        unsigned char count;
        int16_t result;
        Bytes bytes;  // the output afterwards, four bytes, 0xEE before
    };
    for (const Case &c : {Case{"0aff", 4, 0, {0x0A, 0xFF, 0x00, 0xEE}},
                          Case{"0AFF", 4, 0, {0x0A, 0xFF, 0x00, 0xEE}},
                          Case{"0G", 2, -1, {0xEE, 0xEE, 0xEE, 0xEE}},
                          Case{"12 4", 4, -1, {0x12, 0xEE, 0xEE, 0xEE}},
                          Case{"123", 3, 0, {0x12, 0x00, 0xEE, 0xEE}},
                          Case{"", 0, 0, {0x00, 0xEE, 0xEE, 0xEE}}}) {
        SCOPED_TRACE(c.text);
        Bytes out(4, 0xEE);
        EXPECT_EQ(a_hex(c.text, out.data(), c.count), c.result);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(LocalExports, KeyTableSelectionAndHostSettings)
{
    EXPECT_EQ(Set_Reader_Mode(1), 1u);
    // Only the low byte counts: 0x102 comes back as 2.
    EXPECT_EQ(Set_Reader_Mode(0x102), 2u);
    EXPECT_EQ(Set_Reader_Mode(0), 0u);
    EXPECT_EQ(set_host_check(0x02), RF_ERR_PARAM);
    EXPECT_EQ(set_host_check(RF_CHECK_XOR), RF_OK);
    EXPECT_EQ(set_host_485(1), RF_OK);
}
