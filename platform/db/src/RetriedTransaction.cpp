#include "db/RetriedTransaction.h"
#include "ConnectionImpl.h"
#include "WaitLimits.h"
#include "db/DbError.h"
#include "db/TransactionAlone.h"
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace db {

namespace {

constexpr int kMaxAttempts = 16;
// From this attempt on the transaction runs alone: a long one that shorter
// ones keep undoing still goes through.
constexpr int kFirstAttemptAlone = 5;

// Programs that keep meeting each other on the same rows spread out.
void pauseBeforeRetry(int attempt)
{
    const unsigned range = 8u << std::min(attempt, 6);
    QThread::msleep(QRandomGenerator::global()->bounded(1u, range + 1));
}

void runOnce(Connection &conn, const std::function<TransactionEnd()> &attempt, bool alone,
             const QStringList &lockedFirst, Isolation isolation)
{
    if (alone)
        beginAlone(conn);
    else if (!conn.inTransaction())
        ConnectionAccess::beginOutermost(conn, false, lockedFirst, isolation);
    else
        conn.begin();
    TransactionEnd end = TransactionEnd::Rollback;
    try {
        end = attempt();
    } catch (...) {
        // The first failure is the one reported; a failing rollback must not hide it.
        try {
            conn.rollback();
        } catch (...) {
        }
        throw;
    }
    end == TransactionEnd::Commit ? conn.commit() : conn.rollback();
}

// Lets the attempts that follow wait no longer than what is left of the
// call's bound, and the statements after the call the engine's usual wait.
class WaitLimit {
public:
    explicit WaitLimit(Connection &conn) : m_conn(conn) {}
    ~WaitLimit()
    {
        try {
            if (m_limited)
                set(kSqliteBusyWaitMs);
        } catch (...) {
            // A connection that cannot be reached sets the wait anew when it opens again.
        }
    }
    WaitLimit(const WaitLimit &) = delete;
    WaitLimit &operator=(const WaitLimit &) = delete;

    void limitTo(qint64 ms)
    {
        if (ms >= kSqliteBusyWaitMs && !m_limited)
            return;
        m_limited = true;
        set(int(std::min<qint64>(ms, kSqliteBusyWaitMs)));
    }

private:
    void set(int ms)
    {
        if (m_conn.isOpen() && !m_conn.inTransaction())
            engineDriver(m_conn).limitWait(m_conn.database(), ms);
    }

    Connection &m_conn;
    bool m_limited = false;
};

} // namespace

void runRetriedTransaction(Connection &conn, const std::function<TransactionEnd()> &attempt,
                           const QStringList &lockedFirst, Isolation isolation)
{
    // Only the outermost transaction may run again; a savepoint leaves that to its owner.
    const bool ownsTransaction = !conn.inTransaction();
    QElapsedTimer waited;
    waited.start();
    WaitLimit waitLimit(conn);
    for (int n = 1;; ++n) {
        try {
            runOnce(conn, attempt, ownsTransaction && n >= kFirstAttemptAlone, lockedFirst, isolation);
            return;
        } catch (const DbError &e) {
            if (!e.isRetryable() || !ownsTransaction || n == kMaxAttempts || conn.unguardedTransactionsForTesting())
                throw;
            if (waited.elapsed() >= kRetriedCallWaitMs)
                throw DbError(QStringLiteral("其他程序占用数据库超过%1秒，这次调用没有保存"
                                             "任何内容。（%2）")
                                  .arg(kRetriedCallWaitMs / 1000)
                                  .arg(e.message()));
        }
        pauseBeforeRetry(n);
        waitLimit.limitTo(std::max<qint64>(1, kRetriedCallWaitMs - waited.elapsed()));
    }
}

} // namespace db
