/*
 * Computes and verifies the check bytes that close a frame, either an XOR byte or a bitwise CRC.
 * compute_check and check_passes pick the algorithm by mode and treat unknown modes as XOR, as
 * check_size does, so size, value and test agree. The functions keep no state; both ends must use
 * the same mode.
 */
#include "frame_check.h"

namespace tagrw32 {

bool is_check_mode(uint8_t mode)
{
    return mode == kCheckXor || mode == kCheckCrc16 || mode == kCheckCrc8;
}

uint8_t xor_check(std::span<const uint8_t> bytes)
{
    uint8_t value = 0;
    for (uint8_t b : bytes)
        value ^= b;
    return value;
}

uint16_t crc16(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0xC78C;
    for (uint8_t b : bytes) {
        crc ^= static_cast<uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

uint8_t crc8(std::span<const uint8_t> bytes)
{
    uint8_t crc = 0xC7;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ 0x1D)
                               : static_cast<uint8_t>(crc << 1);
    }
    return crc;
}

std::size_t check_size(uint8_t mode)
{
    // Must match the number of bytes compute_check writes, since callers size frames by it.
    return mode == kCheckCrc16 ? 2 : 1;
}

void compute_check(uint8_t mode, std::span<const uint8_t> bytes, uint8_t *out)
{
    if (mode == kCheckCrc16) {
        const uint16_t crc = crc16(bytes);
        // High byte first matches the MSB-first shifting, so running the CRC on over its own bytes
        // ends at 0.
        out[0] = static_cast<uint8_t>(crc >> 8);
        out[1] = static_cast<uint8_t>(crc);
    } else if (mode == kCheckCrc8) {
        out[0] = crc8(bytes);
    } else {
        out[0] = xor_check(bytes);
    }
}

bool check_passes(uint8_t mode, std::span<const uint8_t> frame_with_check)
{
    if (mode == kCheckCrc16)
        return crc16(frame_with_check) == 0;
    if (mode == kCheckCrc8)
        return crc8(frame_with_check) == 0;
    // XOR cancels itself: 01 20 00 gives 21, and 01 20 00 21 gives 0.
    return xor_check(frame_with_check) == 0;
}

}  // namespace tagrw32
