#include "db/Connection.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include "db/testing/TestDatabase.h"
#include <QSemaphore>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Adds 100 to the counter: the other workstation's short transaction.
int addHundred(db::ProcCall &call)
{
    call.connection().execute("UPDATE counter SET n = n + 100 WHERE id = 1");
    return 0;
}

} // namespace

// A call that another workstation's transactions undo at every attempt (each
// changes the row the call read before the call writes it) still goes
// through, and neither side loses an update.
TEST(StoredProcAlone, ACallUndoneAgainAndAgainStillGoesThrough)
{
    TILLORA_REQUIRE_TEST_ENGINE();
    if (!db::testing::serverSelected())
        GTEST_SKIP() << "The embedded engine lets one writer in at a time: nothing undoes a call there.";
    QTemporaryDir dir;
    db::testing::TestDatabase database(dir.path());
    db::Connection conn;
    database.open(conn);
    conn.execute("CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
    conn.execute("INSERT INTO counter (id, n) VALUES (1, 0)");

    // The other workstation: one call of usp_AddHundred each time it is told to go.
    db::ProcedureTable otherProcs;
    otherProcs["usp_AddHundred"] = {addHundred, {}};
    QSemaphore go, done;
    std::atomic<bool> stop = false;
    std::atomic<qint64> otherProcess = 0;
    int turns = 0;
    std::thread other([&] {
        db::Connection own;
        database.open(own);
        own.setProcedures(&otherProcs);
        otherProcess = own.scalar("SELECT pg_backend_pid()").toLongLong();
        done.release();
        for (;;) {
            go.acquire();
            if (stop)
                return;
            db::StoredProc add(&own, "usp_AddHundred");
            add.execProc();
            done.release();
        }
    });
    done.acquire();

    // Between its read and its write the call lets the other workstation
    // commit, or waits until it is held back.
    db::Connection watch;
    database.open(watch);
    int attempts = 0;
    bool heldBack = false; // the last turn waits for the call to end
    db::ProcedureTable procs;
    procs["usp_Increment"] = {[&](db::ProcCall &call) {
                                  ++attempts;
                                  const qint64 n = call.connection().scalar("SELECT n FROM counter WHERE id = 1").toLongLong();
                                  ++turns;
                                  go.release();
                                  heldBack = false;
                                  while (!done.tryAcquire(1, 10)) {
                                      heldBack = watch.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? "
                                                       "AND wait_event_type = 'Lock'",
                                                       {otherProcess.load()})
                                                     .toInt()
                                                 > 0;
                                      if (heldBack)
                                          break;
                                  }
                                  call.connection().execute("UPDATE counter SET n = ? WHERE id = 1", {n + 1});
                                  return 0;
                              },
                              {}};
    conn.setProcedures(&procs);
    db::StoredProc increment(&conn, "usp_Increment");
    EXPECT_NO_THROW(increment.execProc());

    if (heldBack)
        done.acquire();
    stop = true;
    go.release();
    other.join();
    EXPECT_GT(attempts, 1); // the other workstation did undo it
    EXPECT_EQ(conn.scalar("SELECT n FROM counter WHERE id = 1").toLongLong(), 1 + 100 * turns);
}
