// The per-sector constants the key load request carries beside every key.
#pragma once

#include <cstdint>

namespace tagrw32 {

// The 6-byte constant of `sector` in table `table` (0 or 1), or nullptr when
// that table has no such entry (tables hold sectors 0 to 15).
const uint8_t *sector_constant(uint32_t table, uint8_t sector);

}  // namespace tagrw32
