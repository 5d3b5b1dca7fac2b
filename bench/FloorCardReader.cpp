/*
 * Plays both ends of a card reader's serial dialogue over a pseudo-terminal. A background thread
 * runs serve() on the master side, while hostRead() opens the other side by path and walks the
 * same list of exchanges in step with it. The list does not change after construction, so both
 * threads read it without a lock; the stop flag is atomic.
 */
#include "FloorCardReader.h"
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kGoAhead = 0x44;
constexpr int kWaitMs = 2000;

// Reads exactly `count` bytes, each read taking what has arrived; false on
// time-out, failure, or when `stop` is set.
bool readBytes(int fd, std::size_t count, std::vector<uint8_t> &into, const std::atomic<bool> *stop = nullptr)
{
    into.resize(count);
    std::size_t got = 0;
    while (got < count) {
        pollfd p{fd, POLLIN, 0};
        // Without a stop flag, two seconds of silence fail the read. With one, the wait is cut
        // into 100 ms slices and repeated, so a request to stop is noticed quickly while idle time
        // is no error.
        const int ready = poll(&p, 1, stop ? 100 : kWaitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (stop && *stop)
            return false;
        if (ready == 0 && stop)
            continue;
        if (ready <= 0)
            return false;
        // May return less than asked: if 4 of 10 bytes have arrived, the next round asks for the
        // other 6.
        const ssize_t n = read(fd, into.data() + got, count - got);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

bool writeBytes(int fd, const std::vector<uint8_t> &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, kWaitMs);
            continue;
        }
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// Must be called straight after the failing call, before anything else changes errno.
[[noreturn]] void fail(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

FloorCardReader::FloorCardReader(std::vector<Exchange> exchanges) : m_exchanges(std::move(exchanges))
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0)
        fail("pseudo-terminal");
    m_path = name;
    // Keeps the terminal side open between calls of hostRead(). On Linux the master's read fails
    // with EIO once the last descriptor of that side is closed, which would end serve().
    m_keeper = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_keeper < 0)
        fail("open pseudo-terminal");
    termios tio;
    if (tcgetattr(m_keeper, &tio) == 0) {
        // Raw mode turns off echo, line buffering and control character handling, which would
        // otherwise alter or hold back binary frames.
        cfmakeraw(&tio);
        tcsetattr(m_keeper, TCSANOW, &tio);
    }
    m_reader = std::thread([this] { serve(); });
}

FloorCardReader::~FloorCardReader()
{
    // The thread must have ended before the descriptors it uses are closed.
    m_stopping = true;
    m_reader.join();
    close(m_keeper);
    close(m_master);
}

void FloorCardReader::serve()
{
    std::vector<uint8_t> in;
    while (!m_stopping) {
        for (const Exchange &e : m_exchanges) {
            if (!readBytes(m_master, 1, in, &m_stopping) || in[0] != kStx)
                return;
            writeBytes(m_master, {kGoAhead});
            // Waits for the command's length only; the bytes are not compared with the list.
            if (!readBytes(m_master, e.command.size(), in, &m_stopping))
                return;
            writeBytes(m_master, {kGoAhead, kStx});
            if (!readBytes(m_master, 1, in, &m_stopping))
                return;
            writeBytes(m_master, e.reply);
            if (!readBytes(m_master, 1, in, &m_stopping))
                return;
        }
    }
}

void FloorCardReader::hostRead()
{
    const int fd = open(m_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fail("open the reader's line");
    std::vector<uint8_t> in;
    bool ok = true;
    for (const Exchange &e : m_exchanges) {
        // Mirrors serve() turn by turn. The first failing step skips the rest, and the line is
        // closed before the exception is thrown.
        ok = writeBytes(fd, {kStx}) && readBytes(fd, 1, in) && writeBytes(fd, e.command) && readBytes(fd, 2, in)
          && writeBytes(fd, {kGoAhead}) && readBytes(fd, e.reply.size(), in) && writeBytes(fd, {kGoAhead});
        if (!ok)
            break;
    }
    close(fd);
    if (!ok)
        throw std::runtime_error("the floor reader did not answer");
}
