// Little-endian values in the simulated cards' frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tagsim {

inline uint32_t le32(std::span<const uint8_t> d, std::size_t at)
{
    // The top byte is widened before shifting because 0x80 or more, moved up 24 bits, exceeds an
    // int. Callers ensure that four bytes exist from at.
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

inline std::vector<uint8_t> le32_bytes(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

}  // namespace tagsim
