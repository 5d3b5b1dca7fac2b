// Rates that POSIX termios has no constant for (14400, 28800), and the rate a
// port runs at, through the Linux termios2 interface.
#pragma once

#include <cstdint>

namespace tagrw32 {

// Sets both directions of the open port to `baud` with the Linux termios2
// interface; false when the driver refuses.
bool set_custom_baud(int fd, uint32_t baud);

// The output rate of the open port in bits per second; 0 when it cannot be told.
uint32_t port_baud(int fd);

}  // namespace tagrw32
