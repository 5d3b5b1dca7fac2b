/*
 * Gives each test a database on the engine that the environment selects. For SQLite only a path is
 * kept, while on the server a database is created and later dropped over a short administrative
 * connection. A non-empty m_catalog marks the server case and decides the connection string and
 * the clean-up. Templates are built once under a server-side lock, so that test processes can
 * share them.
 */
#include "db/testing/TestDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDir>
#include <QUuid>

namespace db::testing {

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// A connection-string value in double quotes, so that nothing in it ends it early.
QString quoted(const QString &value)
{
    QString inner = value;
    // Doubling keeps an inner quote as text: a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString serverConnectionString(const QString &catalog)
{
    const ServerLogin login = testServerLogin();
    // One arg() call with four values replaces them in a single pass, so a %1 inside a password
    // stays as it is.
    return QStringLiteral("Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(quoted(login.serverName), quoted(catalog), quoted(login.userId), quoted(login.password));
}

QString quotedName(const QString &name)
{
    // Database names cannot be bound as parameters, so they go into the SQL text as quoted
    // identifiers.
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// Runs fn on a connection to the server's maintenance database.
template <typename Fn>
void onMaintenanceDatabase(Fn &&fn)
{
    Connection admin;
    // PostgreSQL cannot drop or rename the database a session is connected to, so these statements
    // run from another one.
    admin.setConnectionString(serverConnectionString(QStringLiteral("postgres")));
    admin.open();
    fn(admin);
}

bool databaseExists(Connection &admin, const QString &name)
{
    return admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {name}).toInt() > 0;
}

} // namespace

ServerLogin testServerLogin()
{
    QString server = env("TILLORA_TEST_PGHOST");
    // Host db1 with port 5433 gives "db1:5433"; without a port the host stands alone.
    if (!env("TILLORA_TEST_PGPORT").isEmpty())
        server += u':' + env("TILLORA_TEST_PGPORT");
    return {server, env("TILLORA_TEST_PGUSER"), env("TILLORA_TEST_PGPASSWORD")};
}

void dropServerDatabase(const QString &name)
{
    onMaintenanceDatabase([&](Connection &admin) {
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(name)));
    });
}

bool serverSelected()
{
    return env("TILLORA_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

QString engineUnavailable()
{
    if (!serverSelected() || !env("TILLORA_TEST_PGHOST").isEmpty())
        return {};
    return QStringLiteral("No PostgreSQL test server: TILLORA_TEST_PGHOST is not set (scripts/test.sh starts one).");
}

bool serverRequired()
{
    return !env("CI").isEmpty() || !env("TILLORA_REQUIRE_POSTGRES").isEmpty();
}

TestDatabase::TestDatabase(const QString &folder, const QString &templateName, const QString &fileName)
{
    if (!serverSelected()) {
        m_file = QDir(folder).filePath(fileName);
        return;
    }
    if (const QString why = engineUnavailable(); !why.isEmpty())
        throw DbError(why);
    // Id128 gives 32 hex digits without hyphens, so the name has 45 characters and stays below
    // PostgreSQL's limit of 63 bytes.
    const QString catalog = QStringLiteral("tillora_test_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    onMaintenanceDatabase([&](Connection &admin) {
        // A file copy of the small template is quicker than logging every block.
        admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                          .arg(quotedName(catalog),
                               quotedName(templateName.isEmpty() ? QStringLiteral("template0") : templateName)));
    });
    m_catalog = catalog;
}

TestDatabase::~TestDatabase()
{
    if (m_catalog.isEmpty())
        return;
    // An exception must not leave a destructor, so a DbError from the drop becomes a warning.
    try {
        dropServerDatabase(m_catalog);
    } catch (const DbError &e) {
        qWarning("Test database %s was not dropped: %s", qPrintable(m_catalog), qPrintable(e.message()));
    }
}

QString TestDatabase::connectionString() const
{
    if (!m_catalog.isEmpty())
        return serverConnectionString(m_catalog);
    return QStringLiteral("Data Source=") + quoted(m_file);
}

void TestDatabase::open(Connection &conn) const
{
    conn.setConnectionString(connectionString());
    conn.open();
}

void ensureServerTemplate(const QString &name, const std::function<void(Connection &)> &build)
{
    onMaintenanceDatabase([&](Connection &admin) {
        // One process builds; the others wait for it on the lock.
        admin.execute(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"), {name});
        // The advisory lock belongs to the session and not to a transaction, in which CREATE
        // DATABASE could not run. It is therefore released by hand, on success and on failure.
        try {
            // Looked up under the lock, so a process that waited finds the finished template and
            // skips the build.
            if (!databaseExists(admin, name)) {
                const QString building = name + QStringLiteral("_building");
                // A build that was cut off can have left this database behind.
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(building)));
                admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(quotedName(building)));
                {
                    // The block ends this connection before the rename, which PostgreSQL refuses
                    // while a session is connected.
                    Connection conn;
                    conn.setConnectionString(serverConnectionString(building));
                    conn.open();
                    build(conn);
                }
                // Published under its name only when complete.
                admin.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(building), quotedName(name)));
            }
        } catch (...) {
            admin.execute(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"), {name});
            throw;
        }
        admin.execute(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"), {name});
    });
}

} // namespace db::testing
