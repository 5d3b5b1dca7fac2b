/*
 * Runs an action on a second thread in step with the test's thread. Two semaphores pass control:
 * m_go starts a turn and m_done reports its end. Meanwhile turn() asks the server over m_watch
 * whether the action's backend waits for a lock.
 */
#include "db/testing/OtherWorkstation.h"
#include "db/Connection.h"
#include "db/testing/TestDatabase.h"
#include <gtest/gtest.h>

namespace db::testing {

OtherWorkstation::OtherWorkstation(const TestDatabase &database, std::function<void(Connection &)> setUp,
                                   std::function<void(Connection &)> action)
    : m_watch(std::make_unique<Connection>()), m_action(std::move(action))
{
    // Opened before the thread starts, so a throw here leaves no running thread behind.
    database.open(*m_watch);
    m_thread = std::thread([this, &database, setUp = std::move(setUp)] {
        // A Qt connection serves the thread that opened it.
        Connection own;
        try {
            database.open(own);
            if (setUp)
                setUp(own);
            m_process = own.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the other workstation cannot start: " << e.what();
            m_stop = true;
        }
        // Released after a failed start too, because the constructor waits for it; m_stop then
        // keeps turn() from starting anything.
        m_done.release();
        for (;;) {
            m_go.acquire();
            if (m_stop)
                return;
            try {
                m_action(own);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the other workstation's turn failed: " << e.what();
            }
            m_done.release();
        }
    });
    m_done.acquire();
}

OtherWorkstation::~OtherWorkstation()
{
    waitForHeldBackTurn();
    m_stop = true;
    m_go.release();
    m_thread.join();
}

bool OtherWorkstation::turn()
{
    if (m_stop)
        return false;
    ++m_turns;
    m_go.release();
    // Waits 10 ms at a time between looks at the server. A held-back turn leaves its m_done permit
    // to waitForHeldBackTurn().
    while (!m_done.tryAcquire(1, 10)) {
        if (heldBack()) {
            m_pending = true;
            return true;
        }
    }
    return false;
}

void OtherWorkstation::waitForHeldBackTurn()
{
    if (m_pending)
        m_done.acquire();
    m_pending = false;
}

bool OtherWorkstation::heldBack()
{
    return m_watch
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'"),
                        {m_process.load()})
               .toInt()
        > 0;
}

} // namespace db::testing
