#include "TempDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using db::Connection;
using db::DbError;

TEST(ConnectionString, ParsesKeysCaseInsensitivelyAndTrimsValues)
{
    const auto map = Connection::parseConnectionString(
        QStringLiteral(" provider = SQLOLEDB.1 ;PASSWORD=a;b=c ;Persist Security Info=True;"
                       "data source=\"C:\\x;y\";Initial Catalog='It''s';junk;Packet Size=4096"));
    EXPECT_EQ(map.value("Provider"), "SQLOLEDB.1");
    EXPECT_EQ(map.value("Password"), "a");
    EXPECT_EQ(map.value("b"), "c");
    EXPECT_EQ(map.value("Data Source"), "C:\\x;y");
    EXPECT_EQ(map.value("Initial Catalog"), "It's");
    EXPECT_EQ(map.value("Packet Size"), "4096");
    EXPECT_FALSE(map.contains("junk"));

    Connection conn;
    conn.setConnectionString(QStringLiteral("User ID=sa;DATA SOURCE=(Local);user id=clerk"));
    EXPECT_EQ(conn.value("data source"), "(Local)");
    EXPECT_EQ(conn.value("User ID"), "clerk");
    EXPECT_EQ(conn.value("Missing"), "");
}

TEST(ConnectionEngine, LocalServerCreatesTheDataFolderAndCatalogFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case { QString text; QString file; };
    const Case cases[] = {
        {"Provider=SQLOLEDB.1;Password=x;User ID=y;Initial Catalog=Patronvault;Data Source=(local)",
         "data/Patronvault.sqlite"},
        {"Data Source=(LOCAL)", "data/Patronvault.sqlite"},
        {"Initial Catalog=Other;Data Source=", "data/Other.sqlite"},
        {"Data Source=books.db", "books.db"},
        {"Data Source=" + dir.filePath("abs.sqlite"), "abs.sqlite"},
    };
    for (const Case &c : cases) {
        Connection conn;
        conn.setBaseDir(dir.path());
        conn.setConnectionString(c.text);
        conn.open();
        EXPECT_TRUE(conn.isOpen()) << c.text.toStdString();
        EXPECT_EQ(QFileInfo(conn.databaseFile()).absoluteFilePath(),
                  QFileInfo(dir.filePath(c.file)).absoluteFilePath()) << c.text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(c.file)));
        EXPECT_EQ(conn.scalar("PRAGMA journal_mode").toString(), "wal");
        EXPECT_EQ(conn.scalar("PRAGMA foreign_keys").toInt(), 1);
        EXPECT_GE(conn.scalar("PRAGMA busy_timeout").toInt(), 5000);
        conn.close();
        EXPECT_FALSE(conn.isOpen());
        EXPECT_EQ(conn.databaseFile(), "");
    }
}

TEST(ConnectionEngine, DefaultBaseDirIsTheExecutablesFolder)
{
    Connection conn;
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    EXPECT_EQ(conn.baseDir(), QFileInfo(exe).absolutePath());
}

TEST(ConnectionEngine, ServerNameFailsWithAClearMessage)
{
    Connection conn;
    conn.setConnectionString("Provider=SQLOLEDB.1;Initial Catalog=Patronvault;Data Source=KASSE-SRV\\SQL2005");
    try {
        conn.open();
        FAIL() << "open() accepted a server name";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("KASSE-SRV\\SQL2005"));
        EXPECT_TRUE(e.message().contains("PostgreSQL"));
        EXPECT_TRUE(e.message().contains("not available"));
    }
    EXPECT_FALSE(conn.isOpen());
}

TEST(ConnectionEngine, CatalogNameCannotLeaveTheDataFolder)
{
    QTemporaryDir dir;
    Connection conn;
    conn.setBaseDir(dir.path());
    conn.setConnectionString("Data Source=(local);Initial Catalog=../../escape");
    EXPECT_THROW(conn.open(), DbError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.sqlite")));
}

using ConnectionTest = TempDatabaseTest;

TEST_F(ConnectionTest, ParametersAreBoundAndHostileTextStaysData)
{
    conn.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    EXPECT_EQ(conn.execute("INSERT INTO t (name) VALUES (?)", {hostile}), 1);
    EXPECT_EQ(conn.execute("INSERT INTO t (name) VALUES (?)", {QString()}), 1);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM t").toInt(), 2);
    EXPECT_EQ(conn.scalar("SELECT name FROM t WHERE id = ?", {1}).toString(), hostile);
    EXPECT_EQ(conn.scalar("SELECT name FROM t WHERE id = ?", {2}).toString(), "");
    EXPECT_FALSE(conn.scalar("SELECT name FROM t WHERE id = ?", {3}).isValid());
}

TEST_F(ConnectionTest, ErrorsCarryTheEnginesMessage)
{
    try {
        conn.execute("SELECT * FROM no_such_table");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("no such table: no_such_table")) << e.what();
    }
}

TEST_F(ConnectionTest, NestedTransactionsUseSavepoints)
{
    conn.execute("CREATE TABLE t (v INTEGER)");
    conn.begin();
    conn.execute("INSERT INTO t VALUES (1)");
    conn.begin();
    conn.execute("INSERT INTO t VALUES (2)");
    conn.rollback();
    conn.begin();
    conn.execute("INSERT INTO t VALUES (3)");
    conn.commit();
    EXPECT_TRUE(conn.inTransaction());
    conn.commit();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar("SELECT group_concat(v) FROM t").toString(), "1,3");
    EXPECT_THROW(conn.commit(), DbError);

    EXPECT_THROW(db::inTransaction(conn, [&] {
        conn.execute("INSERT INTO t VALUES (4)");
        throw std::runtime_error("refused");
    }), std::runtime_error);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM t").toInt(), 2);
}

TEST_F(ConnectionTest, PlaceholdersInsideLiteralsAndCommentsAreText)
{
    struct Case { QString sql; QVariantList params; QString expected; };
    const Case cases[] = {
        {"SELECT '?' || ':no' || ? /* ? :c */", {"v"}, "?:nov"},
        {"SELECT 'it''s ?' || ? -- ? :x", {1}, "it's ?1"},
        {"SELECT '12:30' || :名称 || :名称 || ?", {"A", "B"}, "12:30AAB"},
        {"SELECT [?] FROM (SELECT ? AS [?])", {"w"}, "w"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(conn.scalar(c.sql, c.params).toString(), c.expected) << c.sql.toStdString();

    EXPECT_THROW(conn.scalar("SELECT ?, ?", {1}), DbError);
    EXPECT_THROW(conn.scalar("SELECT ?", {1, 2}), DbError);
}
