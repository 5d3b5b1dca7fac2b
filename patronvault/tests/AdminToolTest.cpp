/*
 * Starts the built admin program as a child process, feeds it passwords and checks its exit code,
 * its messages and what it leaves behind. The results are read back over a connection of the
 * test's own, so a claim in the program's output is not taken as proof. The tests work in a
 * temporary folder per test, and the refusal cases also look for files that should not be there.
 * Where a test names the failing exit code, 2 means the command line was turned down and 1 that
 * the work itself was refused or failed. A second fixture repeats the main commands on a
 * PostgreSQL server, in a database with a unique name that it drops afterwards.
 */
#include "patronvault/DemoData.h"
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include "patronvault/Schema.h"
#include "db/Connection.h"
#include "db/testing/ForeignFiles.h"
#include "db/testing/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace patronvault;

namespace {

// The -1 is no exit code the tests expect, so a result that was never filled in cannot pass for
// success.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// Runs the admin program as an administrator would, feeding standard input.
class AdminTool : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths in a
    // folder that does not exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Blocks until the program has ended, so a test may open the database file right afterwards.
    // The checks inside are EXPECT because gtest's ASSERT macros can only be used in functions
    // returning void; a failure here is recorded and the test goes on with whatever was collected.
    ToolRun run(const QStringList &args, const QByteArray &input = {},
                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        // Adjacent string literals are joined at compile time, so the build has to define
        // TILLORA_BIN_DIR as a quoted string.
        p.setProgram(QStringLiteral(TILLORA_BIN_DIR "/patronvault"));
        p.setArguments(args);
        p.start();
        EXPECT_TRUE(p.waitForStarted());
        p.write(input);
        // Closing takes effect after the buffered input is written and gives the program its end
        // of file. Without it a program still waiting for a line would hang until the timeout.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        // After a crash the exit code has no meaning, so a normal exit is checked separately.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Gives the column as it is stored, which tests hand to verifyPassword() or compare with an
    // earlier reading; it is not compared with the plain password.
    QString storedPassword(const QString &file, const QString &code)
    {
        db::Connection conn;
        conn.setConnectionString("Data Source=" + file);
        conn.open();
        return conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = ?", {code}).toString();
    }

    // The table name is joined into the SQL because a bound parameter cannot name a table; pass
    // only fixed names.
    int count(const QString &file, const QString &table)
    {
        db::Connection conn;
        conn.setConnectionString("Data Source=" + file);
        conn.open();
        return conn.scalar("SELECT COUNT(*) FROM " + table).toInt();
    }

    // Files in the test folder other than the databases named.
    QStringList strayFiles(const QStringList &expected) const
    {
        // Hidden files count too, so a temporary file with a leading dot would be noticed.
        // Subfolders are not looked into.
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &e : expected)
            names.removeAll(e);
        return names;
    }

    // Deleted with its contents when the fixture object goes, and gtest makes a new fixture for
    // each test, so equal file names in two tests never meet.
    QTemporaryDir dir;
};

TEST_F(AdminTool, CreateMakesAnEmptyDatabaseWithTheSystemOperator)
{
    const QString db = path("venue.sqlite");
    // The newline ends the password and is not part of it: the check below verifies "s3cret"
    // without it.
    const ToolRun r = run({"create", db}, "s3cret\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(verifyPassword("s3cret", storedPassword(db, kSystemOperatorCode)));
    EXPECT_EQ(count(db, "T_收银员"), 1);
    EXPECT_EQ(count(db, "T_菜品库"), 0);
    // The table holds one row per applied version, so a new database must show the whole chain:
    // with a latest version of 5 it would hold 5 rows.
    EXPECT_EQ(count(db, "schema_version"), latestSchemaVersion());
    EXPECT_TRUE(strayFiles({"venue.sqlite"}).isEmpty()) << strayFiles({"venue.sqlite"}).join(' ').toStdString();
}

TEST_F(AdminTool, DemoReadsBothPasswordsFromStandardInput)
{
    // Nothing creates the folder "sub" beforehand, so success also shows that the command makes a
    // missing parent folder.
    const QString db = path("sub/demo.sqlite");
    // The first line ends in CR LF, the second in LF alone. Both must give the bare password, so a
    // CR before the newline has to be dropped.
    const ToolRun r = run({"demo", db}, "8888\r\n1234\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(verifyPassword("8888", storedPassword(db, kSystemOperatorCode)));
    EXPECT_TRUE(verifyPassword("1234", storedPassword(db, "000001")));
    EXPECT_GT(count(db, "T_菜品库"), 0);
    EXPECT_GT(count(db, "T_会员卡信息"), 0);
}

TEST_F(AdminTool, PasswordsComeFromAFileWhenOneIsNamed)
{
    QFile f(path("passwords.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two lines, the second one empty. An empty line is a password of its own and differs from a
    // missing line; the space inside the first is kept.
    f.write("sys pw\n\n");
    f.close();
    const QString db = path("demo.sqlite");
    // Standard input holds two usable lines as well, so the checks below fail if the program reads
    // them instead of the named file.
    const ToolRun r = run({"demo", db, "--password-file", f.fileName()}, "ignored\nignored\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(verifyPassword("sys pw", storedPassword(db, kSystemOperatorCode)));
    EXPECT_TRUE(verifyPassword("", storedPassword(db, "000001")));
}

TEST_F(AdminTool, MissingPasswordsCreateNothing)
{
    struct Case {
        QStringList args;
        QByteArray input;
    };
    // No line at all, one line where demo needs two, and a password file that does not exist. The
    // last case offers good lines on standard input, which must not be used as a fallback.
    const Case cases[] = {
        {{"create", path("a.sqlite")}, ""},
        {{"demo", path("a.sqlite")}, "only-one\n"},
        {{"demo", path("a.sqlite"), "--password-file", path("no-such-file")}, "x\ny\n"},
    };
    for (const Case &c : cases) {
        const ToolRun r = run(c.args, c.input);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        // Checked after each case, so the three can share the name a.sqlite: a file left by one
        // would be caught before the next runs.
        EXPECT_TRUE(strayFiles({}).isEmpty()) << strayFiles({}).join(' ').toStdString();
    }
}

TEST_F(AdminTool, PasswordsThatAreNotUtf8AreRefused)
{
    QFile f(path("passwords.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 0xC3 opens a two-byte sequence, but "(" is no continuation byte. The first line is good, so
    // the case shows that the second is checked too.
    f.write("good\n\xC3(bad\n");
    f.close();
    struct Case {
        const char *what;
        QStringList args;
        QByteArray input;
    };
    // 0xE9 is a whole letter in Latin-1 but opens a three-byte sequence in UTF-8, and the newline
    // follows at once. 0xE4 0xB8 are two bytes of a three-byte character whose last is missing.
    const Case cases[] = {
        {"Latin-1 on standard input", {"create", path("a.sqlite")}, "caf\xE9\n"},
        {"cut character on standard input", {"create", path("a.sqlite")}, "pw\xE4\xB8\n"},
        {"second line of a file", {"demo", path("a.sqlite"), "--password-file", f.fileName()}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = run(c.args, c.input);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("is not valid UTF-8 text")) << r.err.toStdString();
        EXPECT_TRUE(strayFiles({"passwords.txt"}).isEmpty()) << strayFiles({"passwords.txt"}).join(' ').toStdString();
    }

    const QString db = path("venue.sqlite");
    ASSERT_EQ(run({"create", db}, "8888\n").exitCode, 0);
    // The bytes 0xFF and 0xFE occur nowhere in UTF-8. The old password must still verify
    // afterwards, so the refusal has to come before the update.
    EXPECT_EQ(run({"set-password", db, "000000"}, "\xFF\xFE\n").exitCode, 1);
    EXPECT_TRUE(verifyPassword("8888", storedPassword(db, kSystemOperatorCode)));
    // Chinese text in UTF-8 is a password like any other.
    ASSERT_EQ(run({"set-password", db, "000000"}, "密码\n").exitCode, 0);
    EXPECT_TRUE(verifyPassword("密码", storedPassword(db, kSystemOperatorCode)));
}

TEST_F(AdminTool, CreateAndDemoNeverOverwriteAFile)
{
    const QString db = path("venue.sqlite");
    ASSERT_EQ(run({"create", db}, "first\n").exitCode, 0);
    // The stored text itself is kept and compared later, which is stricter than checking that
    // "first" still verifies.
    const QString before = storedPassword(db, kSystemOperatorCode);
    for (const char *command : {"create", "demo"}) {
        const ToolRun r = run({command, db}, "second\nthird\n");
        EXPECT_NE(r.exitCode, 0) << command;
        EXPECT_TRUE(r.err.contains("already exists")) << r.err.toStdString();
    }
    EXPECT_EQ(storedPassword(db, kSystemOperatorCode), before);

    // The rule covers files that are no database as well: the contents must survive a create on
    // the same path.
    QFile other(path("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("keep me");
    other.close();
    EXPECT_NE(run({"create", other.fileName()}, "x\n").exitCode, 0);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "keep me");
}

TEST_F(AdminTool, SetPasswordReadsTheNewPasswordFromStandardInput)
{
    const QString db = path("venue.sqlite");
    ASSERT_EQ(run({"demo", db}, "8888\n1234\n").exitCode, 0);
    const ToolRun r = run({"set-password", db, "000001"}, "new pw\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(verifyPassword("new pw", storedPassword(db, "000001")));
    // Only the named operator's row may change; the system operator keeps the password given to
    // demo.
    EXPECT_TRUE(verifyPassword("8888", storedPassword(db, kSystemOperatorCode)));
}

TEST_F(AdminTool, PasswordsAreNeverAcceptedOnTheCommandLine)
{
    const QString db = path("venue.sqlite");
    ASSERT_EQ(run({"create", db}, "8888\n").exitCode, 0);
    const QString before = storedPassword(db, kSystemOperatorCode);
    // The password as an extra argument, as a long option and as a short one, then as an extra
    // argument to create, where no database may appear.
    const QStringList attempts[] = {
        {"set-password", db, "000000", "newpass"},
        {"set-password", db, "000000", "--password=newpass"},
        {"set-password", db, "000000", "-p", "newpass"},
        {"create", path("b.sqlite"), "newpass"},
    };
    for (const QStringList &args : attempts) {
        // Empty input on its own would make set-password end with 1, as a later test shows, so the
        // 2 expected here comes from the arguments.
        const ToolRun r = run(args, "");
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << r.err.toStdString();
    }
    EXPECT_EQ(storedPassword(db, kSystemOperatorCode), before);
    EXPECT_FALSE(QFile::exists(path("b.sqlite")));
}

TEST_F(AdminTool, SetPasswordFailsClearlyForUnknownOperatorsAndFiles)
{
    const QString db = path("venue.sqlite");
    ASSERT_EQ(run({"create", db}, "8888\n").exitCode, 0);
    ToolRun r = run({"set-password", db, "123456"}, "x\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("123456")) << r.err.toStdString();

    // Opening a missing SQLite file normally creates it, hence the check that the failed command
    // left none.
    r = run({"set-password", path("missing.sqlite"), "000000"}, "x\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("missing.sqlite")));

    // Input without a single line is no password, unlike an empty line, and the old one stays
    // valid.
    r = run({"set-password", db, "000000"}, "");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(verifyPassword("8888", storedPassword(db, kSystemOperatorCode)));
}

TEST_F(AdminTool, UsageErrors)
{
    // Among these are no command, an unknown one, missing arguments, an unknown option, --server
    // without a value or with an empty one, --catalog without --server, a file name next to
    // --server, and a password file for upgrade.
    const QStringList cases[] = {{}, {"drop", "x"}, {"create"}, {"set-password", "x"}, {"demo", "x", "--bogus"},
                                 {"create", "--server"}, {"create", "--server", ""}, {"create", "x", "--catalog", "C"},
                                 {"create", "--server", "h", "x"}, {"set-password", "--server", "h"},
                                 {"upgrade", "x", "--password-file", "f"}, {"upgrade"}};
    for (const QStringList &args : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << args.join(' ').toStdString();
    }
    // Help that was asked for is no error: it goes to standard output and ends with 0.
    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("set-password"));
}

// Passwords are read within bounds and never hold a NUL byte.
TEST_F(AdminTool, OversizedAndNulPasswordInputIsRefused)
{
    const QString db = path("venue.sqlite");
    const QString nulFile = path("nul.txt");
    {
        // The inner block closes the file, which writes out its buffer before the program reads
        // it.
        QFile f(nulFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because a QByteArray built from a plain C string stops at the first
        // NUL and would hold just "88". Five bytes are 8, 8, NUL, 8, 8; the newline is left off.
        f.write(QByteArray("88\0" "88\n", 5));
    }
    // /dev/zero never ends, so reading it must stop at the limit instead of waiting for the end of
    // file. The 100000 bytes hold no newline and so run past the 4096 allowed for one line.
    const struct {
        const char *name;
        QStringList args;
        QByteArray input;
        QString says;
    } cases[] = {
        {"endless password file", {"create", db, "--password-file", "/dev/zero"}, {},
         "patronvault: the password file /dev/zero holds more than 65536 bytes"},
        {"endless line on standard input", {"create", db}, QByteArray(100000, 'x'),
         "patronvault: a line of standard input is longer than 4096 bytes"},
        {"NUL byte on standard input", {"create", db}, QByteArray("88\0" "88\n", 5),
         "patronvault: the password of the system operator 000000 holds a NUL byte"},
        {"NUL byte in the password file", {"create", db, "--password-file", nulFile}, {},
         "patronvault: the password of the system operator 000000 holds a NUL byte"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = run(c.args, c.input);
        EXPECT_EQ(r.exitCode, 1);
        // The whole of standard error is compared, so the message must be the only one.
        EXPECT_EQ(r.err.trimmed(), c.says);
        EXPECT_FALSE(QFile::exists(db));
    }
}

TEST_F(AdminTool, AnEmptyDatabaseNameIsRefused)
{
    // The name " " is refused like an empty one. Passwords are supplied below, so a lack of input
    // cannot be the reason for the failure.
    for (const QStringList &args : {QStringList{"create", ""}, QStringList{"demo", " "}, QStringList{"upgrade", ""},
                                    QStringList{"set-password", "", "000000"}}) {
        // Joined with a bar so that an empty argument stays visible in the trace.
        SCOPED_TRACE(args.join('|').toStdString());
        const ToolRun r = run(args, "8888\n1234\n");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.startsWith("patronvault: DATABASE must name a file")) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}

// Nothing is written to a file that fails the integrity check, nor is an
// empty file made into a database where an existing one is named.
TEST_F(AdminTool, UpgradeAndSetPasswordRefuseDamagedAndEmptyFilesUnchanged)
{
    const QString damaged = path("damaged.sqlite");
    ASSERT_EQ(run({"demo", damaged}, "8888\n1234\n").exitCode, 0);
    db::testing::damageDatabaseFile(damaged);
    const QString empty = path("empty.sqlite");
    // Leaves a file of zero bytes; the temporary QFile closes it at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const struct {
        QString file;
        // Compared as the start of the message, since the text on damage goes on with details in
        // the brackets.
        QString says;
    } cases[] = {{damaged, "patronvault: The database " + damaged + " is damaged ("},
                 {empty, "patronvault: The database file " + empty + " is empty; it was left unchanged."}};
    for (const auto &c : cases) {
        // Taken once per file and compared after both commands, so a change made by upgrade would
        // still show after set-password.
        const QByteArray before = db::testing::fileDigest(c.file);
        for (const QStringList &args : {QStringList{"upgrade", c.file}, QStringList{"set-password", c.file, "000000"}}) {
            SCOPED_TRACE((args.join(' ')).toStdString());
            const ToolRun r = run(args, "9999\n");
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.startsWith(c.says)) << r.err.toStdString();
            EXPECT_EQ(db::testing::fileDigest(c.file), before);
        }
    }
    // A refused command must not leave journal or temporary files beside the databases either.
    EXPECT_EQ(strayFiles({"damaged.sqlite", "empty.sqlite"}), QStringList());
}

TEST_F(AdminTool, UpgradeBringsAnOlderFileToTheLatestSchema)
{
    const QString db = path("old.sqlite");
    {
        db::Connection conn;
        conn.setConnectionString("Data Source=" + db);
        conn.open();
        // Stops one version short of the latest, so that upgrade has exactly one step to do. The
        // block around it ends the connection before the program opens the file.
        migrate(conn, latestSchemaVersion() - 1);
    }
    const ToolRun r = run({"upgrade", db});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString("schema version %1").arg(latestSchemaVersion()))) << r.out.toStdString();
    EXPECT_EQ(count(db, "schema_version"), latestSchemaVersion());
    // Upgrade needs an existing file; it does not start a new database.
    EXPECT_EQ(run({"upgrade", path("missing.sqlite")}).exitCode, 1);
}

TEST_F(AdminTool, CommandsRefuseFilesOfOtherProgramsAndLeaveThemUnchanged)
{
    for (const db::testing::ForeignFile kind : db::testing::kForeignFiles) {
        SCOPED_TRACE(db::testing::describe(kind));
        const QString file = path("other.db");
        // The same path serves for each kind in turn, so the digest has to be taken again after
        // this write.
        db::testing::writeForeignFile(file, kind);
        const QByteArray before = db::testing::fileDigest(file);
        for (const QStringList &args : {QStringList{"upgrade", file}, QStringList{"set-password", file, "000000"}}) {
            SCOPED_TRACE(args.first().toStdString());
            const ToolRun r = run(args, "8888\n");
            // The two commands must agree, but the message tells a file that is no SQLite database
            // from a database of some other program.
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(file + (kind == db::testing::ForeignFile::NotSqlite
                                                   ? " is not a SQLite database; it was left unchanged."
                                                   : " is not a Patronvault database; it was left unchanged.")))
                << r.err.toStdString();
            EXPECT_EQ(db::testing::fileDigest(file), before);
        }
        EXPECT_EQ(strayFiles({"other.db"}), QStringList());
    }
}

// The same commands on a database of the PostgreSQL test server, the login
// taken from the environment.
class AdminToolOnServer : public AdminTool {
protected:
    // Skips unless the server variant is selected. The order matters for TearDown: the catalog
    // name is set only after the checks that can end the set-up early.
    void SetUp() override
    {
        if (!db::testing::serverSelected())
            GTEST_SKIP() << "runs in the PostgreSQL variant (.postgres) only";
        TILLORA_REQUIRE_TEST_ENGINE();
        AdminTool::SetUp();
        // A failed ASSERT or a skip in the base SetUp returns from that function only, so it has
        // to be asked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        login = db::testing::testServerLogin();
        // The prefix has 13 characters and the Id128 form 32 hex digits without dashes, 45 in all.
        // The name stays below the server's limit of 63 bytes, and runs side by side do not
        // collide.
        catalog = "tillora_tool_" + QUuid::createUuid().toString(QUuid::Id128);
        // PGUSER and PGPASSWORD are the variables PostgreSQL's client library reads, which keeps
        // the login off the command line.
        env.insert("PGUSER", login.userId);
        env.insert("PGPASSWORD", login.password);
    }

    void TearDown() override
    {
        // gtest calls TearDown after a skip as well; the name is then still empty and there is
        // nothing to drop.
        if (!catalog.isEmpty())
            db::testing::dropServerDatabase(catalog);
    }

    // Returns a new list, so a test can append further arguments with <<, such as the operator
    // code for set-password.
    QStringList on(const QString &command) const { return {command, "--server", login.serverName, "--catalog", catalog}; }

    // Connects the test itself to the catalog with the right login. It throws when the database
    // does not exist, which the wrong login test relies on.
    db::Connection &open()
    {
        conn.setConnectionString(QString("Data Source=\"%1\";Initial Catalog=%2;User ID=%3;Password=\"%4\"")
                                     .arg(login.serverName, catalog, login.userId, login.password));
        conn.open();
        return conn;
    }

    db::testing::ServerLogin login;
    QString catalog;
    // Begins as a copy of the test's own environment, so the program keeps the search paths and
    // settings it needs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    db::Connection conn;
};

TEST_F(AdminToolOnServer, CreateMakesTheMissingDatabaseAndNeverOverwritesIt)
{
    ToolRun r = run(on("demo"), "8888\n1234\n", env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(catalog)) << r.out.toStdString();
    open();
    EXPECT_EQ(schemaVersion(conn), latestSchemaVersion());
    EXPECT_TRUE(verifyPassword("8888", conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = ?", {kSystemOperatorCode}).toString()));
    EXPECT_TRUE(verifyPassword("1234", conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = ?", {kDemoCashierCode}).toString()));
    const int cards = conn.scalar("SELECT COUNT(*) FROM T_会员卡信息").toInt();
    EXPECT_GT(cards, 0);

    // The same catalog again, now holding the demo data. The card count must stay what it was,
    // which an emptied or rebuilt database would not show.
    r = run(on("create"), "9999\n", env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("never overwrite")) << r.err.toStdString();
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM T_会员卡信息").toInt(), cards);

    r = run(on("set-password") << kSystemOperatorCode, "4321\n", env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(verifyPassword("4321", conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = ?", {kSystemOperatorCode}).toString()));

    // Upgrade on a database already at the latest version succeeds, and it needs no input.
    r = run(on("upgrade"), {}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST_F(AdminToolOnServer, ACatalogNameTheServerWouldCutIsRefused)
{
    // The catalog has 45 characters, so 19 are added to reach 64, one more than the server keeps.
    const QString longName = catalog + QString(64 - catalog.size(), u'x'); // 64 bytes
    const ToolRun r = run({"create", "--server", login.serverName, "--catalog", longName}, "8888\n", env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("is longer than the 63 bytes a PostgreSQL server keeps of a name")) << r.err.toStdString();
    // Connects to the maintenance database "postgres", because the catalog in question should not
    // exist.
    db::Connection admin;
    admin.setConnectionString(QString("Data Source=\"%1\";Initial Catalog=postgres;User ID=%2;Password=\"%3\"")
                                  .arg(login.serverName, login.userId, login.password));
    admin.open();
    // Looks for the name cut to 63 bytes: that is the database the server would have made had the
    // long name reached it.
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM pg_database WHERE datname = ?", {longName.left(63)}).toInt(), 0);
}

TEST_F(AdminToolOnServer, AWrongLoginFailsClearlyAndWritesNothing)
{
    QProcessEnvironment wrong = env;
    // Only the password differs, so the server refuses the login itself. The message may quote the
    // server but must not repeat the password.
    wrong.insert("PGPASSWORD", "not-the-password");
    const ToolRun r = run(on("create"), "8888\n", wrong);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("password authentication failed")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("not-the-password")) << r.err.toStdString();
    // Opened with the right login, so the exception shows that the database was never created.
    EXPECT_THROW(open(), db::DbError);
}
