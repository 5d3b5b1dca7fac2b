// Mifare value block and sector trailer layouts.
#pragma once

#include <cstdint>
#include <optional>

namespace tagrw32 {

inline constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

// value, inverted value, value, address, ~address, address, ~address
void build_value_block(uint8_t address, uint32_t value, uint8_t *block);

// The value of a block in value format (the three copies' first and third
// agree, the address bytes pair up); nothing otherwise. The inverted copy is
// not examined.
std::optional<uint32_t> parse_value_block(const uint8_t *block);

// Mifare Light value block: 16-bit value, the two bytes inverted, twelve 0xFF.
void build_light_value_block(uint16_t value, uint8_t *block);

// Where a Mifare Light block holds a valid value: copy 0 (bytes 0-3) or copy 1
// (bytes 4-7); nothing when neither is valid.
std::optional<int> light_value_copy(const uint8_t *block);

// Sector trailer: key A, access bytes 6-8 from the four 3-bit conditions
// (bit 2 C1, bit 1 C2, bit 0 C3) of blocks 0 to 3, user byte, key B.
void build_sector_trailer(const uint8_t *key_a, const uint8_t conditions[4], uint8_t user_byte,
                          const uint8_t *key_b, uint8_t *trailer);

}  // namespace tagrw32
