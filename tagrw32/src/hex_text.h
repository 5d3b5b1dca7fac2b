// Hexadecimal text and the bytes it stands for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tagrw32 {

// Writes 2 * count upper-case hex digits and a terminating zero.
void bytes_to_hex(const uint8_t *bytes, std::size_t count, char *text);

// Converts count / 2 digit pairs (either case) and writes a zero byte after
// them; false at the first character that is not a hex digit (the bytes
// converted before it stay written).
bool hex_to_bytes(const char *text, std::size_t count, uint8_t *bytes);

}  // namespace tagrw32
