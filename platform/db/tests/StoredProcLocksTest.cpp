#include "TempDatabase.h"
#include "db/StoredProc.h"
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <thread>

using StoredProcLocks = TempDatabaseTest;

// Two workstations' calls that read and then change the same row conflict
// for certain. Declaring a lock table they take first makes the second wait
// before its first read: both go through at their first attempt and neither
// update is lost. Without it the server undoes one of them.
TEST_F(StoredProcLocks, CallsLockingOneTableWaitForEachOtherInsteadOfUndoingEachOther)
{
    if (embedded())
        GTEST_SKIP() << "The embedded engine lets one writer in at a time: nothing undoes a call there.";
    conn.execute("CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
    conn.execute("CREATE TABLE counter_lock (id INTEGER PRIMARY KEY)");
    conn.execute("INSERT INTO counter (id, n) VALUES (1, 0)");

    struct Case {
        const char *name;
        QStringList lockedFirst;
        bool undone; // the second call's first attempt is undone
    };
    const Case cases[] = {{"locking", {"counter_lock"}, false}, {"not locking", {}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn.execute("UPDATE counter SET n = 0 WHERE id = 1");
        std::atomic<int> attempts[2] = {0, 0};
        QSemaphore firstHasRead, secondDone;
        std::atomic<qint64> secondProcess = 0;
        db::Connection watch;
        database->open(watch);
        // The first call holds its transaction open after its read until the
        // second has ended or waits for a lock.
        auto increment = [&](int which) {
            return [&, which](db::ProcCall &call) {
                ++attempts[which];
                const qint64 n = call.connection().scalar("SELECT n FROM counter WHERE id = 1").toLongLong();
                if (which == 0 && attempts[0] == 1) {
                    firstHasRead.release();
                    while (!secondDone.tryAcquire(1, 10)) {
                        if (watch.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? "
                                         "AND wait_event_type = 'Lock'",
                                         {secondProcess.load()})
                                .toInt()
                            > 0)
                            break;
                    }
                }
                call.connection().execute("UPDATE counter SET n = ? WHERE id = 1", {n + 1});
                return 0;
            };
        };
        db::ProcedureTable firstProcs, secondProcs;
        firstProcs["usp_Increment"] = {increment(0), {}, c.lockedFirst};
        secondProcs["usp_Increment"] = {increment(1), {}, c.lockedFirst};
        std::thread second([&] {
            db::Connection own;
            database->open(own);
            own.setProcedures(&secondProcs);
            secondProcess = own.scalar("SELECT pg_backend_pid()").toLongLong();
            firstHasRead.acquire();
            db::StoredProc call(&own, "usp_Increment");
            EXPECT_NO_THROW(call.execProc());
            secondDone.release();
        });
        conn.setProcedures(&firstProcs);
        db::StoredProc call(&conn, "usp_Increment");
        EXPECT_NO_THROW(call.execProc());
        second.join();

        EXPECT_EQ(conn.scalar("SELECT n FROM counter WHERE id = 1").toLongLong(), 2);
        EXPECT_EQ(attempts[0] + attempts[1] > 2, c.undone);
    }
}
