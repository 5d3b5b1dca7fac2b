#pragma once
#include "db/Connection.h"
#include "db/Isolation.h"
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace db {

// How one run of a retried transaction ends.
enum class TransactionEnd { Commit, Rollback };

// Runs attempt() as one outermost transaction on conn and ends it as attempt
// says. When the engine undoes it for a conflict with another program (a
// retryable DbError: a server's serialization failure or deadlock, the
// embedded file still locked after the busy wait), it runs again from its
// start, 16 times at most, after a random pause whose range doubles with each
// attempt (up to half a second); from the fifth attempt on it runs alone
// (beginAlone), so that no conflict undoes it. All attempts together wait at
// most 20 s for other programs (the embedded engine's busy waits of the later
// attempts are cut to what is left); then the call fails with a DbError that
// says so. attempt must be safe to run
// again. Inside an open transaction it runs once, in a savepoint, and a
// conflict passes up to the transaction's owner; with the transaction rule
// switched off for a test (setUnguardedTransactionsForTesting) it runs once.
// An outermost attempt that does not run alone begins with lockedFirst locked
// (beginLocking), at `isolation` (an attempt that runs alone is serializable).
// Any exception rolls the attempt back and passes through (a conflict after
// the last attempt included); throws DbError.
void runRetriedTransaction(Connection &conn, const std::function<TransactionEnd()> &attempt,
                           const QStringList &lockedFirst = {}, Isolation isolation = Isolation::Serializable);

// fn() as a retried transaction (above) that commits; hands back fn's result.
template <typename Fn>
auto inRetriedTransaction(Connection &conn, Fn &&fn) -> decltype(fn())
{
    using Result = decltype(fn());
    if constexpr (std::is_void_v<Result>) {
        runRetriedTransaction(conn, [&] {
            fn();
            return TransactionEnd::Commit;
        });
    } else {
        std::optional<Result> result;
        runRetriedTransaction(conn, [&] {
            result.emplace(fn());
            return TransactionEnd::Commit;
        });
        return std::move(*result);
    }
}

} // namespace db
