#include "TempDatabase.h"
#include "db/DbError.h"
#include "db/KeyLocks.h"
#include "db/RetriedTransaction.h"
#include "db/TransactionAlone.h"
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

// Transactions that name what they take (say the stock rows of a sale's
// goods) lock those names before their BEGIN: one of the same name waits
// before its snapshot instead of being undone, one of other names runs
// beside it. Each transaction here adds 1 to the counter of each of its names.
class KeyLocks : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (embedded())
            GTEST_SKIP() << "The embedded engine lets one writer in at a time: nothing is locked by name there.";
        conn.execute("CREATE TABLE counter (name TEXT PRIMARY KEY, n INTEGER NOT NULL)");
        for (const char *name : {"g1", "g2", "g3"})
            conn.execute("INSERT INTO counter (name, n) VALUES (?, 0)", {name});
        database->open(watch);
    }

    // Reads, then raises the counters of names.
    static void count(db::Connection &c, const QStringList &names)
    {
        for (const QString &name : names) {
            const qint64 n = c.scalar("SELECT n FROM counter WHERE name = ?", {name}).toLongLong();
            c.execute("UPDATE counter SET n = ? WHERE name = ?", {n + 1, name});
        }
    }

    qint64 counted(const QString &name) { return conn.scalar("SELECT n FROM counter WHERE name = ?", {name}).toLongLong(); }

    static qint64 pidOf(db::Connection &c) { return c.scalar("SELECT pg_backend_pid()").toLongLong(); }

    // Whether the session waits for a lock now.
    bool waiting(qint64 pid)
    {
        return watch.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'", {pid})
                   .toInt()
            > 0;
    }

    // The names' keys the session holds.
    int keysHeld(qint64 pid)
    {
        return watch.scalar("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 AND granted "
                            "AND pid = ?",
                            {pid})
            .toInt();
    }

    db::Connection watch;
};

TEST_F(KeyLocks, TransactionsOfOneNameWaitForEachOtherAndOfOtherNamesRunBeside)
{
    struct Case {
        const char *name;
        QStringList first, second;
        bool waits;
    };
    const Case cases[] = {
        {"one name", {"g1"}, {"g1"}, true},
        {"other names", {"g1", "g2"}, {"g3"}, false},
        {"one name of several", {"g1", "g2"}, {"g3", "g2"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn.execute("UPDATE counter SET n = 0");
        std::atomic<int> attempts = 0;
        std::atomic<qint64> secondPid = 0;
        QSemaphore firstHolds, secondDone;
        bool secondWaited = false;
        bool secondEndedFirst = false;
        std::thread second([&] {
            db::Connection own;
            database->open(own);
            secondPid = pidOf(own);
            firstHolds.acquire();
            EXPECT_NO_THROW(db::runRetriedTransaction(
                own,
                [&] {
                    ++attempts;
                    count(own, c.second);
                    return db::TransactionEnd::Commit;
                },
                {}, [&] { return c.second; }));
            secondDone.release();
        });
        // The first holds its names and its transaction open until the second has ended or waits.
        db::runRetriedTransaction(
            conn,
            [&] {
                ++attempts;
                count(conn, c.first);
                if (attempts == 1) {
                    firstHolds.release();
                    for (;;) {
                        if (secondDone.tryAcquire(1, 10)) {
                            secondEndedFirst = true;
                            break;
                        }
                        if (waiting(secondPid)) {
                            secondWaited = true;
                            break;
                        }
                    }
                }
                return db::TransactionEnd::Commit;
            },
            {}, [&] { return c.first; });
        second.join();
        EXPECT_EQ(secondWaited, c.waits);
        EXPECT_EQ(secondEndedFirst, !c.waits);
        EXPECT_EQ(attempts, 2); // neither was undone
        for (const QString name : {"g1", "g2", "g3"})
            EXPECT_EQ(counted(name), c.first.count(name) + c.second.count(name)) << name.toStdString();
        EXPECT_EQ(keysHeld(pidOf(conn)), 0);
    }
}

TEST_F(KeyLocks, TheNamesAreReleasedWhenTheTransactionEndsWhicheverWay)
{
    struct Case {
        const char *name;
        std::function<db::TransactionEnd(int attempt)> end;
        bool throws;
    };
    const Case cases[] = {
        {"commit", [](int) { return db::TransactionEnd::Commit; }, false},
        {"rollback", [](int) { return db::TransactionEnd::Rollback; }, false},
        {"failure", [](int) -> db::TransactionEnd { throw std::runtime_error("refused"); }, true},
        {"engine error",
         [](int) -> db::TransactionEnd { throw db::DbError("duplicate key value violates unique constraint"); }, true},
        {"conflict, then commit",
         [](int attempt) {
             if (attempt == 1)
                 throw db::DbError("could not serialize access due to concurrent update", db::DbError::Kind::Retryable);
             return db::TransactionEnd::Commit;
         },
         false},
    };
    const qint64 pid = pidOf(conn);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int attempts = 0;
        QList<int> heldInside;
        auto run = [&] {
            db::runRetriedTransaction(
                conn,
                [&] {
                    heldInside << keysHeld(pid);
                    return c.end(++attempts);
                },
                {}, [] { return QStringList{"g1", "g2", "g1"}; });
        };
        if (c.throws)
            EXPECT_ANY_THROW(run());
        else
            EXPECT_NO_THROW(run());
        EXPECT_EQ(heldInside, QList<int>(attempts, 2)); // each name once, every attempt
        EXPECT_EQ(keysHeld(pid), 0);
        EXPECT_FALSE(conn.inTransaction());
    }
}

TEST_F(KeyLocks, ALockThatFailsHalfWayLeavesNothingHeld)
{
    db::Connection other;
    database->open(other);
    const qint64 pid = pidOf(conn);
    // Whichever of the two comes first in the locking order, the other session holds it once and the second once.
    for (const QString &held : {QStringLiteral("g1"), QStringLiteral("g2")}) {
        SCOPED_TRACE(held.toStdString());
        db::KeyLocks holder(other, {held});
        conn.execute("SET lock_timeout = '1ms'"); // the held name is never released: the wait fails
        EXPECT_THROW(db::KeyLocks(conn, {"g1", "g2"}), db::DbError);
        conn.execute("SET lock_timeout = 0");
        EXPECT_EQ(keysHeld(pid), 0);
    }
    EXPECT_EQ(keysHeld(pidOf(other)), 0);
    EXPECT_THROW(db::inTransaction(conn, [&] { db::KeyLocks inside(conn, {"g1"}); }), db::DbError);
}

// The last resort of a transaction undone again and again runs alone: it
// waits for every open transaction and takes no names. A holder of a name
// waits for it only outside its transaction, so no wait goes round in a circle.
TEST_F(KeyLocks, ATransactionRunningAloneAndOnesWaitingForANameAllGoThrough)
{
    QSemaphore firstHolds, release;
    std::atomic<qint64> alonePid = 0, secondPid = 0;
    auto counting = [&](db::Connection &c, const std::function<void()> &inside = {}) {
        db::runRetriedTransaction(
            c,
            [&] {
                count(c, {"g1"});
                if (inside)
                    inside();
                return db::TransactionEnd::Commit;
            },
            {}, [] { return QStringList{"g1"}; });
    };
    std::thread first([&] {
        db::Connection own;
        database->open(own);
        EXPECT_NO_THROW(counting(own, [&] {
            firstHolds.release();
            release.acquire();
        }));
    });
    std::thread alone([&] {
        db::Connection own;
        database->open(own);
        alonePid = pidOf(own);
        firstHolds.acquire();
        EXPECT_NO_THROW({
            db::beginAlone(own);
            count(own, {"g1"});
            own.commit();
        });
    });
    while (alonePid == 0 || !waiting(alonePid)) // for the first's transaction to end
        QThread::msleep(5);
    std::thread second([&] {
        db::Connection own;
        database->open(own);
        secondPid = pidOf(own);
        EXPECT_NO_THROW(counting(own));
    });
    while (secondPid == 0 || !waiting(secondPid)) // for the first's name
        QThread::msleep(5);
    release.release();
    first.join();
    alone.join();
    second.join();
    EXPECT_EQ(counted("g1"), 3);
}
