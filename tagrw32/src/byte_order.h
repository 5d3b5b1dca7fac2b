// Little-endian packing of reader requests and replies.
#pragma once

#include <cstdint>

namespace tagrw32 {

// Shifts values into and out of byte arrays, low byte first, whatever the host's byte order or the
// buffer's alignment: 0x1234 becomes 34 12.
inline void put_le16(uint8_t *out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

inline void put_le32(uint8_t *out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint16_t get_le16(const uint8_t *in)
{
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

inline uint32_t get_le32(const uint8_t *in)
{
    // Widened before shifting, since a promoted int could not hold in[3] << 24 from 0x80 up.
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

}  // namespace tagrw32
