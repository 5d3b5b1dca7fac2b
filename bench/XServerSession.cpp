/*
 * Provides an X display, either the one in DISPLAY or an Xvfb started here, and times a program
 * from its spawn to its first top-level window. open() subscribes to window events on the root
 * window, and secondsUntilMapped() reads them from the same connection, so the timing depends on
 * that subscription. The program gets the display through its environment, is asked to close once
 * its window is seen, and is reaped before the method returns or reports a missing window. The
 * session owns both the connection and a private Xvfb.
 */
#include "XServerSession.h"
#include <QByteArray>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kXvfbStartMs = 10000;
constexpr int kCloseMs = 10000;

// Costs a round trip to the server. The 0 lets the server create an atom that does not exist yet;
// a failed request gives XCB_ATOM_NONE. XCB leaves freeing the reply to the caller.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

// Starts Xvfb on a free display; its number, or -1.
int startXvfb(const QString &xvfb, pid_t &pid)
{
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the started server, which gets its copy as
    // descriptor 3 from dup2().
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    pid = fork();
    if (pid == 0) {
        dup2(ends[1], 3);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 1);
        dup2(devNull, 2);
        const QByteArray path = xvfb.toLocal8Bit();
        execl(path.constData(), "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              static_cast<char *>(nullptr));
        // Leaves the child without running the exit handlers or flushing the stdio buffers copied
        // from the parent. The pipe closes with it, so the parent stops reading early.
        _exit(127);
    }
    // While the parent held its own write end, the pipe would not report its end if Xvfb died, and
    // the loop would wait out the full deadline.
    close(ends[1]);
    QByteArray number;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kXvfbStartMs);
    for (;;) {
        // Worked out anew for each byte, so the ten seconds cover the whole number and not one
        // read.
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        pollfd p{ends[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0)
            break;
        char c;
        if (read(ends[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ends[0]);
    bool ok = false;
    // "99" followed by a newline gives 99. No text at all, after a timeout or an early end, fails
    // the conversion and gives -1.
    const int display = number.toInt(&ok);
    return ok ? display : -1;
}

void stop(pid_t pid)
{
    // No child was started, or the session was moved from. kill() with -1 would signal every
    // process this user may signal, and with 0 the whole process group.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

} // namespace

std::optional<XServerSession> XServerSession::open(QString &why)
{
    XServerSession session;
    const QByteArray given = qgetenv("DISPLAY");
    if (!given.isEmpty()) {
        session.m_display = QString::fromLocal8Bit(given);
    } else {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            why = QStringLiteral("DISPLAY is not set and Xvfb is not installed");
            return std::nullopt;
        }
        // The pid is stored even when no display number arrives, so the session's destructor also
        // stops an Xvfb that started but did not answer.
        const int number = startXvfb(xvfb, session.m_xvfb);
        if (number < 0) {
            why = QStringLiteral("DISPLAY is not set and Xvfb did not start");
            return std::nullopt;
        }
        session.m_display = QStringLiteral(":%1").arg(number);
    }
    session.m_connection = xcb_connect(session.m_display.toLocal8Bit().constData(), nullptr);
    // xcb_connect() returns a connection object even on failure, and that object has to be
    // disconnected too; the destructor does it.
    if (xcb_connection_has_error(session.m_connection)) {
        why = QStringLiteral("cannot connect to the X server %1").arg(session.m_display);
        return std::nullopt;
    }
    // Every window mapped at the top level is reported to us.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(session.m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(session.m_connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(session.m_connection);
    return std::optional<XServerSession>(std::move(session));
}

// Leaves the source with -1 and null, so that its destructor neither disconnects nor stops what
// now belongs to the new object.
XServerSession::XServerSession(XServerSession &&other) noexcept
    : m_display(std::move(other.m_display))
    , m_xvfb(std::exchange(other.m_xvfb, -1))
    , m_connection(std::exchange(other.m_connection, nullptr))
{
}

XServerSession::~XServerSession()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    stop(m_xvfb);
}

void XServerSession::askToClose(xcb_window_t window)
{
    // The standard request a window manager sends to close a window. With an empty event mask the
    // server delivers it to the client that created the window.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(m_connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(m_connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(m_connection);
}

double XServerSession::secondsUntilMapped(const QString &program, const QStringList &environment, int timeoutMs)
{
    // A map event left from an earlier call would end the new measurement at once, with the wrong
    // window.
    while (xcb_generic_event_t *stale = xcb_poll_for_event(m_connection))
        free(stale);

    // Ours first, then the inherited ones that do not name one of ours.
    std::vector<QByteArray> entries{"DISPLAY=" + m_display.toLocal8Bit()};
    for (const QString &e : environment)
        entries.push_back(e.toLocal8Bit());
    const std::size_t own = entries.size();
    const auto ours = [&](const char *inherited) {
        const char *equals = std::strchr(inherited, '=');
        // The length includes the '=', so "HOME=/root" is compared over "HOME=" and a variable
        // such as HOMEPAGE does not match it.
        const std::size_t name = equals ? std::size_t(equals - inherited) + 1 : std::strlen(inherited);
        for (std::size_t i = 0; i < own; ++i) {
            if (std::strncmp(entries[i].constData(), inherited, name) == 0)
                return true;
        }
        return false;
    };
    for (char **e = environ; *e; ++e) {
        if (!ours(*e))
            entries.emplace_back(*e);
    }
    // These point into the buffers of `entries`, which must stay unchanged until the spawn. The
    // list ends with a null pointer.
    std::vector<char *> envp;
    for (QByteArray &e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray path = program.toLocal8Bit();
    char *argv[] = {path.data(), nullptr};

    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0)
        throw std::runtime_error("cannot start " + path.toStdString());
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    std::optional<Clock::time_point> mapped;
    xcb_window_t window = XCB_NONE;
    bool ended = false;
    while (!mapped && !ended && Clock::now() < deadline) {
        pollfd p{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Wakes after 20 ms even without events, so that a program that ends without a window is
        // noticed soon.
        poll(&p, 1, 20);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit marks events sent by another client and is masked off. Later maps are
            // ignored, so the time and the window belong to the first one.
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && !mapped) {
                mapped = Clock::now();
                window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            }
            free(event);
        }
        // Once this has reaped the child its pid may be given to another process; `ended` keeps
        // the code below from waiting for it or killing it again.
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
    }
    // Closed as a user closes it, so that the program ends as it does at a
    // venue (its database closed); killed only when it does not end.
    if (mapped)
        askToClose(window);
    const auto closing = Clock::now() + std::chrono::milliseconds(kCloseMs);
    while (!ended && Clock::now() < closing) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended)
            usleep(5000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Thrown only here, after the program has been reaped, so that a failed measurement leaves no
    // process behind.
    if (!mapped)
        throw std::runtime_error(path.toStdString() + (ended ? " ended without a window" : " mapped no window in time"));
    return std::chrono::duration<double>(*mapped - start).count();
}
