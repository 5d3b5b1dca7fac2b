#include "TempDatabase.h"
#include "db/DbError.h"
#include "db/RetriedTransaction.h"
#include "db/TransactionLocks.h"
#include <functional>
#include <stdexcept>

// The transaction rule of every program: a transaction the engine undoes for
// a conflict runs again, from its fifth attempt alone. Each attempt here
// writes its number; the first `conflicts` attempts then fail as a server's
// serialization failure does.
class RetriedTransactionTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE attempts (n INTEGER NOT NULL PRIMARY KEY)");
    }

    // Whether this session holds the lock that keeps every other transaction
    // out (on the embedded engine one writer at a time is the rule anyway).
    bool runsAlone()
    {
        return !embedded()
            && conn.scalar("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND mode = 'ExclusiveLock' "
                           "AND granted AND pid = pg_backend_pid()")
                       .toInt()
                   > 0;
    }

    // One attempt: its number written, then a conflict while there are some left.
    int attempt(int conflicts)
    {
        ++attempts;
        alone << runsAlone();
        writesAlone << db::writesAlone(conn);
        conn.execute("INSERT INTO attempts (n) VALUES (?)", {attempts});
        if (attempts <= conflicts)
            throw db::DbError("could not serialize access due to concurrent update", db::DbError::Kind::Retryable);
        return attempts;
    }

    QStringList written() { return columnValues("SELECT n FROM attempts ORDER BY n"); }

    int attempts = 0;
    QList<bool> alone;       // per attempt
    QList<bool> writesAlone; // per attempt, as db::writesAlone says
};

TEST_F(RetriedTransactionTest, AConflictRunsItAgainAloneFromTheFifthAttempt)
{
    for (const int conflicts : {0, 1, 4, 5, 15}) {
        SCOPED_TRACE("conflicts " + std::to_string(conflicts));
        conn.execute("DELETE FROM attempts");
        attempts = 0;
        alone.clear();
        writesAlone.clear();
        const int result = db::inRetriedTransaction(conn, [&] { return attempt(conflicts); });
        EXPECT_EQ(result, conflicts + 1);
        EXPECT_EQ(written(), QStringList{QString::number(conflicts + 1)}); // the undone attempts left nothing
        QList<bool> expected;
        for (int n = 1; n <= conflicts + 1; ++n)
            expected << (!embedded() && n >= 5);
        EXPECT_EQ(alone, expected);
        QList<bool> expectedWritesAlone;
        for (int n = 1; n <= conflicts + 1; ++n)
            expectedWritesAlone << (embedded() || n >= 5);
        EXPECT_EQ(writesAlone, expectedWritesAlone);
        EXPECT_FALSE(runsAlone()); // the lock went with the transaction
        EXPECT_FALSE(conn.inTransaction());
    }
}

TEST_F(RetriedTransactionTest, TheSixteenthConflictReachesTheCallerWithNothingWritten)
{
    try {
        db::inRetriedTransaction(conn, [&] { attempt(16); });
        FAIL() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isRetryable());
    }
    EXPECT_EQ(attempts, 16);
    EXPECT_TRUE(written().isEmpty());
    EXPECT_FALSE(runsAlone());
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(RetriedTransactionTest, OtherEndsRunItOnce)
{
    struct Case {
        const char *name;
        std::function<void(db::Connection &)> before;
        std::function<db::TransactionEnd()> run;
        bool throws;
    };
    const auto conflictOnce = [this] {
        attempt(1);
        return db::TransactionEnd::Commit;
    };
    const Case cases[] = {
        {"a failure that is no conflict", {},
         [this]() -> db::TransactionEnd {
             attempt(0);
             throw db::DbError("no such table: nowhere");
         },
         true},
        {"another exception", {},
         [this]() -> db::TransactionEnd {
             attempt(0);
             throw std::runtime_error("refused");
         },
         true},
        {"a refusal", {},
         [this] {
             attempt(0);
             return db::TransactionEnd::Rollback;
         },
         false},
        // The caller's transaction runs again as a whole, not this part of it.
        {"a conflict inside an open transaction", [](db::Connection &c) { c.begin(); }, conflictOnce, true},
        {"a conflict with the transaction rule switched off",
         [](db::Connection &c) { c.setUnguardedTransactionsForTesting(true); }, conflictOnce, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn.execute("DELETE FROM attempts");
        attempts = 0;
        if (c.before)
            c.before(conn);
        bool threw = false;
        try {
            db::runRetriedTransaction(conn, c.run);
        } catch (const std::exception &) {
            threw = true;
        }
        if (conn.inTransaction())
            conn.rollback();
        conn.setUnguardedTransactionsForTesting(false);
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(attempts, 1);
        EXPECT_TRUE(written().isEmpty()); // the attempt was rolled back
    }
}
