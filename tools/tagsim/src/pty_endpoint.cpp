/*
 * Makes a pseudo-terminal that a host opens through a link, and moves bytes over its master side
 * under a time-out. The constructor opens both sides, puts the link in a new folder and makes the
 * line raw; unplug() drops the link and both handles, and the destructor then removes the folder.
 * The master is non-blocking, so waiting is done in poll() and not in read() or write().
 */
#include "pty_endpoint.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <system_error>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace tagsim {

namespace {

[[noreturn]] void fail(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PtyEndpoint::PtyEndpoint()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        fail("posix_openpt");
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0) {
        close(master_);
        fail("pseudo-terminal set-up");
    }
    keeper_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keeper_ < 0) {
        close(master_);
        fail("open pseudo-terminal");
    }
    // A pseudo-terminal's number is handed out again once it is closed; the
    // host reaches it through a link of its own, which is never reused.
    std::string folder = (std::filesystem::temp_directory_path() / "tagsim-XXXXXX").string();
    // mkdtemp() fills in the X's inside the string itself, so folder_ is set only afterwards. A
    // throwing constructor runs no destructor, so the failure paths clean up by hand.
    if (mkdtemp(folder.data()) == nullptr) {
        unplug();
        fail("mkdtemp");
    }
    folder_ = folder;
    path_ = folder_ + "/ttyTAG0";
    if (symlink(name, path_.c_str()) != 0) {
        unplug();
        rmdir(folder_.c_str());
        fail("symlink");
    }
    termios tio;
    if (tcgetattr(keeper_, &tio) == 0) {
        // Raw mode stops the terminal layer from echoing, translating line ends or acting on
        // control bytes, which would spoil binary frames.
        cfmakeraw(&tio);
        tcsetattr(keeper_, TCSANOW, &tio);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyEndpoint::~PtyEndpoint()
{
    unplug();
    rmdir(folder_.c_str());
}

void PtyEndpoint::unplug()
{
    if (!path_.empty())
        unlink(path_.c_str());
    if (keeper_ >= 0)
        close(keeper_);
    if (master_ >= 0)
        close(master_);
    // With both at -1, a second call closes nothing.
    keeper_ = master_ = -1;
}

int PtyLink::put_byte(uint8_t byte)
{
    const uint8_t bytes[] = {byte};
    return write_all(bytes) ? 0 : -1;
}

void PtyLink::put_bytes(std::span<const uint8_t> bytes)
{
    write_all(bytes);
}

bool PtyLink::write_all(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        // write() may take only a part: if 4 of 10 bytes go out, the loop carries on with the last
        // 6.
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{master_, POLLOUT, 0};
        if (poll(&p, 1, timeout_ms_) <= 0)
            return false;
    }
    return true;
}

int PtyLink::get_byte()
{
    if (read_delay_ms_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(read_delay_ms_));
    for (;;) {
        uint8_t byte = 0;
        const ssize_t got = read(master_, &byte, 1);
        if (got == 1) {
            on_read_(byte);
            return byte;
        }
        if (got < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
            return -1;
        pollfd p{master_, POLLIN, 0};
        const int ready = poll(&p, 1, timeout_ms_);
        // A hang-up can wake poll() without POLLIN; giving up then keeps the loop from spinning.
        if (ready <= 0 || !(p.revents & POLLIN))
            return -1;
    }
}

}  // namespace tagsim
