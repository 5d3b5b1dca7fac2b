#include "serial_port.h"

#include "custom_baud.h"
#include "host_protocol.h"
#include "tagrw32.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace tagrw32 {

namespace {

using Clock = std::chrono::steady_clock;

// About one byte's time on the line at 9600 baud.
constexpr auto kDrainPoll = std::chrono::milliseconds(1);

int remaining_ms(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

enum class LineState { Ready, TimedOut, Gone };

// Waits until the descriptor is ready for `events`, the deadline passes, or the
// line goes away (hang-up, error, descriptor not open).
LineState wait_ready(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return LineState::Gone;
        return ready == 0 ? LineState::TimedOut : LineState::Ready;
    }
}

// Repeats `transfer` (1 when bytes moved, 0 when none could move yet, -1 on
// failure) until it moves some or the deadline has passed. A line that went
// away gets one last try, for bytes that arrived with the hang-up.
template <typename Transfer>
bool move_bytes(int fd, short events, Clock::time_point deadline, Transfer transfer)
{
    bool gone = false;
    for (;;) {
        const int moved = transfer();
        if (moved != 0)
            return moved > 0;
        if (gone || Clock::now() >= deadline)
            return false;
        switch (wait_ready(fd, events, deadline)) {
        case LineState::Ready: break;
        case LineState::TimedOut: return false;
        case LineState::Gone: gone = true; break;
        }
    }
}

// 1 when bytes moved, 0 when nothing moved and may later, -1 on failure.
int transfer_result(ssize_t count)
{
    if (count > 0)
        return 1;
    return (count == 0 || errno == EAGAIN || errno == EINTR) ? 0 : -1;
}

speed_t standard_speed(uint32_t baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

void make_raw(termios &tio, uint32_t baud)
{
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, standard_speed(baud));
    cfsetospeed(&tio, standard_speed(baud));
}

bool needs_custom_baud(uint32_t baud)
{
    return baud == 14400 || baud == 28800;
}

// A descriptor of 0 would read as "no handle": move it.
int avoid_zero(int fd)
{
    if (fd != 0)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    close(fd);
    return moved;
}

}  // namespace

std::string com_port_name(int16_t index)
{
    const int number = (index >= 0 && index <= 31) ? index + 1 : 1;
    char name[8];
    std::snprintf(name, sizeof name, "COM%d", number);
    return name;
}

std::string com_device_path(const std::string &com_name)
{
    const std::string variable = "TAGRW32_" + com_name;
    if (const char *path = std::getenv(variable.c_str()); path != nullptr && *path != '\0')
        return path;
    char path[32];
    std::snprintf(path, sizeof path, "/dev/ttyS%d", std::atoi(com_name.c_str() + 3) - 1);
    return path;
}

uint32_t supported_baud(uint32_t baud)
{
    switch (baud) {
    case 1200: case 9600: case 14400: case 19200:
    case 28800: case 38400: case 57600: case 115200:
        return baud;
    default:
        return 9600;
    }
}

int32_t open_serial_port(const std::string &device, uint32_t baud)
{
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return (errno == EACCES || errno == EBUSY || errno == EPERM) ? RF_ERR_PORT_BUSY
                                                                     : RF_ERR_PORT_OPEN;
    fd = avoid_zero(fd);
    if (fd < 0)
        return RF_ERR_PORT_OPEN;
    // One holder at a time, within this process as well as across processes.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? RF_ERR_PORT_BUSY : RF_ERR_PORT_OPEN;
    }

    termios tio;
    if (tcgetattr(fd, &tio) != 0) {
        close(fd);
        return RF_ERR_PORT_GETSTATE;
    }
    baud = supported_baud(baud);
    make_raw(tio, baud);
    if (tcsetattr(fd, TCSANOW, &tio) != 0 ||
        (needs_custom_baud(baud) && !set_custom_baud(fd, baud))) {
        close(fd);
        return RF_ERR_PORT_SETSTATE;
    }
    // DTR and RTS on; a line without modem signals (a pseudo-terminal) refuses,
    // which does not matter.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);
    return fd;
}

int32_t close_serial_port(int32_t handle)
{
    return close(handle) == 0 ? RF_OK : RF_ERR_PORT_CLOSE;
}

SerialLink::SerialLink(int32_t handle)
    : fd_(handle)
    , terminal_(isatty(handle) == 1)
    , exchange_end_(Clock::now() + std::chrono::milliseconds(exchange_limit_ms(terminal_ ? port_baud(handle) : 0)))
{
}

int SerialLink::exchange_limit_ms(uint32_t baud)
{
    constexpr uint64_t kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
    const uint64_t rate = baud > 0 ? baud : 9600;
    const uint64_t line_ms = (kMaxExchangeLineBytes * kBitsPerByte * 1000 + rate - 1) / rate;
    return static_cast<int>(2 * kReadTimeoutMs + line_ms);
}

SerialLink::Clock::time_point SerialLink::wait_end(int timeout_ms) const
{
    return std::min(Clock::now() + std::chrono::milliseconds(timeout_ms), exchange_end_);
}

int SerialLink::put_byte(uint8_t byte)
{
    if (!terminal_)
        return RF_ERR_COMM;
    const bool written = move_bytes(fd_, POLLOUT, wait_end(kWriteTimeoutMs),
                                    [&] { return transfer_result(write(fd_, &byte, 1)); });
    return written ? RF_OK : RF_ERR_COMM;
}

void SerialLink::put_bytes(std::span<const uint8_t> bytes)
{
    if (!terminal_)
        return;
    // Each round gives the first unwritten byte its own time-out; when it
    // cannot be written it is skipped, as put_byte's caller would.
    while (!bytes.empty()) {
        ssize_t count = 0;
        const bool written = move_bytes(fd_, POLLOUT, wait_end(kWriteTimeoutMs), [&] {
            count = write(fd_, bytes.data(), bytes.size());
            return transfer_result(count);
        });
        bytes = bytes.subspan(written ? static_cast<std::size_t>(count) : 1);
    }
}

int SerialLink::get_byte()
{
    if (!terminal_)
        return RF_ERR_COMM;
    if (input_next_ == input_end_) {
        ssize_t count = 0;
        const bool arrived = move_bytes(fd_, POLLIN, wait_end(kReadTimeoutMs), [&] {
            count = read(fd_, input_.data(), input_.size());
            return transfer_result(count);
        });
        if (!arrived)
            return RF_ERR_COMM;
        input_next_ = 0;
        input_end_ = static_cast<std::size_t>(count);
    }
    return input_[input_next_++];
}

void SerialLink::drain_then_clear_input()
{
    input_next_ = input_end_ = 0;
    if (!terminal_)
        return;
    // tcdrain() cannot time out: watch the output queue instead.
    const auto deadline = wait_end(kWriteTimeoutMs);
    int queued = 0;
    while (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(kDrainPoll);
    tcflush(fd_, TCIFLUSH);
}

}  // namespace tagrw32
