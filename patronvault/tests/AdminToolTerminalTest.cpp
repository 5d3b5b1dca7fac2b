// The admin program on a terminal: hidden prompts, and the terminal left with
// its echo on however the prompt ends.
#include "patronvault/Password.h"
#include "db/Connection.h"
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The admin program run on a new pseudo-terminal as its controlling terminal,
// so that Ctrl-C typed there interrupts it as it would at a console.
class TerminalRun {
public:
    explicit TerminalRun(const QStringList &args)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const QByteArray slaveName = ::ptsname(m_master);
        m_slave = ::open(slaveName.constData(), O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            return;
        const QByteArray program = TILLORA_BIN_DIR "/patronvault";
        QList<QByteArray> argBytes;
        for (const QString &a : args)
            argBytes << a.toLocal8Bit();
        std::vector<char *> argv{const_cast<char *>("patronvault")};
        for (QByteArray &a : argBytes)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        // Ctrl-C at its default, as a console's shell starts a program, even
        // when this test runs with SIGINT ignored (started in the background).
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::sigaction(SIGINT, &byDefault, nullptr);
            ::setsid();
            const int tty = ::open(slaveName.constData(), O_RDWR);
            if (tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0)
                ::_exit(126);
            ::dup2(tty, 0);
            ::dup2(tty, 1);
            ::dup2(tty, 2);
            ::execv(program.constData(), argv.data());
            ::_exit(127);
        }
    }
    ~TerminalRun()
    {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    bool started() const { return m_pid > 0; }

    bool echoOn() const
    {
        termios t{};
        return ::tcgetattr(m_slave, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }

    // Reads what the program shows until `text` has appeared and the terminal's
    // echo is off; false when that does not happen within a minute.
    bool waitForHiddenPrompt(const QByteArray &text)
    {
        for (int round = 0; round < 600; ++round) {
            drain(100);
            const qsizetype at = m_shown.indexOf(text, m_searchFrom);
            if (at >= 0 && !echoOn()) {
                m_searchFrom = at + text.size();
                return true;
            }
        }
        return false;
    }

    void type(const QByteArray &keys) { ASSERT_EQ(::write(m_master, keys.constData(), keys.size()), keys.size()); }

    // The program's end status; nullopt when it has not ended within a minute.
    std::optional<int> wait()
    {
        for (int round = 0; round < 600 && !m_status; ++round) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid)
                m_status = status;
            else
                drain(100);
        }
        return m_status;
    }

    const QByteArray &shown() const { return m_shown; }

private:
    void drain(int ms)
    {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                m_shown.append(buffer, n);
        }
    }

    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = -1;
    qsizetype m_searchFrom = 0;
    std::optional<int> m_status;
    QByteArray m_shown;
};

} // namespace

TEST(AdminToolTerminal, PasswordsAreAskedTwiceWithoutEchoAndTheEchoComesBack)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("venue.sqlite");
    TerminalRun run({"create", db});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForHiddenPrompt("Password of")) << run.shown().constData();
    run.type("s3cret\r");
    ASSERT_TRUE(run.waitForHiddenPrompt("Repeat the password of")) << run.shown().constData();
    run.type("s3cret\r");
    const std::optional<int> status = run.wait();
    ASSERT_TRUE(status) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.shown().constData();
    EXPECT_TRUE(run.echoOn());
    EXPECT_FALSE(run.shown().contains("s3cret"));

    db::Connection conn;
    conn.setConnectionString("Data Source=" + db);
    conn.open();
    EXPECT_TRUE(patronvault::verifyPassword(
        "s3cret", conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = '000000'").toString()));
}

TEST(AdminToolTerminal, CtrlCAtAHiddenPromptLeavesTheEchoOn)
{
    for (const char *prompt : {"Password of", "Repeat the password of"}) {
        SCOPED_TRACE(prompt);
        QTemporaryDir dir;
        const QString db = dir.filePath("venue.sqlite");
        TerminalRun run({"create", db});
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForHiddenPrompt("Password of")) << run.shown().constData();
        if (QByteArray(prompt) != "Password of") {
            run.type("half\r");
            ASSERT_TRUE(run.waitForHiddenPrompt(prompt)) << run.shown().constData();
        }
        run.type("\x03"); // Ctrl-C
        const std::optional<int> status = run.wait();
        ASSERT_TRUE(status) << "the program did not end";
        ASSERT_TRUE(WIFSIGNALED(*status));
        EXPECT_EQ(WTERMSIG(*status), SIGINT);
        EXPECT_TRUE(run.echoOn());
        EXPECT_FALSE(QFile::exists(db));
    }
}
