#include "StatementCache.h"
#include "TempDatabase.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include <QtGlobal>

using db::DbError;

namespace {

// Collects the warnings Qt prints while it lives (a statement outliving its
// connection shows up as "connection ... is still in use").
class WarningCatcher {
public:
    WarningCatcher() { m_previous = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    static QStringList &warnings()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings() << text;
    }
    QtMessageHandler m_previous;
};

} // namespace

class StatementCacheTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, name TEXT NOT NULL)");
    }

    // The statements the session holds prepared on the server (none on the
    // embedded engine), besides this count's own, which stays prepared too.
    int preparedOnServer()
    {
        return embedded() ? 0
                          : conn.scalar("SELECT COUNT(*) FROM pg_prepared_statements "
                                        "WHERE statement NOT LIKE '%pg_prepared_statements%'")
                                .toInt();
    }

    // Row 1 "a" in t and one transaction run: what every transaction prepares
    // (the server's shared lock) stays prepared. Gives preparedOnServer() then.
    int preparedAfterOneRow()
    {
        conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, "a"});
        conn.begin();
        conn.commit();
        return preparedOnServer();
    }
};

TEST_F(StatementCacheTest, ARepeatedTextTakesEachCallsValues)
{
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(conn.execute("INSERT INTO t (id, name) VALUES (:id, ?)", {id, QString("n%1").arg(id)}), 1);
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(conn.scalar("SELECT name FROM t WHERE id = ?", {id}).toString(), QString("n%1").arg(id));
    }
    EXPECT_FALSE(conn.scalar("SELECT name FROM t WHERE id = ?", {6}).isValid());
    EXPECT_EQ(conn.execute("UPDATE t SET name = ? WHERE id > ?", {"x", 3}), 2);
    EXPECT_EQ(conn.execute("UPDATE t SET name = ? WHERE id > ?", {"y", 9}), 0);
    EXPECT_THROW(conn.scalar("SELECT name FROM t WHERE id = ?", {1, 2}), DbError);
    EXPECT_THROW(conn.scalar("SELECT name FROM t WHERE id = ? AND name = ?", {1}), DbError);
}

TEST_F(StatementCacheTest, AFailedStatementRunsAgainWithOtherValues)
{
    conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, "a"});
    EXPECT_THROW(conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, "b"}), DbError);
    EXPECT_EQ(conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {2, "b"}), 1);
    EXPECT_EQ(columnValues("SELECT name FROM t ORDER BY id"), (QStringList{"a", "b"}));

    // Inside a transaction the failure is undone with its savepoint and the text still runs.
    conn.begin();
    conn.begin();
    EXPECT_THROW(conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {2, "c"}), DbError);
    conn.rollback();
    EXPECT_EQ(conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {3, "c"}), 1);
    conn.commit();
    EXPECT_EQ(columnValues("SELECT name FROM t ORDER BY id"), (QStringList{"a", "b", "c"}));
}

TEST_F(StatementCacheTest, AReadLeavesNoSnapshotForOtherWriters)
{
    conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, "a"});
    EXPECT_EQ(conn.scalar("SELECT name FROM t WHERE id = ?", {1}).toString(), "a");
    db::Connection other;
    database->open(other);
    other.execute("UPDATE t SET name = ? WHERE id = ?", {"b", 1});
    // The same cached statement sees the other connection's change.
    EXPECT_EQ(conn.scalar("SELECT name FROM t WHERE id = ?", {1}).toString(), "b");
    other.close();
}

TEST_F(StatementCacheTest, ASchemaChangeIsSeenByTextsPreparedBefore)
{
    conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, "a"});
    QSqlQuery before = conn.query("SELECT * FROM t WHERE id = ?", {1});
    before.finish();
    const QString sql = "SELECT count(*) FROM t WHERE id >= ?";
    EXPECT_EQ(conn.scalar(sql, {1}).toInt(), 1);
    conn.execute("ALTER TABLE t ADD COLUMN note TEXT");
    conn.execute("UPDATE t SET note = ? WHERE id = ?", {"n", 1});
    EXPECT_EQ(conn.scalar(sql, {1}).toInt(), 1);
    EXPECT_EQ(conn.scalar("SELECT note FROM t WHERE id = ?", {1}).toString(), "n");
}

TEST_F(StatementCacheTest, StatementsDoNotOutliveTheirConnection)
{
    WarningCatcher catcher;
    WarningCatcher::warnings().clear();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {round + 1, "a"});
        EXPECT_EQ(conn.scalar("SELECT count(*) FROM t WHERE id > ?", {0}).toInt(), round + 1);
        conn.close();
        EXPECT_THROW(conn.scalar("SELECT count(*) FROM t WHERE id > ?", {0}), DbError);
        database->open(conn);
    }
    EXPECT_EQ(WarningCatcher::warnings(), QStringList());
}

TEST_F(StatementCacheTest, KeepsAtMostItsCapacityAndDropsTheLeastRecentlyUsed)
{
    conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, "a"});
    db::StatementCache cache(3);
    const QSqlDatabase db = conn.database();
    QStringList seen;
    auto run = [&](int column) {
        cache.run(db, QString("SELECT name, %1 FROM t WHERE id = ?").arg(column), {1}, [&](QSqlQuery &q) {
            ASSERT_TRUE(q.next());
            seen << q.value(0).toString() + q.value(1).toString();
        }, false);
    };
    for (int column : {1, 2, 3, 1, 4, 5, 1})
        run(column);
    EXPECT_EQ(cache.size(), 3);
    EXPECT_EQ(seen, (QStringList{"a1", "a2", "a3", "a1", "a4", "a5", "a1"}));
    // A read that throws still leaves the statement finished and usable.
    EXPECT_THROW(cache.run(db, "SELECT name FROM t WHERE id = ?", {1}, [](QSqlQuery &) { throw DbError("stop"); }, false),
                 DbError);
    cache.run(db, "SELECT name FROM t WHERE id = ?", {1}, [&](QSqlQuery &q) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "a");
    }, false);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
}

TEST_F(StatementCacheTest, RowsReadInOneGoThroughThePreparedStatements)
{
    for (int id = 1; id <= 3; ++id)
        conn.execute("INSERT INTO t (id, name) VALUES (?, ?)", {id, QString("n%1").arg(id)});
    for (int round = 0; round < 2; ++round) { // the second round runs the prepared statements again
        SCOPED_TRACE(round);
        EXPECT_EQ(conn.firstRow("SELECT id, name FROM t WHERE id >= ? ORDER BY id", {2}), (QVariantList{2, "n2"}));
        EXPECT_TRUE(conn.firstRow("SELECT id, name FROM t WHERE id = ?", {9}).isEmpty());
        QStringList names;
        conn.forEachRow("SELECT name FROM t WHERE id <= ? ORDER BY id DESC", {2},
                        [&](const QSqlQuery &q) { names << q.value(0).toString(); });
        EXPECT_EQ(names, (QStringList{"n2", "n1"}));
    }
    // A change that hands back the changed row: changed when a row is returned, not at all otherwise.
    EXPECT_EQ(conn.firstRow("UPDATE t SET name = ? WHERE id = ? RETURNING name", {"m1", 1}), (QVariantList{"m1"}));
    EXPECT_TRUE(conn.firstRow("UPDATE t SET name = ? WHERE id = ? RETURNING name", {"m9", 9}).isEmpty());
    EXPECT_EQ(conn.scalar("SELECT name FROM t WHERE id = 1").toString(), "m1");
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM t WHERE name = 'm9'").toInt(), 0);
}

// A server cannot free a statement inside a failed transaction: the statement
// that failed is freed once the transaction (or its savepoint) is rolled back,
// not left on the server for the rest of the session.
TEST_F(StatementCacheTest, AStatementFailingInATransactionIsFreedOnceRolledBack)
{
    WarningCatcher catcher;
    WarningCatcher::warnings().clear();
    const QString insert = "INSERT INTO t (id, name) VALUES (?, ?)";
    const int prepared = preparedAfterOneRow();
    for (const int levels : {1, 2}) {
        SCOPED_TRACE(levels);
        for (int i = 0; i < levels; ++i)
            conn.begin();
        EXPECT_THROW(conn.execute(insert, {1, "b"}), DbError);
        conn.rollback();
        if (levels == 2) {
            EXPECT_EQ(conn.execute(insert, {2, "b"}), 1);
            conn.commit();
        }
        EXPECT_EQ(conn.execute(insert, {10 + levels, "c"}), 1);
        EXPECT_EQ(preparedOnServer(), prepared);
    }
    EXPECT_EQ(columnValues("SELECT id FROM t ORDER BY id"), (QStringList{"1", "2", "11", "12"}));
    EXPECT_EQ(WarningCatcher::warnings(), QStringList());
}

// What the cache lets go (a failed statement, the least recently used) is
// freed at once outside a transaction, and inside a failed one once it is
// rolled back.
TEST_F(StatementCacheTest, StatementsLetGoAreFreedOutsideATransactionOrOnceItIsRolledBack)
{
    WarningCatcher catcher;
    WarningCatcher::warnings().clear();
    const int before = preparedAfterOneRow();
    db::StatementCache cache(2);
    const QSqlDatabase db = conn.database();
    auto run = [&](const QString &sql) { cache.run(db, sql, {1}, [](QSqlQuery &) {}, conn.inTransaction()); };
    const QString readName = "SELECT name FROM t WHERE id = ?";
    const QString readId = "SELECT id FROM t WHERE id = ?";
    const QString duplicate = "INSERT INTO t (id, name) VALUES (?, 'x')";
    const QString otherDuplicate = "INSERT INTO t (name, id) VALUES ('y', ?)";

    run(readName);
    run(readId);
    EXPECT_THROW(run(duplicate), DbError); // drops readName
    EXPECT_EQ(preparedOnServer(), embedded() ? 0 : before + 1);

    conn.begin();
    run(readName);                              // drops readId
    EXPECT_THROW(run(duplicate), DbError);      // the transaction fails on the server
    EXPECT_THROW(run(otherDuplicate), DbError); // drops readName
    conn.rollback();
    cache.freeRetired();
    EXPECT_EQ(preparedOnServer(), before);
    EXPECT_EQ(columnValues("SELECT name FROM t"), QStringList{"a"});
    EXPECT_EQ(WarningCatcher::warnings(), QStringList());
}

// The same for a statement run on its own (Connection::query, the data sets):
// one that fails inside a transaction is freed once it is rolled back.
TEST_F(StatementCacheTest, AQueryFailingInATransactionIsFreedOnceRolledBack)
{
    WarningCatcher catcher;
    WarningCatcher::warnings().clear();
    const int prepared = preparedAfterOneRow();
    for (const int levels : {1, 2}) {
        SCOPED_TRACE(levels);
        for (int i = 0; i < levels; ++i)
            conn.begin();
        EXPECT_THROW(conn.query("INSERT INTO t (id, name) VALUES (?, ?)", {1, "b"}), DbError);
        conn.rollback();
        // A data set's row written back (on a server an INSERT that hands back the row).
        conn.begin();
        db::Dataset table(&conn);
        table.setTableName("t");
        table.open();
        table.append();
        table.setFieldValue("id", 1);
        table.setFieldValue("name", "b");
        EXPECT_THROW(table.post(), DbError);
        table.cancel();
        conn.rollback();
        if (levels == 2)
            conn.commit();
        EXPECT_EQ(preparedOnServer(), prepared);
    }
    // Outside a transaction it is freed at once.
    EXPECT_THROW(conn.query("INSERT INTO t (id, name) VALUES (?, ?)", {1, "c"}), DbError);
    EXPECT_EQ(preparedOnServer(), prepared);
    EXPECT_EQ(columnValues("SELECT name FROM t"), QStringList{"a"});
    EXPECT_EQ(WarningCatcher::warnings(), QStringList());
}
