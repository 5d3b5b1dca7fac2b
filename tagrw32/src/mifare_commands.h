// Reader command bytes of the Mifare Classic and Light exports.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tagrw32::mifare {

inline constexpr uint8_t kRequestStd = 0x2F;
inline constexpr uint8_t kRequest = 0x41;
inline constexpr uint8_t kAnticoll = 0x42;
inline constexpr uint8_t kSelect = 0x43;
inline constexpr uint8_t kAuthentication = 0x44;
inline constexpr uint8_t kHalt = 0x45;
inline constexpr uint8_t kRead = 0x46;
inline constexpr uint8_t kWrite = 0x47;
inline constexpr uint8_t kIncrement = 0x48;
inline constexpr uint8_t kDecrement = 0x49;
inline constexpr uint8_t kRestore = 0x4A;
inline constexpr uint8_t kTransfer = 0x4B;
inline constexpr uint8_t kLoadKey = 0x4C;
inline constexpr uint8_t kReset = 0x4E;
inline constexpr uint8_t kAuthentication2 = 0x56;
inline constexpr uint8_t kDecrementTransfer = 0x57;
inline constexpr uint8_t kAuthenticationKey = 0x5F;

inline constexpr std::size_t kBlockSize = 16;
inline constexpr std::size_t kKeySize = 6;

// Sector of a block number taken as a byte.
inline uint8_t sector_of(uint8_t block)
{
    return static_cast<uint8_t>(block / 4);
}

}  // namespace tagrw32::mifare
