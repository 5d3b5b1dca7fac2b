#include "db/Connection.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include "db/testing/OtherWorkstation.h"
#include "db/testing/TestDatabase.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    // The other workstation: one call of usp_AddHundred each turn.
    db::ProcedureTable otherProcs;
    otherProcs["usp_AddHundred"] = {addHundred, {}};
    db::testing::OtherWorkstation other(
        database, [&](db::Connection &own) { own.setProcedures(&otherProcs); },
        [](db::Connection &own) {
            db::StoredProc add(&own, "usp_AddHundred");
            add.execProc();
        });

    // Between its read and its write the call lets the other workstation
    // commit, or waits until it is held back.
    int attempts = 0;
    db::ProcedureTable procs;
    procs["usp_Increment"] = {[&](db::ProcCall &call) {
                                  ++attempts;
                                  const qint64 n = call.connection().scalar("SELECT n FROM counter WHERE id = 1").toLongLong();
                                  other.turn();
                                  call.connection().execute("UPDATE counter SET n = ? WHERE id = 1", {n + 1});
                                  return 0;
                              },
                              {}};
    conn.setProcedures(&procs);
    db::StoredProc increment(&conn, "usp_Increment");
    EXPECT_NO_THROW(increment.execProc());

    other.waitForHeldBackTurn();
    EXPECT_GT(attempts, 1); // the other workstation did undo it
    EXPECT_EQ(conn.scalar("SELECT n FROM counter WHERE id = 1").toLongLong(), 1 + 100 * other.turns());
}
