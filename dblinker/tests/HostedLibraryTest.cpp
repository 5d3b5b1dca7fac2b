// Runs a host program from a folder of its own (its own etc/ and data/) that
// loads libdblinker.so by name and hands it a connection.
#include "db/Connection.h"
#include "db/testing/ForeignFiles.h"
#include "db/testing/TestDatabase.h"
#include "patronvault/Database.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The catalog name decides the embedded file the tests look for: VenueDb becomes
// data/VenueDb.sqlite below the host folder.
const QString kCredentials = QStringLiteral(
    "[Dblinker]\nInitialCatalog=VenueDb\nUserID=linker\nPassword=s3cret\n");

// What one run of the host left behind: its exit code, -1 when it did not finish in time, the
// key=value lines of its stdout, and its stderr.
struct HostRun {
    int exitCode = -1;
    QMap<QString, QString> out;
    QString errors;
};

// Gives each test a temporary folder with a host folder inside. A test writes the settings it
// needs, may install the library elsewhere, and then calls runHost(); the expect functions judge
// what the host printed.
class HostedLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(hostPath(QStringLiteral("etc"))));
        // The host is copied because the library looks for its settings beside the running
        // executable. Run from its build folder, it would not find the files written here.
        ASSERT_TRUE(QFile::copy(QStringLiteral(DBLINKER_TESTHOST), hostPath(QStringLiteral("testhost"))));
    }

    // Without an argument this is the host folder itself.
    QString hostPath(const QString &relative = {}) const
    {
        return QDir(m_dir.filePath(QStringLiteral("host"))).filePath(relative);
    }

    // The library beside the host, or in a folder of its own found through LD_LIBRARY_PATH.
    void installLibrary(const QString &folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(DBLINKER_LIBRARY),
                                QDir(folder).filePath(QStringLiteral("libdblinker.so"))));
        // Remembered for runHost(), which compares it with the host folder to decide whether the
        // loader needs a search path.
        m_libraryDir = folder;
    }

    // Creates missing folders and replaces an existing file. A failed ASSERT returns from this
    // helper and marks the test as failed, but does not stop the calling test.
    static void writeFile(const QString &path, const QString &content)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toUtf8());
    }

    void writeServerSettings(const QString &content)
    {
        writeFile(hostPath(QStringLiteral("etc/DBConnSrv.ini")), content);
    }

    void writeCredentials(const QString &content)
    {
        const QString path = hostPath(QStringLiteral("etc/Credentials.ini"));
        writeFile(path, content);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Runs the host once and collects its output. It may be called several times in a test, with
    // the settings changed in between.
    HostRun runHost(const QStringList &arguments = {})
    {
        // Installs the library beside the host unless the test chose a place. Later runs skip
        // this, as QFile::copy() does not overwrite and a second copy would fail.
        if (m_libraryDir.isEmpty())
            installLibrary(hostPath());
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A path inherited from the developer's shell could make the host load some other
        // libdblinker.so.
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's dlopen searches from its own library, without the
        // host's $ORIGIN run path: name the folder in every case.
        const bool besideHostNeedsPath = true;
#else
        const bool besideHostNeedsPath = false;
#endif
        if (m_libraryDir != hostPath() || besideHostNeedsPath)
            environment.insert(QStringLiteral("LD_LIBRARY_PATH"), m_libraryDir);
        host.setProcessEnvironment(environment);
        // Deliberately not the host folder: settings or data looked up relative to the working
        // directory would not be found.
        host.setWorkingDirectory(m_dir.path());
        host.start(hostPath(QStringLiteral("testhost")), arguments);
        HostRun run;
        // Leaves exitCode at -1, which both expect functions reject; the QProcess destructor then
        // kills the host.
        if (!host.waitForFinished(60000))
            return run;
        run.exitCode = host.exitCode();
        run.errors = QString::fromLocal8Bit(host.readAllStandardError());
        for (const QString &line : QString::fromUtf8(host.readAllStandardOutput()).split(u'\n')) {
            // Splits at the first '=' only, because values such as a connection string contain
            // more of them. Lines without a key are dropped.
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0)
                run.out.insert(line.left(equals), line.mid(equals + 1));
        }
        return run;
    }

    // A connection string for a second embedded database, used to hand the library a connection
    // that is already open.
    QString openOtherDatabaseFirst() const
    {
        return QStringLiteral("Data Source=(local);Initial Catalog=Other");
    }

    QTemporaryDir m_dir;
    QString m_libraryDir;
};

// Expects a call that succeeded on the embedded engine: the library returned true, the connection
// is open on exactly this file, a query works, and the file exists on disk.
void expectConnected(const HostRun &run, const QString &file)
{
    EXPECT_EQ(run.exitCode, 0) << run.out.value(QStringLiteral("load-error")).toStdString();
    EXPECT_EQ(run.out.value(QStringLiteral("result")), QStringLiteral("1"));
    EXPECT_EQ(run.out.value(QStringLiteral("open")), QStringLiteral("1"));
    EXPECT_EQ(run.out.value(QStringLiteral("file")), file);
    EXPECT_EQ(run.out.value(QStringLiteral("query")), QStringLiteral("42"));
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(run.errors, QString()) << "the library shows and logs nothing";
}

// A refused connection is a normal result for the host, so its exit code must still be 0. This
// tells a refusal from a library that did not load or a host that crashed.
void expectRefused(const HostRun &run)
{
    EXPECT_EQ(run.exitCode, 0) << run.out.value(QStringLiteral("load-error")).toStdString();
    EXPECT_EQ(run.out.value(QStringLiteral("result")), QStringLiteral("0"));
    EXPECT_EQ(run.out.value(QStringLiteral("open")), QStringLiteral("0"));
    // QMap gives an empty string for a key that was not printed, so a missing line passes as well
    // as an empty value.
    EXPECT_EQ(run.out.value(QStringLiteral("file")), QString());
    EXPECT_EQ(run.errors, QString()) << "the library shows and logs nothing";
}

} // namespace

// No DBConnSrv.ini is written, so the default server name has to fill in. The connection string is
// compared whole, which also fixes the order of its keys and the constant ones.
TEST_F(HostedLibrary, WithoutServerSettingsConnectsToTheDefaultServer)
{
    writeCredentials(kCredentials);
    const HostRun run = runHost();
    expectConnected(run, hostPath(QStringLiteral("data/VenueDb.sqlite")));
    EXPECT_EQ(run.out.value(QStringLiteral("connectionString")),
              QStringLiteral("Provider=SQLOLEDB.1;Password=s3cret;Persist Security Info=True;"
                             "User ID=linker;Initial Catalog=VenueDb;Data Source=(local);"
                             "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
                             "Use Encryption for Data=False;Tag with column collation when possible=False"));
}

TEST_F(HostedLibrary, ServerSettingsNamingTheEmbeddedDatabase)
{
    // Lies outside the host folder, to show that a file path given as the server name is used as
    // it stands. Only its folder is made here; the run has to create the file.
    const QString elsewhere = m_dir.filePath(QStringLiteral("shared/venue.sqlite"));
    QDir().mkpath(QFileInfo(elsewhere).absolutePath());
    struct Case {
        const char *what;
        QString settings;
        QString dataSource;
        QString file;
    };
    const QString embedded = hostPath(QStringLiteral("data/VenueDb.sqlite"));
    // The first two cases reach the loader as an empty name and get the default. The freely
    // written one tests letter case, blanks, quotes and Windows line ends together: the value
    // keeps its capitals, yet still selects the embedded file.
    const Case cases[] = {
        {"key missing", QStringLiteral("[Other]\nSQLServerName=dbserver01\n"), QStringLiteral("(local)"), embedded},
        {"blank name", QStringLiteral("[SQLServerCfg]\nSQLServerName=\n"), QStringLiteral("(local)"), embedded},
        {"default name", QStringLiteral("[SQLServerCfg]\nSQLServerName=(local)\n"), QStringLiteral("(local)"), embedded},
        {"written freely", QStringLiteral("[sqlservercfg]\r\n sqlservername = \"(LOCAL)\"\r\n"),
         QStringLiteral("(LOCAL)"), embedded},
        {"database file", QStringLiteral("[SQLServerCfg]\nSQLServerName=%1\n").arg(elsewhere), elsewhere,
         elsewhere},
    };
    // The cases share one folder, so after the first of them the embedded file already exists and
    // is opened again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeCredentials(kCredentials);
        writeServerSettings(c.settings);
        const HostRun run = runHost();
        expectConnected(run, c.file);
        EXPECT_EQ(run.out.value(QStringLiteral("value:Data Source")), c.dataSource);
    }
}

TEST_F(HostedLibrary, AnOpenConnectionIsClosedAndOpenedOnTheNewString)
{
    writeCredentials(kCredentials);
    const HostRun run = runHost({QStringLiteral("--open-first"), openOtherDatabaseFirst()});
    // Proves that the connection really was open on another file before the call; without this the
    // test could pass on a connection that had been closed all along.
    EXPECT_EQ(run.out.value(QStringLiteral("before")), hostPath(QStringLiteral("data/Other.sqlite")));
    expectConnected(run, hostPath(QStringLiteral("data/VenueDb.sqlite")));
    EXPECT_EQ(run.out.value(QStringLiteral("value:Initial Catalog")), QStringLiteral("VenueDb"));
}

// Covers failures at both stages: settings that cannot be used, where no connection string is set,
// and strings whose opening fails. Each case runs with a closed and with an open connection, since
// the library must close one it was given open.
TEST_F(HostedLibrary, FailuresLeaveTheConnectionClosedAndReturnFalse)
{
    struct Case {
        const char *what;
        std::optional<QString> serverSettings;
        std::optional<QString> credentials;
        QString appliedDataSource; // empty: no string applied
    };
    const Case cases[] = {
        {"network server", QStringLiteral("[SQLServerCfg]\nSQLServerName=dbserver01\n"), kCredentials,
         QStringLiteral("dbserver01")},
        {"server and instance", QStringLiteral("[SQLServerCfg]\nSQLServerName=SRV01\\SQLEXPRESS\n"),
         kCredentials, QStringLiteral("SRV01\\SQLEXPRESS")},
        {"no credentials file", std::nullopt, std::nullopt, QString()},
        {"no database name", std::nullopt, QStringLiteral("[Dblinker]\nUserID=linker\nPassword=s3cret\n"),
         QString()},
        {"database name outside the data folder", std::nullopt,
         QStringLiteral("[Dblinker]\nInitialCatalog=../escaped\n"), QStringLiteral("(local)")},
    };
    for (const Case &c : cases) {
        for (const bool openFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (openFirst ? ", open before" : ", closed before"));
            // For a case, nullopt means that the file does not exist, so what the previous run
            // left must go first.
            QFile::remove(hostPath(QStringLiteral("etc/DBConnSrv.ini")));
            QFile::remove(hostPath(QStringLiteral("etc/Credentials.ini")));
            if (c.serverSettings)
                writeServerSettings(*c.serverSettings);
            if (c.credentials)
                writeCredentials(*c.credentials);
            const HostRun run = openFirst
                ? runHost({QStringLiteral("--open-first"), openOtherDatabaseFirst()})
                : runHost();
            expectRefused(run);
            // Where no string was applied, the connection keeps whatever string it had before the
            // call, so there is nothing to compare.
            if (!c.appliedDataSource.isEmpty()) {
                EXPECT_EQ(run.out.value(QStringLiteral("value:Data Source")), c.appliedDataSource);
            }
        }
    }
    // From the data folder, "../escaped" would lead to this path. The refusal must come before a
    // file is created there.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("host/escaped.sqlite"))));
}

// The check passed to open() has to refuse a file before anything is written to it. A digest taken
// before and after the run shows that the content stayed the same.
TEST_F(HostedLibrary, ForeignFilesAreRefusedAndLeftByteForByte)
{
    using namespace db::testing;
    writeCredentials(kCredentials);
    const QString data = hostPath(QStringLiteral("data"));
    const QString file = QDir(data).filePath(QStringLiteral("VenueDb.sqlite"));
    ASSERT_TRUE(QDir().mkpath(data));
    for (const ForeignFile kind : kForeignFiles) {
        SCOPED_TRACE(describe(kind));
        writeForeignFile(file, kind);
        const QByteArray before = fileDigest(file);
        // The list of names is compared as well, because SQLite can leave journal or -wal and -shm
        // files beside a database whose own bytes have not changed.
        const QStringList filesBefore = QDir(data).entryList(QDir::Files);
        expectRefused(runHost());
        EXPECT_EQ(fileDigest(file), before);
        EXPECT_EQ(QDir(data).entryList(QDir::Files), filesBefore);
    }
}

// The counterpart of the test above: files that exist already but must not be mistaken for another
// program's.
TEST_F(HostedLibrary, EmptyObjectlessAndOwnDatabaseFilesAreOpened)
{
    writeCredentials(kCredentials);
    const QString file = hostPath(QStringLiteral("data/VenueDb.sqlite"));
    ASSERT_TRUE(QDir().mkpath(hostPath(QStringLiteral("data"))));
    // Names the file itself as the data source, so the database is made at exactly the path the
    // host will open later. It is closed again before the host runs.
    const auto openAndRun = [&file](const QString &sql) {
        db::Connection conn;
        conn.setConnectionString(QStringLiteral("Data Source=") + file);
        conn.open();
        conn.execute(sql);
        conn.close();
    };
    struct Case {
        const char *what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"empty file", [&] { writeFile(file, QString()); }},
        {"SQLite database without objects", [&] { openAndRun(QStringLiteral("PRAGMA user_version = 7")); }},
        {"database of this system",
         [&] {
             db::Connection conn;
             conn.setConnectionString(QStringLiteral("Data Source=") + file);
             patronvault::openDatabase(conn);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The side files go with the database: SQLite could take a -wal file left from the
        // previous case as part of the new one.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
        c.arrange();
        expectConnected(runHost(), file);
    }
}

// The files beside the library are decoys. If they were read, the host would try dbserver01 or
// open LibraryDb, and expectConnected() would fail on the result or the file name.
TEST_F(HostedLibrary, SettingsAreReadBesideTheHostNotBesideTheLibrary)
{
    const QString libraryDir = m_dir.filePath(QStringLiteral("lib"));
    // A folder other than the host's also makes runHost() set LD_LIBRARY_PATH, so the library is
    // found by that route.
    installLibrary(libraryDir);
    writeFile(QDir(libraryDir).filePath(QStringLiteral("etc/DBConnSrv.ini")),
              QStringLiteral("[SQLServerCfg]\nSQLServerName=dbserver01\n"));
    writeFile(QDir(libraryDir).filePath(QStringLiteral("etc/Credentials.ini")),
              QStringLiteral("[Dblinker]\nInitialCatalog=LibraryDb\n"));
    writeCredentials(kCredentials);

    const HostRun run = runHost();
    expectConnected(run, hostPath(QStringLiteral("data/VenueDb.sqlite")));
}

// The user name and the password each contain a semicolon followed by what looks like another key.
// Both must come back whole as values, while the catalog and the data source stay as configured.
TEST_F(HostedLibrary, LoginValuesCannotChangeOtherConnectionKeys)
{
    writeCredentials(QStringLiteral("[Dblinker]\nInitialCatalog=VenueDb\nUserID=a;Initial Catalog=Other\n"
                                    "Password=\"x;Data Source=dbserver01\"\n"));
    const HostRun run = runHost();
    expectConnected(run, hostPath(QStringLiteral("data/VenueDb.sqlite")));
    EXPECT_EQ(run.out.value(QStringLiteral("value:Password")), QStringLiteral("x;Data Source=dbserver01"));
    EXPECT_EQ(run.out.value(QStringLiteral("value:User ID")), QStringLiteral("a;Initial Catalog=Other"));
    EXPECT_EQ(run.out.value(QStringLiteral("value:Data Source")), QStringLiteral("(local)"));
}

// The host on the database server the tests run against (the server variant).
class HostedLibraryOnServer : public HostedLibrary {
protected:
    void SetUp() override
    {
        HostedLibrary::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function, so it has to be
        // asked about here before going on.
        if (HasFatalFailure())
            return;
        TILLORA_REQUIRE_TEST_ENGINE();
        // Comes before the database is made, so that a run on the embedded engine creates nothing.
        // Skipping in SetUp() also skips the test body.
        if (!db::testing::serverSelected())
            GTEST_SKIP() << "Runs on the database server only.";
        database = std::make_unique<db::testing::TestDatabase>(m_dir.path());
        const db::testing::ServerLogin login = db::testing::testServerLogin();
        writeServerSettings(QStringLiteral("[SQLServerCfg]\nSQLServerName=%1\n").arg(login.serverName));
    }

    // The catalog is taken from the test database's own connection string, so the library opens
    // that very database. The password is a parameter so that a test can pass a wrong one.
    void writeLogin(const QString &password)
    {
        const QString catalog =
            db::Connection::parseConnectionString(database->connectionString()).value(QStringLiteral("Initial Catalog"));
        writeCredentials(QStringLiteral("[Dblinker]\nInitialCatalog=%1\nUserID=%2\nPassword=%3\n")
                             .arg(catalog, db::testing::testServerLogin().userId, password));
    }

    // Stays null when SetUp() stops early. As a member of the derived class it is destroyed before
    // the base's temporary folder.
    std::unique_ptr<db::testing::TestDatabase> database;
};

// Checks the values one by one because expectConnected() wants a file on disk, and here the file
// name must be empty.
TEST_F(HostedLibraryOnServer, ServerNameOpensTheDatabaseOnTheServer)
{
    writeLogin(db::testing::testServerLogin().password);
    const HostRun run = runHost();
    EXPECT_EQ(run.exitCode, 0) << run.out.value(QStringLiteral("load-error")).toStdString();
    EXPECT_EQ(run.out.value(QStringLiteral("result")), QStringLiteral("1"));
    EXPECT_EQ(run.out.value(QStringLiteral("open")), QStringLiteral("1"));
    EXPECT_EQ(run.out.value(QStringLiteral("file")), QString()) << "no embedded file";
    EXPECT_EQ(run.out.value(QStringLiteral("query")), QStringLiteral("42"));
    EXPECT_EQ(run.out.value(QStringLiteral("value:Data Source")), db::testing::testServerLogin().serverName);
    EXPECT_EQ(run.errors, QString());
}

// The server, catalog and user are the right ones, so the password alone causes the refusal. In
// the second pass the connection is open on another database first and must still end up closed.
TEST_F(HostedLibraryOnServer, WrongLoginReturnsFalse)
{
    writeLogin(QStringLiteral("not-the-password"));
    for (const bool openFirst : {false, true}) {
        SCOPED_TRACE(openFirst ? "open before" : "closed before");
        const HostRun run = openFirst ? runHost({QStringLiteral("--open-first"), openOtherDatabaseFirst()}) : runHost();
        expectRefused(run);
    }
}
