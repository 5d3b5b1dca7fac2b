// Chunked transfers to and from the reader's EEPROM (addresses 0 to 511).
#pragma once

#include <cstdint>

namespace tagrw32 {

// Reads `count` (1 to 512) bytes from `address` (0 to 511), 40 bytes per
// command. RF_ERR_PARAM out of bounds; the first failing chunk ends the
// transfer with its result, chunks already read stay in `data`.
int16_t read_eeprom(int32_t handle, int address, int count, uint8_t *data);

// Writes `count` (0 to 512) bytes at `address` (0 to 511) in 40-byte chunks; a
// count of 0 sends one empty chunk.
int16_t write_eeprom(int32_t handle, int address, int count, const uint8_t *data);

}  // namespace tagrw32
