#include "TempDatabase.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include <QThread>
#include <functional>
#include <signal.h>
#include <gtest/gtest.h>

using db::Connection;
using db::DbError;

// The server ends sessions when it restarts or an administrator terminates
// them: the open transaction is gone, the error says so, and the connection
// opens anew for the next unit of work.
class LostServerSession : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        if (!db::testing::serverSelected())
            GTEST_SKIP() << "runs in the PostgreSQL variant (.postgres) only";
        TempDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        database->open(admin);
        conn.execute(conn.dialect().schemaStatement("CREATE TABLE sale (id INTEGER PRIMARY KEY, what TEXT NOT NULL)"));
    }

    // Ends conn's server session as pg_terminate_backend from another session does.
    void terminateSession()
    {
        const QVariant pid = session();
        ASSERT_TRUE(admin.scalar("SELECT pg_terminate_backend(?)", {pid}).toBool());
        waitUntilEnded(pid);
    }

    // Lets the server end conn's session after `timeout` (a setting such as
    // idle_session_timeout) and waits until it has.
    void endSessionBy(const char *timeout)
    {
        const QVariant pid = session();
        conn.execute(QStringLiteral("SET %1 = 200").arg(QLatin1String(timeout)));
        waitUntilEnded(pid);
    }

    void waitUntilEnded(const QVariant &pid)
    {
        // The server takes a moment to end it; the session's process (on this
        // machine) closes its socket as it goes.
        for (int i = 0; i < 500 && admin.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() > 0; ++i)
            QThread::msleep(10);
        ASSERT_EQ(admin.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt(), 0);
        for (int i = 0; i < 500 && ::kill(pid.toInt(), 0) == 0; ++i)
            QThread::msleep(10);
    }

    QVariant session() { return conn.scalar("SELECT pg_backend_pid()"); }

    int sales() { return admin.scalar("SELECT count(*) FROM sale").toInt(); }

    Connection admin;
    const QString lostText = "与数据库服务器的连接已断开，未完成的操作都没有保存，下一步操作时将重新连接。（";
};

TEST_F(LostServerSession, AStatementInATransactionFailsAsLostAndTheNextOneConnectsAgain)
{
    const QVariant firstSession = conn.scalar("SELECT pg_backend_pid()");
    conn.begin();
    conn.execute("INSERT INTO sale (id, what) VALUES (1, 'beer')");
    terminateSession();
    try {
        conn.execute("INSERT INTO sale (id, what) VALUES (2, 'wine')");
        FAIL() << "the statement ran on a terminated session";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
        EXPECT_TRUE(e.message().startsWith(lostText)) << e.what();
    }
    EXPECT_NO_THROW(conn.rollback());
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(sales(), 0);

    EXPECT_EQ(conn.scalar("SELECT count(*) FROM sale").toInt(), 0);
    EXPECT_NE(conn.scalar("SELECT pg_backend_pid()"), firstSession);
    EXPECT_TRUE(conn.isOpen());
}

TEST_F(LostServerSession, AProcedureCutOffInTheMiddleWritesNothingIsNotRunAgainAndTheNextCallWorks)
{
    int runs = 0;
    db::ProcedureTable procs;
    procs["usp_Sell"] = {[&](db::ProcCall &call) {
                             ++runs;
                             Connection &c = call.connection();
                             c.execute("INSERT INTO sale (what) VALUES ('beer')");
                             if (runs == 1)
                                 terminateSession();
                             c.execute("INSERT INTO sale (what) VALUES ('crisps')");
                             return 0;
                         },
                         {}};
    conn.setProcedures(&procs);
    db::StoredProc sell(&conn, "usp_Sell");
    try {
        sell.execProc();
        FAIL() << "the call went on after the server ended its session";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(sales(), 0);

    sell.execProc();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(sales(), 2);
}

TEST_F(LostServerSession, ASessionEndedWhileIdleIsReplacedWhenTheNextTransactionBegins)
{
    int runs = 0;
    db::ProcedureTable procs;
    procs["usp_Sell"] = {[&](db::ProcCall &call) {
                             ++runs;
                             call.connection().execute("INSERT INTO sale (what) VALUES ('beer')");
                             return 0;
                         },
                         {}};
    conn.setProcedures(&procs);
    terminateSession();
    db::StoredProc sell(&conn, "usp_Sell");
    EXPECT_NO_THROW(sell.execProc());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sales(), 1);
}

// However the server ended the session while the program was idle, the next
// operation of every kind connects again and works: the ending is found
// before a statement is sent on the dead session.
TEST_F(LostServerSession, EveryKindOfOperationAfterASessionEndedWhileIdleWorks)
{
    db::ProcedureTable procs;
    procs["usp_Sell"] = {[](db::ProcCall &call) {
                             call.connection().execute("INSERT INTO sale (what) VALUES ('beer')");
                             return 0;
                         },
                         {}};
    conn.setProcedures(&procs);
    db::Dataset dataset(&conn);
    db::StoredProc sell(&conn, "usp_Sell");
    struct Operation {
        const char *name;
        std::function<void()> run;
    };
    const Operation operations[] = {
        {"statement", [&] { conn.execute("INSERT INTO sale (what) VALUES ('wine')"); }},
        {"scalar", [&] { conn.scalar("SELECT count(*) FROM sale"); }},
        {"first row", [&] { conn.firstRow("SELECT count(*) FROM sale WHERE what = ?", {"beer"}); }},
        {"engine cursor", [&] { conn.query("SELECT what FROM sale WHERE what = ?", {"beer"}).finish(); }},
        {"data set on a query",
         [&] {
             dataset.close();
             dataset.setSql("SELECT * FROM sale");
             dataset.open();
         }},
        {"data set on a table",
         [&] {
             dataset.close();
             dataset.setTableName("sale");
             dataset.open();
         }},
        {"data set statement",
         [&] {
             dataset.close();
             dataset.setSql("UPDATE sale SET what = what WHERE id = -1");
             dataset.execSql();
         }},
        {"procedure", [&] { sell.execProc(); }},
        {"transaction", [&] {
             conn.begin();
             conn.execute("INSERT INTO sale (what) VALUES ('crisps')");
             conn.commit();
         }},
    };
    const std::pair<const char *, std::function<void()>> endings[] = {
        {"terminated", [&] { terminateSession(); }},
        {"idle time-out", [&] { endSessionBy("idle_session_timeout"); }},
    };
    for (const auto &[ending, end] : endings) {
        for (const Operation &operation : operations) {
            SCOPED_TRACE(std::string(ending) + ", then " + operation.name);
            const QVariant ended = session();
            end();
            ASSERT_FALSE(HasFatalFailure());
            try {
                operation.run();
            } catch (const DbError &e) {
                ADD_FAILURE() << e.what();
            }
            EXPECT_NE(session(), ended);
        }
    }
}

// The server ends a session that sits in a transaction too long: the call
// under way fails as lost, nothing of it is written, and the next one works.
TEST_F(LostServerSession, ASessionEndedInsideACallLeavesNothingAndTheNextCallWorks)
{
    conn.execute("SET idle_in_transaction_session_timeout = 200");
    const QVariant ended = session();
    conn.begin();
    conn.execute("INSERT INTO sale (what) VALUES ('beer')");
    waitUntilEnded(ended);
    try {
        conn.execute("INSERT INTO sale (what) VALUES ('wine')");
        FAIL() << "the statement ran on an ended session";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
        EXPECT_TRUE(e.message().startsWith(lostText)) << e.what();
    }
    // Whatever else the call tries in the lost transaction fails the same way.
    EXPECT_THROW(conn.scalar("SELECT count(*) FROM sale"), DbError);
    EXPECT_NO_THROW(conn.rollback());
    EXPECT_EQ(sales(), 0);

    EXPECT_EQ(conn.execute("INSERT INTO sale (what) VALUES ('crisps')"), 1);
    EXPECT_EQ(sales(), 1);
    EXPECT_NE(session(), ended);
}
