// Frame checks of the reader protocol: XOR byte, CRC-16 and CRC-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tagrw32 {

inline constexpr uint8_t kCheckXor = 0x00;
inline constexpr uint8_t kCheckCrc16 = 0x01;
inline constexpr uint8_t kCheckCrc8 = 0x81;

bool is_check_mode(uint8_t mode);

uint8_t xor_check(std::span<const uint8_t> bytes);
// Polynomial 0x1021, initial 0xC78C, MSB first, no reflection, no final XOR.
uint16_t crc16(std::span<const uint8_t> bytes);
// Polynomial 0x1D, initial 0xC7, MSB first, no reflection, no final XOR.
uint8_t crc8(std::span<const uint8_t> bytes);

// Number of check bytes a frame carries in the given mode (modes other than
// CRC-16 and CRC-8 use the XOR byte).
std::size_t check_size(uint8_t mode);

// Computes the check of `bytes` into `out` (check_size(mode) bytes, CRC-16 high
// byte first).
void compute_check(uint8_t mode, std::span<const uint8_t> bytes, uint8_t *out);

// A received frame, its check bytes included, passes when the check run over
// all of it gives 0. An empty frame passes in XOR mode.
bool check_passes(uint8_t mode, std::span<const uint8_t> frame_with_check);

}  // namespace tagrw32
