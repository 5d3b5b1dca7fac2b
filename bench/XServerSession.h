#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <sys/types.h>

struct xcb_connection_t;
using xcb_window_t = uint32_t;

// An X server for the start-up benchmark: the one DISPLAY names, else a
// private Xvfb started here (stopped with the object). Times how long a
// program takes from its start until its first top-level window is mapped.
class XServerSession {
public:
    // Nothing when no X server can be had; `why` then says why.
    static std::optional<XServerSession> open(QString &why);
    XServerSession(XServerSession &&other) noexcept;
    ~XServerSession();
    XServerSession(const XServerSession &) = delete;
    XServerSession &operator=(const XServerSession &) = delete;
    XServerSession &operator=(XServerSession &&) = delete;

    QString display() const { return m_display; }

    // Starts `program` with `environment` added to this process's (DISPLAY
    // set), waits until it maps a window, closes that window as a window
    // manager does when the user closes it (killing the program only when it
    // does not end then), and returns the seconds until the map; throws
    // std::runtime_error when no window appears within `timeoutMs` or the
    // program ends first.
    double secondsUntilMapped(const QString &program, const QStringList &environment, int timeoutMs = 30000);

private:
    XServerSession() = default;
    void askToClose(xcb_window_t window);
    QString m_display;
    pid_t m_xvfb = -1;
    xcb_connection_t *m_connection = nullptr;
};
