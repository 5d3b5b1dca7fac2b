// The tagsim program as a person starts it: it names its pseudo-terminal, the
// library talks to it there, and it reports what the reader does.
#include "tagrw32.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Runs a child process with its standard input and output on pipes, so a test can send it commands
// and wait for its lines. The destructor kills and reaps a child that is still running, so a
// failed assertion leaves no process behind.
class Program {
public:
    explicit Program(std::vector<std::string> args)
    {
        int out[2];
        int in[2];
        // On failure pid_ stays -1, and running() tells the test so.
        if (pipe(out) != 0 || pipe(in) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // If the child kept this write end, it would never see the end of its own input.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        std::vector<char *> argv;
        // The pointers lead into `args`, which is this constructor's own copy and outlives the
        // spawn call.
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held this write end, next_line could not see the end of output after
        // the child exits.
        close(out[1]);
        close(in[0]);
        output_ = out[0];
        input_ = in[1];
    }
    ~Program()
    {
        // The check matters because kill with -1 would signal every process it may. wait_for_exit
        // sets pid_ back to -1 after reaping, so a reused process id is never hit.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
        close(input_);
    }
    bool running() const { return pid_ > 0; }

    // The next line of output, or "" after 10 s without one.
    std::string next_line()
    {
        std::string line;
        for (;;) {
            // One byte at a time leaves the following line in the pipe for the next call. The 10 s
            // limit applies to each byte, and a line cut off by the end of output is dropped.
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0)
                return "";
            char c;
            if (read(output_, &c, 1) != 1)
                return "";
            if (c == '\n')
                return line;
            line += c;
        }
    }
    void send(const std::string &text) { (void)!write(input_, text.data(), text.size()); }

    // Sends SIGTERM and returns the exit status.
    int stop()
    {
        kill(pid_, SIGTERM);
        return wait_for_exit(10000);
    }

    // The exit status once the program has ended, -1 if it is still running
    // after `timeout_ms`.
    int wait_for_exit(int timeout_ms)
    {
        // Checks every 50 ms without blocking. The result is the raw waitpid status, so callers
        // decode it with WIFEXITED and WEXITSTATUS.
        for (int waited = 0; waited <= timeout_ms; waited += 50) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            usleep(50000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
};

}  // namespace

TEST(TagsimProgram, ServesTheLibraryOnItsPseudoTerminal)
{
    // Block 9 is in sector 2 (9 / 4), the sector the key is given for, and its first six bytes, 31
    // to 36, are the text "123456" expected below.
    Program program({TILLORA_BIN_DIR "/tagsim", "--password", "ABCDEFGHIJKLMNO", "--key",
                     "2:A0A1A2A3A4A5", "--block", "9:31323334353601010101010101010101"});
    ASSERT_TRUE(program.running());
    const std::string first = program.next_line();
    // rfind limited to position 0 is a prefix test.
    ASSERT_EQ(first.rfind("tagsim: reader on /", 0), 0u) << first;
    const std::string path = first.substr(std::string("tagsim: reader on ").size());
    struct stat device{};
    ASSERT_EQ(stat(path.c_str(), &device), 0) << path;
    EXPECT_TRUE(S_ISCHR(device.st_mode)) << path << " leads to a terminal device";
    EXPECT_EQ(program.next_line(), "export TAGRW32_COM1=" + path);

    // Must be set before rf_init, whose index 2 means COM3.
    setenv("TAGRW32_COM3", path.c_str(), 1);
    const int32_t handle = rf_init(2, 9600);
    ASSERT_GT(handle, 0);
    const unsigned char password[] = "ABCDEFGHIJKLMNO";
    ASSERT_EQ(open_dev(handle, password), RF_OK);
    EXPECT_EQ(program.next_line(), "reader unlocked");
    ASSERT_EQ(rf_load_key_hex(handle, 0, 2, "A0A1A2A3A4A5"), RF_OK);
    uint32_t serial = 0;
    ASSERT_EQ(rf_card(handle, 1, &serial), RF_OK);
    EXPECT_EQ(program.next_line(), "card selected");
    ASSERT_EQ(rf_authentication(handle, 0, 2), RF_OK);
    unsigned char block[16];
    ASSERT_EQ(rf_read(handle, 9, block), RF_OK);
    EXPECT_EQ(std::string(block, block + 6), "123456");
    EXPECT_EQ(program.next_line(), "read block 9: 31323334353601010101010101010101");
    ASSERT_EQ(rf_beep(handle, 10), RF_OK);
    EXPECT_EQ(program.next_line(), "beep 10 ms");

    program.send("remove\n");
    // Waiting for this line ensures the removal has been handled before rf_card looks for the
    // card.
    EXPECT_EQ(program.next_line(), "card removed");
    EXPECT_NE(rf_card(handle, 1, &serial), RF_OK);
    EXPECT_EQ(rf_exit(handle), RF_OK);
    unsetenv("TAGRW32_COM3");

    const int status = program.stop();
    // An ordinary exit with 0 shows that the program handles SIGTERM instead of being ended by it.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TagsimProgram, RefusesBadOptions)
{
    Program program({TILLORA_BIN_DIR "/tagsim", "--password", "short"});
    ASSERT_TRUE(program.running());
    const int status = program.wait_for_exit(10000);  // it ends by itself
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
