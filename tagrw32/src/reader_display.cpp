// The reader's four-digit display. Readers whose status text begins "TGRW"
// take a point code and four BCD digits; the others take eight segment codes.
#include "command_exchange.h"
#include "tagrw32.h"

#include <array>
#include <cstring>

using namespace tagrw32;

namespace {

constexpr uint8_t kCmdDisplay = 0x35;
constexpr uint8_t kBlank = 0x0F;
constexpr uint8_t kPointBit = 0x80;
constexpr unsigned kHighestPoint = 4;
constexpr unsigned kHighestNumber = 9999;

bool reader_takes_bcd_form(int32_t icdev)
{
    // Starts zeroed, so a failed status call cannot match and the reader is treated as taking
    // eight segment codes. The result is not cached: each display call first asks the reader for
    // its status.
    std::array<unsigned char, 20> status{};
    rf_get_status(icdev, status.data());  // no answer leaves the text empty
    return std::memcmp(status.data(), "TGRW", 4) == 0;
}

int16_t send_bcd_form(int32_t icdev, unsigned point, unsigned number)
{
    // Indexed by point without a test, so callers must keep it within 0 to 4.
    static constexpr uint8_t kPointCodes[] = {0, 1, 2, 4, 8};
    // Two decimal digits go into each byte: 1234 is sent as 0x12 0x34 after the point code.
    const uint8_t request[3] = {
        kPointCodes[point],
        static_cast<uint8_t>(((number / 1000) << 4) | (number / 100 % 10)),
        static_cast<uint8_t>(((number / 10 % 10) << 4) | (number % 10)),
    };
    return exchange(icdev, kCmdDisplay, request);
}

// Codes [blank x4, thousands, hundreds, tens, ones], leading zeros blanked.
std::array<uint8_t, 8> segment_codes(unsigned point, unsigned number)
{
    std::array<uint8_t, 8> codes;
    codes.fill(kBlank);
    const unsigned thousands = number / 1000;
    const unsigned hundreds = number % 1000 / 100;
    const unsigned tens = number % 100 / 10;
    codes[4] = thousands == 0 ? kBlank : static_cast<uint8_t>(thousands);
    // A zero is blanked only while everything to its left is blank, so the digits must be worked
    // out left to right. 45 gives 0F 0F 04 05, while 1005 keeps both inner zeros.
    codes[5] = (hundreds == 0 && codes[4] == kBlank) ? kBlank : static_cast<uint8_t>(hundreds);
    codes[6] = (tens == 0 && codes[5] == kBlank) ? kBlank : static_cast<uint8_t>(tens);
    // The ones digit is not blanked, so 0 still shows as a single zero.
    codes[7] = static_cast<uint8_t>(number % 10);
    // Points count from the right: 1 marks codes[7] and 4 marks codes[4]. This has to follow the
    // blanking, whose comparisons expect a plain 0x0F.
    if (point > 0)
        codes[8 - point] = static_cast<uint8_t>(codes[8 - point] + kPointBit);
    return codes;
}

}  // namespace

int16_t rf_disp(int32_t icdev, unsigned char point, uint16_t number)
{
    if (reader_takes_bcd_form(icdev)) {
        if (point > kHighestPoint || number > kHighestNumber)
            return RF_ERR_PARAM;
        return send_bcd_form(icdev, point, number);
    }
    if (point > kHighestPoint)
        return RF_ERR_PARAM;
    return exchange(icdev, kCmdDisplay, segment_codes(point, number));
}

int16_t rf_disp8(int32_t icdev, uint16_t count, unsigned char *codes)
{
    if (reader_takes_bcd_form(icdev)) {
        unsigned point = 0;
        unsigned number = 0;
        // Rebuilds the number from the first four codes: 01 82 03 04 gives point 3 and number
        // 1234. If several codes carry the point bit, the rightmost wins.
        for (unsigned i = 0; i < 4; ++i) {
            if (codes[i] & kPointBit)
                point = 4 - i;
            // Changes the caller's buffer, and must come after the point test because it clears
            // that bit.
            codes[i] &= 0x0F;
            static constexpr unsigned kWeights[] = {1000, 100, 10, 1};
            // Halves above 9, including the blank 0x0F, count as zero.
            number += (codes[i] > 9 ? 0 : codes[i]) * kWeights[i];
        }
        return send_bcd_form(icdev, point, number);
    }
    if (count != 8)
        return RF_ERR_PARAM;
    return exchange(icdev, kCmdDisplay, std::span<const uint8_t>(codes, 8));
}
