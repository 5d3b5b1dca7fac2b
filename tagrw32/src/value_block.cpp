/*
 * Builds and reads the 16-byte block layouts used for stored values and for sector access, purely
 * in memory. The builders fill the caller's buffer completely, and the parsers return an empty
 * optional when the block's redundant copies do not match. Callers do the card traffic themselves
 * and must supply 16-byte buffers.
 */
#include "value_block.h"

#include "byte_order.h"

#include <cstring>

namespace tagrw32 {

namespace {

// Bit `bit` (2 = C1, 1 = C2, 0 = C3) of each block's condition, block j in bit j.
uint8_t condition_nibble(const uint8_t conditions[4], int bit)
{
    // Turns the per-block conditions into one nibble per condition bit: conditions {4, 0, 4, 1}
    // with bit 2 give 0101, or 5.
    uint8_t nibble = 0;
    for (int block = 0; block < 4; ++block)
        nibble |= static_cast<uint8_t>(((conditions[block] >> bit) & 1) << block);
    return nibble;
}

}  // namespace

void build_value_block(uint8_t address, uint32_t value, uint8_t *block)
{
    put_le32(block, value);
    put_le32(block + 4, ~value);
    put_le32(block + 8, value);
    block[12] = address;
    block[13] = static_cast<uint8_t>(~address);
    block[14] = address;
    block[15] = static_cast<uint8_t>(~address);
}

std::optional<uint32_t> parse_value_block(const uint8_t *block)
{
    if (std::memcmp(block, block + 8, 4) != 0 || block[12] != block[14] ||
        block[13] != block[15])
        return std::nullopt;
    return get_le32(block);
}

void build_light_value_block(uint16_t value, uint8_t *block)
{
    put_le16(block, value);
    put_le16(block + 2, static_cast<uint16_t>(~value));
    // The 0xFF fill also keeps bytes 4 to 7 from passing as a valid copy, since FF is not the
    // inverse of FF.
    std::memset(block + 4, 0xFF, 12);
}

std::optional<int> light_value_copy(const uint8_t *block)
{
    for (int copy = 0; copy < 2; ++copy) {
        const uint8_t *p = block + 4 * copy;
        if (p[2] == static_cast<uint8_t>(~p[0]) && p[3] == static_cast<uint8_t>(~p[1]))
            return copy;
    }
    return std::nullopt;
}

void build_sector_trailer(const uint8_t *key_a, const uint8_t conditions[4], uint8_t user_byte,
                          const uint8_t *key_b, uint8_t *trailer)
{
    const uint8_t c1 = condition_nibble(conditions, 2);
    const uint8_t c2 = condition_nibble(conditions, 1);
    const uint8_t c3 = condition_nibble(conditions, 0);
    std::memcpy(trailer, key_a, 6);
    // Each nibble is stored both plain and inverted. Conditions {0, 0, 0, 1} give c1 = 0, c2 = 0,
    // c3 = 8, hence bytes FF 07 80. The 0x0F masks keep the inverted bits out of the neighbouring
    // nibble.
    trailer[6] = static_cast<uint8_t>(((~c2 & 0x0F) << 4) | (~c1 & 0x0F));
    trailer[7] = static_cast<uint8_t>((c1 << 4) | (~c3 & 0x0F));
    trailer[8] = static_cast<uint8_t>((c3 << 4) | c2);
    trailer[9] = user_byte;
    std::memcpy(trailer + 10, key_b, 6);
}

}  // namespace tagrw32
