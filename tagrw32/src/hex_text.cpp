/*
 * Converts between bytes and hex text, two characters to a byte with the high digit first; the
 * caller provides room for the closing zero in both directions.
 */
#include "hex_text.h"

namespace tagrw32 {

namespace {

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 lies outside the digit range 0 to 15, so callers test for a negative value.
    return -1;
}

}  // namespace

void bytes_to_hex(const uint8_t *bytes, std::size_t count, char *text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    text[2 * count] = '\0';
}

bool hex_to_bytes(const char *text, std::size_t count, uint8_t *bytes)
{
    // An odd last character is ignored: a count of 5 gives 2 pairs, and `bytes` needs room for 3
    // bytes.
    const std::size_t pairs = count / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const int high = digit_value(text[2 * i]);
        if (high < 0)
            return false;
        const int low = digit_value(text[2 * i + 1]);
        if (low < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    bytes[pairs] = 0;
    return true;
}

}  // namespace tagrw32
