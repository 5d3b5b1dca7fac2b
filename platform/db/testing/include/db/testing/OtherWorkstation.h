#pragma once
#include <QSemaphore>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace db {
class Connection;
}

namespace db::testing {

class TestDatabase;

// Another workstation on a database of the test server: a thread with its
// own connection that runs one action each turn. A test interleaves it with
// its own transaction: turn() returns once the action has ended, or as soon as
// the server holds it back waiting for a lock (a transaction that runs alone);
// that held-back turn ends later (waitForHeldBackTurn()). What the action
// throws fails the test. Server only: the embedded engine lets one writer in
// at a time. Throws DbError when a connection cannot be opened.
class OtherWorkstation {
public:
    // setUp runs once on the new connection (procedures, ...).
    OtherWorkstation(const TestDatabase &database, std::function<void(Connection &)> setUp,
                     std::function<void(Connection &)> action);
    // Waits for a held-back turn and ends the thread.
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    // Runs the action once: true when the server held it back, false when it ended.
    bool turn();
    // Waits until a held-back turn has ended.
    void waitForHeldBackTurn();
    int turns() const { return m_turns; }

private:
    bool heldBack();

    std::unique_ptr<Connection> m_watch; // of the test's thread: sees the workstation wait
    std::function<void(Connection &)> m_action;
    QSemaphore m_go;
    QSemaphore m_done;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_process = 0; // the server process of the workstation's connection
    bool m_pending = false;            // a held-back turn has not ended yet
    int m_turns = 0;
    std::thread m_thread;
};

} // namespace db::testing
