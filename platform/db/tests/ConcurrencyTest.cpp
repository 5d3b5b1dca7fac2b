/*
 * Checks that read-then-write procedure calls from two processes on one database add up as if they
 * had run one after the other. The parent creates the tables, starts two copies of its own
 * program, releases them with the start file and compares the totals once both have exited. The
 * connection string and the folder reach the children through the environment; their results come
 * back through the tables and the exit codes.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include "db/testing/ChildTestProcess.h"
#include "db/testing/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int kTransactions = 200;
const char *const kDatabaseVariable = "PLATFORMDB_WRITER_DATABASE";
const char *const kFolderVariable = "PLATFORMDB_WRITER_FOLDER";

// Reads the counter and writes it back one higher: a lost update shows as a
// final count below the number of transactions.
int incrementCounter(db::ProcCall &call)
{
    db::Connection &conn = call.connection();
    // The read and the write are separate statements: two writers that both read 5 would both
    // write 6 if nothing kept them apart.
    const int n = conn.scalar("SELECT n FROM counter WHERE id = 1").toInt();
    conn.execute("UPDATE counter SET n = ? WHERE id = 1", {n + 1});
    conn.execute("INSERT INTO writes (pid) VALUES (?)", {qint64(::getpid())});
    return 0;
}

} // namespace

// The writer that runs in each child process.
static void writeCounter(const QString &connectionString, const QString &folder)
{
    db::ProcedureTable procs;
    procs["usp_Increment"] = {incrementCounter, {}};
    db::Connection conn;
    conn.setConnectionString(connectionString);
    conn.setProcedures(&procs);
    conn.open();

    // Start together with the other writer.
    ASSERT_TRUE(db::testing::waitForStart(folder));

    for (int i = 0; i < kTransactions; ++i) {
        db::StoredProc proc(&conn, "usp_Increment");
        try {
            proc.execProc();
        } catch (const db::DbError &e) {
            // FAIL() returns from this function and fails the child's test, which the parent sees
            // as a non-zero exit code.
            FAIL() << "transaction " << i << ": " << e.what();
        }
    }
}

// The test starts itself twice as the writers (marked by the environment).
TEST(ConcurrentWriters, ProcessesWriteOneDatabaseWithoutLostUpdates)
{
    // This has to come first: a child that went on would create its own database and start
    // children in turn.
    if (qEnvironmentVariableIsSet(kDatabaseVariable)) {
        writeCounter(qEnvironmentVariable(kDatabaseVariable), qEnvironmentVariable(kFolderVariable));
        return;
    }
    TILLORA_REQUIRE_TEST_ENGINE();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const db::testing::TestDatabase database(dir.path());
    {
        db::Connection conn;
        database.open(conn);
        conn.execute("CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
        conn.execute("INSERT INTO counter VALUES (1, 0)");
        conn.execute("CREATE TABLE writes (pid INTEGER NOT NULL)");
    }

    const QString self = "ConcurrentWriters.ProcessesWriteOneDatabaseWithoutLostUpdates";
    QProcessEnvironment folder;
    folder.insert(kFolderVariable, dir.path());
    auto first = db::testing::startChildTest(self, kDatabaseVariable, database.connectionString(), folder);
    auto second = db::testing::startChildTest(self, kDatabaseVariable, database.connectionString(), folder);
    // The file stays in place, so a child that begins to wait only after this still finds it.
    db::testing::signalStart(dir.path());
    EXPECT_EQ(db::testing::waitForChild(*first), 0);
    EXPECT_EQ(db::testing::waitForChild(*second), 0);

    db::Connection conn;
    database.open(conn);
    // Two writers with 200 transactions each must leave 400 in the counter and 400 rows in writes.
    // The two distinct pids rule out a child that exited with 0 without writing.
    EXPECT_EQ(conn.scalar("SELECT n FROM counter WHERE id = 1").toInt(), 2 * kTransactions);
    EXPECT_EQ(conn.scalar("SELECT count(DISTINCT pid) FROM writes").toInt(), 2);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM writes").toInt(), 2 * kTransactions);
}
