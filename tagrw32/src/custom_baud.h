// Rates that POSIX termios has no constant for (14400, 28800).
#pragma once

#include <cstdint>

namespace tagrw32 {

// Sets both directions of the open port to `baud` with the Linux termios2
// interface; false when the driver refuses.
bool set_custom_baud(int fd, uint32_t baud);

}  // namespace tagrw32
