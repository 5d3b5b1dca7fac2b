// The reader's line going away in the middle of a command, and handles that
// lead to no reader at all: each call ends with -17 instead of waiting for
// ever. The calls run in a child process, so that a call that never ends shows
// as a failure here rather than a test that hangs.
#include "raw_line.h"
#include "tagrw32.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Far beyond the longest exchange the protocol allows; only a call that does
// not end at all reaches it.
constexpr int kHangMs = 15000;

// Runs `call` in a child process. The child first makes itself a session of
// its own with a terminal of its own, as a program started from a desktop
// has, so the reader's line is never its controlling terminal.
class ChildCall {
public:
    explicit ChildCall(std::function<int()> call)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            Pty own;
            const bool session = setsid() >= 0 && own.ok() && ioctl(own.slave, TIOCSCTTY, 0) == 0;
            const int result = session ? call() : -1000;
            (void)!write(ends[1], &result, sizeof result);
            _exit(0);
        }
        close(ends[1]);
        answer_ = ends[0];
    }
    ~ChildCall()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (answer_ >= 0)
            close(answer_);
    }

    // The call's result, or nothing when it did not end within kHangMs.
    std::optional<int> result()
    {
        pollfd p{answer_, POLLIN, 0};
        int value = 0;
        if (poll(&p, 1, kHangMs) != 1 || read(answer_, &value, sizeof value) != sizeof value)
            return std::nullopt;
        return value;
    }

private:
    pid_t pid_ = -1;
    int answer_ = -1;
};

// Sends a beep command from a fresh process on the pty as COM1.
int beep_on(const std::string &device)
{
    setenv("TAGRW32_COM1", device.c_str(), 1);
    const int32_t handle = rf_init(0, 9600);
    if (handle <= 0)
        return -1000 + handle;
    return rf_beep(handle, 10);
}

}  // namespace

TEST(LineLoss, LineDroppedInTheMiddleOfACommandEndsWithCommError)
{
    struct Case {
        const char *name;
        std::function<bool(int master)> reader;  // runs until the line is cut
    };
    const Case cases[] = {
        {"after the STX", [](int master) { return read_byte(master) == 0x02; }},
        {"after the command frame",
         [](int master) { return take_command(master) && write_bytes(master, {0x44}); }},
        {"inside the reply frame",
         [](int master) {
             return take_command(master) && write_bytes(master, {0x44, 0x02}) &&
                    read_byte(master) == 0x44 && write_bytes(master, {0x00, 0x00});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pty line;
        ASSERT_TRUE(line.ok());
        ChildCall call([&] {
            close(line.master);  // the reader's end stays with the reader alone
            return beep_on(line.path);
        });
        EXPECT_TRUE(c.reader(line.master));
        line.close_master();
        EXPECT_EQ(call.result(), std::optional<int>(RF_ERR_COMM));
    }
}

TEST(LineLoss, HandleThatIsNoTerminalMovesNoByte)
{
    char pattern[] = "/tmp/tagrw32-line-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string file = folder / "not-a-port";

    ChildCall regular_file([&] {
        const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0600);
        return fd < 0 ? -1000 : int{rf_beep(fd, 10)};
    });
    EXPECT_EQ(regular_file.result(), std::optional<int>(RF_ERR_COMM));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);

    Pty line;
    ASSERT_TRUE(line.ok());
    ChildCall closed_handle([&] {
        setenv("TAGRW32_COM1", line.path.c_str(), 1);
        const int32_t handle = rf_init(0, 9600);
        if (handle <= 0 || rf_exit(handle) != RF_OK)
            return -1000;
        return int{rf_beep(handle, 10)};
    });
    EXPECT_EQ(closed_handle.result(), std::optional<int>(RF_ERR_COMM));
    std::filesystem::remove_all(folder);
}
