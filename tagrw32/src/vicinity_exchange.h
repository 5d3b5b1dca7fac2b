// The exchange shared by the I-CODE (reader command 0x10) and ISO 15693
// (reader command 0x20) exports, and the I-CODE time slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tagrw32 {

inline constexpr uint8_t kCmdIcode = 0x10;
inline constexpr uint8_t kCmdIso15693 = 0x20;

// A zeroed local area for replies the export reads itself; larger than any
// reply so that fixed positions past a short reply read as zero.
using VicinityArea = std::array<uint8_t, 256>;

// The slot count of a time-slot index 0 to 7: 1, 4, 8, ..., 256.
std::optional<unsigned> slot_count(uint8_t index);

// The I-CODE time-slot count as a number (a stored 0 stands for 256).
unsigned timeslots();

// Sends [sub-command, data] with `command` and receives the reply data into
// `output`: at most room + 1 bytes, and never more than one reply carries nor
// than `output` holds. The room is the export's, computed without wrapping.
int16_t icode_transceive(int32_t handle, uint8_t command, uint8_t sub,
                         std::span<const uint8_t> data, std::size_t room,
                         std::span<uint8_t> output);

}  // namespace tagrw32
