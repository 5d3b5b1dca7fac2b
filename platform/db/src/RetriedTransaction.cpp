#include "db/RetriedTransaction.h"
#include "ConnectionImpl.h"
#include "db/DbError.h"
#include "db/TransactionAlone.h"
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

} // namespace

void runRetriedTransaction(Connection &conn, const std::function<TransactionEnd()> &attempt,
                           const QStringList &lockedFirst, Isolation isolation)
{
    // Only the outermost transaction may run again; a savepoint leaves that to its owner.
    const bool ownsTransaction = !conn.inTransaction();
    for (int n = 1;; ++n) {
        try {
            runOnce(conn, attempt, ownsTransaction && n >= kFirstAttemptAlone, lockedFirst, isolation);
            return;
        } catch (const DbError &e) {
            if (!e.isRetryable() || !ownsTransaction || n == kMaxAttempts || conn.unguardedTransactionsForTesting())
                throw;
        }
        pauseBeforeRetry(n);
    }
}

} // namespace db
