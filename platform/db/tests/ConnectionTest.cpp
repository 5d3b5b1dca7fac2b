/*
 * Tests Connection from connection string to transaction: how the string is parsed, which file or
 * host a server name leads to, and what callers see from statements, parameters and errors. The
 * first tests set up connections or addresses themselves, mostly around a temporary folder. The
 * later ones use the conn of the TempDatabaseTest fixture and look at the dialect's name where the
 * engines differ.
 */
#include "ServerName.h"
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
    // The string holds one rule per part: blanks around keys and values go, a quoted value may
    // contain a semicolon, a doubled quote stands for one ('It''s' gives It's), and a part without
    // an equals sign yields no key.
    const auto map = Connection::parseConnectionString(
        QStringLiteral(" provider = SQLOLEDB.1 ;PASSWORD=a;b=c ;Persist Security Info=True;"
                       "data source=\"C:\\x;y\";Initial Catalog='It''s';junk;Packet Size=4096"));
    // The keys are looked up in another case than they were written in, so the map itself must
    // ignore case.
    EXPECT_EQ(map.value("Provider"), "SQLOLEDB.1");
    EXPECT_EQ(map.value("Password"), "a");
    EXPECT_EQ(map.value("b"), "c");
    EXPECT_EQ(map.value("Data Source"), "C:\\x;y");
    EXPECT_EQ(map.value("Initial Catalog"), "It's");
    EXPECT_EQ(map.value("Packet Size"), "4096");
    EXPECT_FALSE(map.contains("junk"));

    Connection conn;
    // User ID appears twice in different case; the later value, clerk, wins.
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
    // A local or empty server name leads to data/ under the base folder, in a file named after the
    // catalog, with Patronvault when none is given. A file name is taken relative to the base
    // folder, and an absolute path as it is.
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
        // SQLite normally leaves foreign keys off on a new connection, so a 1 here shows that
        // open() turned them on.
        EXPECT_EQ(conn.scalar("PRAGMA foreign_keys").toInt(), 1);
        EXPECT_GE(conn.scalar("PRAGMA busy_timeout").toInt(), 5000);
        EXPECT_EQ(conn.dialect().name(), "sqlite");
        // dec_mul is no built-in of SQLite, so it must be registered on the connection. 25000
        // times 30000 is 750000000, and divided by 10000 that gives 75000, as for 2.5 times 3 with
        // four decimals.
        EXPECT_EQ(conn.scalar("SELECT dec_mul(25000, 30000)").toLongLong(), 75000);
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

TEST(ConnectionEngine, ServerNamesChooseTheEngine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socketDir = dir.path();
    struct Case {
        QString server;
        bool embedded;
        QString fileOrHost;
        int port;
    };
    // A port of -1 means that none was given. An existing folder counts as a socket host, while an
    // absolute path to nothing is a database file still to be created. A bare ::1 is all address,
    // so an IPv6 host needs brackets to carry a port.
    const Case cases[] = {
        {"(local)", true, dir.filePath("data/Cat.sqlite"), -1},
        {"", true, dir.filePath("data/Cat.sqlite"), -1},
        {"books.db", true, dir.filePath("books.db"), -1},
        {"sub/books.SQLITE", true, dir.filePath("sub/books.SQLITE"), -1},
        {dir.filePath("no-such-file"), true, dir.filePath("no-such-file"), -1},
        {"kasse-srv", false, "kasse-srv", -1},
        {"kasse-srv:5433", false, "kasse-srv", 5433},
        {"192.168.1.20", false, "192.168.1.20", -1},
        {"192.168.1.20:6000", false, "192.168.1.20", 6000},
        {"::1", false, "::1", -1},
        {"[fe80::1]:5432", false, "fe80::1", 5432},
        {socketDir, false, socketDir, -1},
        {socketDir + ":5544", false, socketDir, 5544},
        {" kasse-srv ", false, "kasse-srv", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        const db::ServerAddress a = db::parseServerName(c.server, "Cat", dir.path());
        EXPECT_EQ(a.embedded, c.embedded);
        EXPECT_EQ(a.embedded ? a.file : a.host, c.fileOrHost);
        EXPECT_EQ(a.port, c.port);
    }
    // In turn: port 0, a port above 65535, a port that is no number, an unclosed bracket and a
    // missing host.
    for (const char *bad : {"kasse-srv:0", "kasse-srv:70000", "kasse-srv:port", "[fe80::1", ":5432"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(db::parseServerName(QString::fromLatin1(bad), "Cat", dir.path()), DbError);
    }
}

TEST(ConnectionEngine, UnreachableServerFailsWithAClearMessage)
{
    QTemporaryDir dir; // a socket folder where no server listens
    ASSERT_TRUE(dir.isValid());
    // The first name has the server\instance form of SQL Server; the second is an existing folder
    // and is therefore taken as a socket host.
    const QString names[] = {"KASSE-SRV\\SQL2005", dir.path()};
    for (const QString &server : names) {
        SCOPED_TRACE(server.toStdString());
        Connection conn;
        conn.setConnectionString("Provider=SQLOLEDB.1;Initial Catalog=Patronvault;User ID=u;Password=secret-pw;"
                                 "Data Source=" + server);
        try {
            conn.open();
            FAIL() << "open() reached no server and still succeeded";
        } catch (const DbError &e) {
            // The message has to name the server and the catalog, so that a wrong setting can be
            // found, but must keep the password out.
            EXPECT_TRUE(e.message().contains("无法连接")) << e.what();
            EXPECT_TRUE(e.message().contains(server)) << e.what();
            EXPECT_TRUE(e.message().contains("Patronvault")) << e.what();
            EXPECT_FALSE(e.message().contains("secret-pw")) << e.what();
            EXPECT_FALSE(e.isRetryable());
        }
        EXPECT_FALSE(conn.isOpen());
        // The engine is known only on an open connection, so asking for the dialect after a failed
        // open() throws.
        EXPECT_THROW(conn.dialect(), DbError);
    }
}

TEST(ConnectionEngine, CatalogNameCannotLeaveTheDataFolder)
{
    QTemporaryDir dir;
    Connection conn;
    conn.setBaseDir(dir.path());
    conn.setConnectionString("Data Source=(local);Initial Catalog=../../escape");
    // On a local server the catalog name becomes a file name, so one with path parts in it must be
    // refused.
    EXPECT_THROW(conn.open(), DbError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.sqlite")));
}

using ConnectionTest = TempDatabaseTest;


TEST_F(ConnectionTest, ParametersAreBoundAndHostileTextStaysData)
{
    // AUTOINCREMENT is SQLite's syntax, so the statement goes through the dialect before it is
    // run.
    conn.execute(conn.dialect().schemaStatement("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL)"));
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    EXPECT_EQ(conn.execute("INSERT INTO t (name) VALUES (?)", {hostile}), 1);
    // A null QString is stored as empty text; bound as NULL, it would break the NOT NULL column.
    EXPECT_EQ(conn.execute("INSERT INTO t (name) VALUES (?)", {QString()}), 1);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM t").toInt(), 2);
    EXPECT_EQ(conn.scalar("SELECT name FROM t WHERE id = ?", {1}).toString(), hostile);
    EXPECT_EQ(conn.scalar("SELECT name FROM t WHERE id = ?", {2}).toString(), "");
    // No row gives an invalid QVariant, which callers can tell from the empty text of row 2.
    EXPECT_FALSE(conn.scalar("SELECT name FROM t WHERE id = ?", {3}).isValid());
}

TEST_F(ConnectionTest, ColumnNamesInTheirOrder)
{
    conn.execute("CREATE TABLE 收银员 (员工代码 TEXT PRIMARY KEY, 员工姓名 TEXT, 启用 INTEGER)");
    // The view swaps two columns of its table, so the names must come in the view's own order.
    conn.execute("CREATE VIEW 在职 AS SELECT 员工姓名, 员工代码 FROM 收银员");
    EXPECT_EQ(conn.columnNames("收银员"), (QStringList{"员工代码", "员工姓名", "启用"}));
    EXPECT_EQ(conn.columnNames("在职"), (QStringList{"员工姓名", "员工代码"}));
    EXPECT_THROW(conn.columnNames("no_such_table"), DbError);
}

TEST_F(ConnectionTest, ErrorsCarryTheEnginesMessage)
{
    try {
        conn.execute("SELECT * FROM no_such_table");
        FAIL();
    } catch (const DbError &e) {
        const char *expected = conn.dialect().name() == "sqlite" ? "no such table: no_such_table"
                                                                 : "relation \"no_such_table\" does not exist";
        EXPECT_TRUE(e.message().contains(expected)) << e.what();
        // Running the same statement again cannot help here, so the error must not invite a retry.
        EXPECT_FALSE(e.isRetryable());
    }
}

TEST_F(ConnectionTest, NestedTransactionsUseSavepoints)
{
    conn.execute("CREATE TABLE t (v INTEGER)");
    conn.begin();
    conn.execute("INSERT INTO t VALUES (1)");
    // The inner begin() sets a savepoint, so the rollback takes back only the 2. The 3 passes its
    // inner commit but becomes permanent with the outer one, which leaves 1 and 3.
    conn.begin();
    conn.execute("INSERT INTO t VALUES (2)");
    conn.rollback();
    conn.begin();
    conn.execute("INSERT INTO t VALUES (3)");
    conn.commit();
    EXPECT_TRUE(conn.inTransaction());
    conn.commit();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(columnValues("SELECT v FROM t ORDER BY v"), (QStringList{"1", "3"}));
    // Each begin() has been matched by now, so one more commit has nothing to end and throws.
    EXPECT_THROW(conn.commit(), DbError);

    // The helper must roll back and pass the exception on with its type unchanged; the row with 4
    // is gone and the count stays 2.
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
    // Only markers outside literals and comments take a value. A name used twice takes one value
    // for both places: in the last case A fills both :名称 and B the question mark, giving 12:30AAB.
    const Case cases[] = {
        {"SELECT '?' || ':no' || ? /* ? :c */", {"v"}, "?:nov"},
        {"SELECT 'it''s ?' || ? -- ? :x", {1}, "it's ?1"},
        {"SELECT '12:30' || :名称 || :名称 || ?", {"A", "B"}, "12:30AAB"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(conn.scalar(c.sql, c.params).toString(), c.expected) << c.sql.toStdString();

    if (conn.dialect().name() == "sqlite") { // bracketed names are SQLite's
        // Only the bare question mark is a placeholder; the bracketed ones are a column name.
        EXPECT_EQ(conn.scalar("SELECT [?] FROM (SELECT ? AS [?])", {"w"}).toString(), "w");
    }

    // Too few and too many values are both refused, so a miscounted list cannot run with NULLs or
    // lose a value unnoticed.
    EXPECT_THROW(conn.scalar("SELECT ?, ?", {1}), DbError);
    EXPECT_THROW(conn.scalar("SELECT ?", {1, 2}), DbError);
}
