#pragma once
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/TransactionAlone.h"

namespace stock {

// Runs fn as one transaction of a bill window on conn; when a server undoes
// it for a conflict with another workstation (a retryable db::DbError), it
// runs again from the start, a bounded number of times, from the fifth
// attempt on alone (db::beginAlone), which no conflict undoes. fn must be
// safe to run again. Other exceptions roll back and reach the caller.
template <typename Fn>
void runBillTransaction(db::Connection &conn, Fn &&fn)
{
    constexpr int kAttempts = 8;
    constexpr int kFirstAttemptAlone = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            if (attempt < kFirstAttemptAlone) {
                db::inTransaction(conn, fn);
                return;
            }
            db::beginAlone(conn);
            try {
                fn();
                conn.commit();
            } catch (...) {
                try {
                    conn.rollback();
                } catch (...) {
                }
                throw;
            }
            return;
        } catch (const db::DbError &e) {
            if (!e.isRetryable() || attempt == kAttempts)
                throw;
        }
    }
}

} // namespace stock
