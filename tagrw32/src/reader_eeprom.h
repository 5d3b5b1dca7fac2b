// Chunked transfers to and from the reader's EEPROM (addresses 0 to 511).
#pragma once

#include <cstdint>

namespace tagrw32 {

// Reads `count` (at least 1) bytes from `address`, 40 bytes per command; the
// whole range must lie within addresses 0 to 511, else RF_ERR_PARAM before any
// traffic. The first failing chunk (a reply short of its chunk included) ends
// the transfer with its result; chunks already read stay in `data`.
int16_t read_eeprom(int32_t handle, int address, int count, uint8_t *data);

// Writes `count` bytes at `address` (0 to 511) in 40-byte chunks; a count of 0
// sends one empty chunk. The whole range must lie within addresses 0 to 511,
// else RF_ERR_PARAM before any traffic.
int16_t write_eeprom(int32_t handle, int address, int count, const uint8_t *data);

}  // namespace tagrw32
