// Kept apart: <asm/termbits.h> cannot share a translation unit with <termios.h>.
#include "custom_baud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace tagrw32 {

bool set_custom_baud(int fd, uint32_t baud)
{
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // The old rate code must be cleared first, as BOTHER is itself a value within the CBAUD bits.
    // The input rate has its own copy of the field, IBSHIFT bits higher, and is treated alike.
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag |= BOTHER;
    tio.c_cflag &= ~(CBAUD << IBSHIFT);
    tio.c_cflag |= BOTHER << IBSHIFT;
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

uint32_t port_baud(int fd)
{
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return tio.c_ospeed;
}

}  // namespace tagrw32
