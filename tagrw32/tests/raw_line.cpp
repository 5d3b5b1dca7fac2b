/*
 * Opens a pseudo-terminal pair and plays the reader on its master end, one byte at a time, while
 * the code under test opens the slave by its path. Failures surface as ok() being false, -1 or
 * false, leaving the test to assert on them.
 */
#include "raw_line.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kReaderWaitMs = 10000;

}  // namespace

Pty::Pty()
{
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0)
        return;
    path = name;
    slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

Pty::~Pty()
{
    close_master();
    if (slave >= 0)
        close(slave);
}

void Pty::close_master()
{
    if (master >= 0)
        close(master);
    // Lets the destructor call this again after a test has closed the master itself.
    master = -1;
}

int read_byte(int master)
{
    pollfd p{master, POLLIN, 0};
    uint8_t byte = 0;
    if (poll(&p, 1, kReaderWaitMs) != 1 || read(master, &byte, 1) != 1)
        return -1;
    return byte;
}

bool write_bytes(int master, const Bytes &bytes)
{
    return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool take_command(int master)
{
    if (read_byte(master) != 0x02 || !write_bytes(master, {0x44}))
        return false;
    for (;;) {
        const int byte = read_byte(master);
        if (byte < 0)
            return false;
        // A 0x44 inside the frame is sent doubled: 44 44 is data and reading goes on, while 44 03
        // ends the frame.
        if (byte == 0x44 && read_byte(master) != 0x44)
            return true;
    }
}
