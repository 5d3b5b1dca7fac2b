/*
 * Exercises a Connection against a live PostgreSQL server: its dialect, its failure messages, the
 * creation of a database, and transactions that end in a serialization conflict. The conflict
 * tests share one pattern: conn reads a row, a second session named other commits a change to it,
 * and conn then writes from its outdated read. The later tests put that pattern inside a stored
 * procedure lambda and count its runs, which tells a retried call from one whose error reaches the
 * caller.
 */
#include "TempDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include <QDateTime>
#include <gtest/gtest.h>

using db::Connection;
using db::DbError;

// What only a database server shows: logins, missing databases and
// transactions that the server undoes for a conflict.
class ServerConnectionTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from this function, so the base set-up does not run for the embedded
        // engine.
        if (!db::testing::serverSelected())
            GTEST_SKIP() << "runs in the PostgreSQL variant (.postgres) only";
        TempDatabaseTest::SetUp();
    }

    // The test database's connection string with one setting replaced.
    QString with(const QString &key, const QString &value) const
    {
        // The parsed settings are written back as key="value"; pairs. Quotes inside a value are
        // doubled, so a"b becomes "a""b".
        QString text;
        auto settings = Connection::parseConnectionString(database->connectionString());
        settings[key] = value;
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            text += it.key() + "=\"" + QString(it.value()).replace("\"", "\"\"") + "\";";
        return text;
    }
};

TEST_F(ServerConnectionTest, OpensWithTheServersDialect)
{
    EXPECT_EQ(conn.dialect().name(), "postgres");
    EXPECT_EQ(conn.databaseFile(), "");
    // A statement on its own runs at read committed; begin() raises the level to serializable. The
    // conflicts in the tests below depend on that.
    EXPECT_EQ(conn.scalar("SELECT current_setting('transaction_isolation')").toString(), "read committed");
    conn.begin();
    EXPECT_EQ(conn.scalar("SELECT current_setting('transaction_isolation')").toString(), "serializable");
    conn.rollback();
    // fromString gives an invalid date when the text differs from the pattern, so fractions of a
    // second or a time zone would fail here.
    const QString now = conn.scalar("SELECT " + conn.dialect().currentDateTime()).toString();
    EXPECT_TRUE(QDateTime::fromString(now, "yyyy-MM-dd HH:mm:ss").isValid()) << now.toStdString();
}

TEST_F(ServerConnectionTest, WrongLoginAndMissingDatabaseFailClearly)
{
    struct Case {
        const char *key;
        QString value;
        const char *message;
    };
    // Each case spoils one setting and keeps the others valid, so the failure can come only from
    // that setting. The last column is text the error must carry.
    const Case cases[] = {
        {"Password", "not-the-password", "password authentication failed"},
        {"User ID", "nobody_here", "nobody_here"},
        {"Initial Catalog", "no_such_database", "no_such_database"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        Connection other;
        other.setConnectionString(with(c.key, c.value));
        try {
            other.open();
            FAIL() << "open() succeeded";
        } catch (const DbError &e) {
            // The error joins the program's own wording with the server's reason, but must not
            // repeat the password that was tried.
            EXPECT_TRUE(e.message().contains("无法连接")) << e.what();
            EXPECT_TRUE(e.message().contains(c.message)) << e.what();
            EXPECT_FALSE(e.message().contains("not-the-password")) << e.what();
        }
        EXPECT_FALSE(other.isOpen());
    }
}

TEST_F(ServerConnectionTest, CreateDatabaseMakesAMissingOneOnce)
{
    // The time in milliseconds gives each run a new name, so the first open() meets a database
    // that does not exist.
    const QString name = "tillora_create_" + QString::number(QDateTime::currentMSecsSinceEpoch());
    Connection created;
    created.setConnectionString(with("Initial Catalog", name));
    EXPECT_THROW(created.open(), DbError);
    EXPECT_TRUE(created.createDatabase());
    EXPECT_FALSE(created.createDatabase());
    created.open();
    EXPECT_EQ(created.scalar("SELECT current_database()").toString(), name);
    // PostgreSQL refuses to drop a database that still has sessions, so this one closes first and
    // conn, connected elsewhere, drops it.
    created.close();
    conn.execute("DROP DATABASE \"" + name + "\"");
}

TEST_F(ServerConnectionTest, SerializationFailureIsRetryable)
{
    conn.execute("CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
    conn.execute("INSERT INTO counter VALUES (1, 0)");
    Connection other;
    database->open(other);

    conn.begin();
    // This first read fixes the transaction's snapshot at n = 0. The other session's update
    // commits at once, so the row is newer than the snapshot when conn writes it.
    const int n = conn.scalar("SELECT n FROM counter WHERE id = 1").toInt();
    other.execute("UPDATE counter SET n = n + 10 WHERE id = 1");
    try {
        conn.execute("UPDATE counter SET n = ? WHERE id = 1", {n + 1});
        conn.commit();
        FAIL() << "the lost update was written";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRetryable()) << e.what();
    }
    // A failed statement leaves the transaction open and unusable until it is rolled back. The
    // read after it then finds 10, the other session's 0 + 10, and not the 1 conn tried to write.
    conn.rollback();
    EXPECT_EQ(conn.scalar("SELECT n FROM counter WHERE id = 1").toInt(), 10);
}

// A COMMIT the server refuses has ended the transaction there: no ROLLBACK
// follows (the server would only warn that no transaction is in progress),
// and the session goes on with the next transaction.
TEST_F(ServerConnectionTest, ACommitTheServerRefusedIsNotFollowedByARollback)
{
    conn.execute("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    conn.execute("CREATE SEQUENCE commits");
    // A rollback does not take back nextval, so the first commit draws 1 and is refused while the
    // second draws 2 and passes. A counter kept in a table would be undone with the transaction
    // and refuse every commit. 40001 is the SQLSTATE of a serialization failure.
    conn.execute("CREATE FUNCTION undo_first_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF nextval('commits') = 1 THEN "
                 "RAISE EXCEPTION 'could not serialize access' USING ERRCODE = '40001'; END IF; "
                 "RETURN NULL; END $$");
    // Being deferred, the trigger fires at COMMIT, so the INSERT succeeds and the commit itself
    // fails.
    conn.execute("CREATE CONSTRAINT TRIGGER undo_first_commit AFTER INSERT ON t "
                 "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION undo_first_commit()");
    const int session = conn.scalar("SELECT pg_backend_pid()").toInt();
    Connection other;
    database->open(other);
    // The server shows the last statement of an idle session. Asking through other keeps the
    // question itself from replacing it.
    auto lastStatement = [&] {
        return other.scalar("SELECT query FROM pg_stat_activity WHERE pid = ?", {session}).toString();
    };

    conn.begin();
    conn.execute("INSERT INTO t (id) VALUES (?)", {1});
    try {
        conn.commit();
        FAIL() << "the commit was not refused";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRetryable()) << e.what();
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(lastStatement(), "COMMIT");

    db::inTransaction(conn, [&] { conn.execute("INSERT INTO t (id) VALUES (?)", {2}); });
    EXPECT_EQ(columnValues("SELECT id FROM t"), QStringList{"2"});
    // The same backend process shows that the session carried on and was not replaced by a new
    // connection.
    EXPECT_EQ(conn.scalar("SELECT pg_backend_pid()").toInt(), session);
}

TEST_F(ServerConnectionTest, StoredProcRunsACallAgainThatTheServerUndid)
{
    conn.execute("CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
    conn.execute("INSERT INTO counter VALUES (1, 0)");
    Connection other;
    database->open(other);

    // The first run meets another program's change between its read and its write.
    int runs = 0;
    db::ProcedureTable procs;
    procs["usp_Increment"] = {[&](db::ProcCall &call) {
                                  ++runs;
                                  Connection &c = call.connection();
                                  const int n = c.scalar("SELECT n FROM counter WHERE id = 1").toInt();
                                  // Only the first run is disturbed. It read 0 and is undone at
                                  // its write; the second reads 10, writes 11 and commits, so
                                  // @Seen holds 10.
                                  if (runs == 1)
                                      other.execute("UPDATE counter SET n = n + 10 WHERE id = 1");
                                  c.execute("UPDATE counter SET n = ? WHERE id = 1", {n + 1});
                                  call.setOut("@Seen", n);
                                  return 0;
                              },
                              {"@Seen"}};
    conn.setProcedures(&procs);
    db::StoredProc proc(&conn, "usp_Increment");
    proc.execProc();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(proc.param("@Seen").toInt(), 10);
    EXPECT_EQ(conn.scalar("SELECT n FROM counter WHERE id = 1").toInt(), 11);

    // Inside the caller's transaction the caller decides: the error comes out.
    runs = 0;
    // With runs back at 0 the conflict happens again, this time inside a transaction that
    // execProc() did not begin.
    conn.begin();
    EXPECT_THROW(
        {
            try {
                proc.execProc();
            } catch (const DbError &e) {
                EXPECT_TRUE(e.isRetryable()) << e.what();
                // Thrown on so that EXPECT_THROW still sees the error after its kind is checked.
                throw;
            }
        },
        DbError);
    conn.rollback();
    EXPECT_EQ(runs, 1);
}

TEST_F(ServerConnectionTest, TheTestHookSwitchesTheTransactionRuleOff)
{
    conn.execute("CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
    conn.execute("INSERT INTO counter VALUES (1, 0)");
    Connection other;
    database->open(other);
    conn.setUnguardedTransactionsForTesting(true);
    EXPECT_TRUE(conn.unguardedTransactionsForTesting());

    conn.begin();
    EXPECT_EQ(conn.scalar("SELECT current_setting('transaction_isolation')").toString(), "read committed");
    conn.rollback();

    // The lost update goes through, and a call the server undoes is not run again.
    int runs = 0;
    db::ProcedureTable procs;
    procs["usp_Increment"] = {[&](db::ProcCall &call) {
                                  ++runs;
                                  Connection &c = call.connection();
                                  const int n = c.scalar("SELECT n FROM counter WHERE id = 1").toInt();
                                  // Here the other session writes on every run. At read committed,
                                  // conn's later write raises no conflict and simply replaces the
                                  // value.
                                  other.execute("UPDATE counter SET n = n + 10 WHERE id = 1");
                                  c.execute("UPDATE counter SET n = ? WHERE id = 1", {n + 1});
                                  // As no conflict arises by itself, the retryable error is thrown
                                  // by hand, after the write.
                                  if (runs == 1)
                                      throw DbError("undone", DbError::Kind::Retryable);
                                  return 0;
                              },
                              {}};
    conn.setProcedures(&procs);
    db::StoredProc proc(&conn, "usp_Increment");
    // This call reads 0, other commits 10, and the write of 1 is undone with the transaction, so
    // the next call starts from 10.
    EXPECT_THROW(proc.execProc(), DbError);
    EXPECT_EQ(runs, 1);
    proc.execProc();
    // The other session's second +10 is lost: 10 + 10, overwritten by 10 + 1.
    EXPECT_EQ(conn.scalar("SELECT n FROM counter WHERE id = 1").toInt(), 11);
}
