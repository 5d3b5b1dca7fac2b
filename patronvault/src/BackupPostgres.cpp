// The PostgreSQL server's backup and restore with the server's own tools:
// pg_dump (custom format) and pg_restore of the server's major version, run
// with an argument list (no shell); the login goes through the environment.
#include "BackupEngines.h"
#include "BackupFiles.h"
#include "SchemaObjects.h"
#include "patronvault/Backup.h"
#include "patronvault/Database.h"
#include "patronvault/Schema.h"
#include "db/Connection.h"
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QUuid>

namespace patronvault::backupengines {

namespace {

constexpr int kMaxNameBytes = 63;
// How long pg_dump waits for a table another program holds locked (a schema
// change, a restore) before the backup gives up.
constexpr int kDumpLockWaitSeconds = 10;

// A server's quoted name, or a connection-string value in double quotes.
QString doubleQuoted(const QString &text)
{
    QString inner = text;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// A libpq connection string naming only the database.
QString conninfoDatabase(const QString &name)
{
    QString inner = name;
    inner.replace(u'\\', QStringLiteral("\\\\"));
    inner.replace(u'\'', QStringLiteral("\\'"));
    return QStringLiteral("dbname='%1'").arg(inner);
}

struct ToolRun {
    int exitCode = 0;
    QByteArray output;
    QString errors;
};

class Server {
public:
    explicit Server(db::Connection &conn)
    {
        const QSqlDatabase db = conn.database();
        m_host = db.hostName();
        m_port = db.port();
        m_user = db.userName();
        m_password = db.password();
        m_catalog = db.databaseName();
        m_serverName = conn.value(QStringLiteral("Data Source"));
        m_major = conn.scalar(QStringLiteral("SHOW server_version_num")).toInt() / 10000;
    }

    const QString &catalog() const { return m_catalog; }

    // A connection to another database of the server with the same login.
    void open(db::Connection &other, const QString &catalog) const
    {
        other.setConnectionString(QStringLiteral("Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
                                      .arg(doubleQuoted(m_serverName), doubleQuoted(catalog), doubleQuoted(m_user),
                                           doubleQuoted(m_password)));
        other.open();
    }

    // The tool of the server's major version: the version's own folder, else
    // one on PATH that is not older than the server.
    QString tool(const QString &name) const
    {
        const QString versioned = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(m_major).arg(name);
        if (QFileInfo(versioned).isExecutable())
            return versioned;
        const QString onPath = QStandardPaths::findExecutable(name);
        if (!onPath.isEmpty()) {
            static const QRegularExpression version(QStringLiteral("\\)\\s+(\\d+)"));
            const QRegularExpressionMatch m = version.match(QString::fromUtf8(run(onPath, {QStringLiteral("--version")}).output));
            if (m.hasMatch() && m.captured(1).toInt() >= m_major)
                return onPath;
        }
        throw BackupError(QStringLiteral("%1 of PostgreSQL %2 is not installed (Debian package postgresql-client-%2).")
                              .arg(name)
                              .arg(m_major));
    }

    ToolRun run(const QString &program, const QStringList &arguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGHOST"), m_host);
        if (m_port > 0)
            env.insert(QStringLiteral("PGPORT"), QString::number(m_port));
        else
            env.remove(QStringLiteral("PGPORT"));
        env.insert(QStringLiteral("PGUSER"), m_user);
        env.insert(QStringLiteral("PGPASSWORD"), m_password);
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted())
            throw BackupError(QStringLiteral("Cannot start %1: %2").arg(program, process.errorString()));
        process.waitForFinished(-1);
        ToolRun result{process.exitCode(), process.readAllStandardOutput(),
                       QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
        if (process.exitStatus() != QProcess::NormalExit)
            throw BackupError(QStringLiteral("%1 ended abnormally. %2").arg(QFileInfo(program).fileName(), result.errors));
        return result;
    }

    // The table of contents of an archive; throws when pg_restore cannot read it.
    QString listArchive(const QString &file) const
    {
        const ToolRun list = run(tool(QStringLiteral("pg_restore")), {QStringLiteral("--list"), file});
        if (list.exitCode != 0)
            throw BackupError(QStringLiteral("%1 is not a readable backup: %2").arg(file, list.errors));
        return QString::fromUtf8(list.output);
    }

    // A database name of the server beside the catalog's, not in use.
    QString sideName(const QString &tag) const
    {
        const QString suffix = u'_' + tag + QUuid::createUuid().toString(QUuid::Id128).left(10);
        QString base = m_catalog;
        while (base.toUtf8().size() + suffix.size() > kMaxNameBytes)
            base.chop(1);
        return base + suffix;
    }

private:
    QString m_host;
    int m_port = -1;
    QString m_user;
    QString m_password;
    QString m_catalog;
    QString m_serverName;
    int m_major = 0;
};

void checkOpened(db::Connection &conn, const QString &what)
{
    bool hasTables = true;
    try {
        conn.columnNames(QStringLiteral("T_收银员"));
    } catch (const db::DbError &) {
        hasTables = false;
    }
    checkContent(what, hasTables, schemaVersion(conn));
}

void dropDatabase(db::Connection &admin, const QString &name);

// The restored database holds exactly the objects that the schema files make
// at its version: compared with a new database of the server made by them.
void requireWholeSchema(const Server &server, db::Connection &admin, db::Connection &restored, const QString &file)
{
    const int version = schemaVersion(restored);
    const QStringList held = schemaobjects::of(restored);
    const QString name = server.sideName(QStringLiteral("s"));
    admin.execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(doubleQuoted(name)));
    QStringList expected;
    try {
        db::Connection reference;
        server.open(reference, name);
        expected = schemaobjects::ofSchemaVersion(reference, version);
    } catch (...) {
        dropDatabase(admin, name);
        throw;
    }
    dropDatabase(admin, name);
    schemaobjects::requireExactly(file, version, held, expected);
}

void dropDatabase(db::Connection &admin, const QString &name)
{
    try {
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(doubleQuoted(name)));
    } catch (const db::DbError &e) {
        qWarning("The database %s was not dropped: %s", qPrintable(name), qPrintable(e.message()));
    }
}

void renamePair(db::Connection &admin, const QString &from1, const QString &to1, const QString &from2,
                const QString &to2)
{
    db::inTransaction(admin, [&] {
        admin.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(doubleQuoted(from1), doubleQuoted(to1)));
        admin.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(doubleQuoted(from2), doubleQuoted(to2)));
    });
}

// Restores the archive into a new database of the server and checks it;
// hands back its name. Nothing is left behind on failure.
QString restoreBeside(const Server &server, db::Connection &admin, const QString &file)
{
    const QString toc = server.listArchive(file);
    static const QRegularExpression ours(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ schema_version "),
                                         QRegularExpression::MultilineOption);
    if (!toc.contains(ours))
        throw BackupError(QStringLiteral("%1 is not a database of this system.").arg(file));
    const QString name = server.sideName(QStringLiteral("r"));
    admin.execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(doubleQuoted(name)));
    try {
        const ToolRun restore = server.run(server.tool(QStringLiteral("pg_restore")),
                                           {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                                            QStringLiteral("--single-transaction"), QStringLiteral("--no-password"),
                                            QStringLiteral("--dbname=") + conninfoDatabase(name), file});
        if (restore.exitCode != 0)
            throw BackupError(QStringLiteral("%1 could not be restored: %2").arg(file, restore.errors));
        db::Connection restored;
        server.open(restored, name);
        checkOpened(restored, file);
        requireWholeSchema(server, admin, restored, file);
    } catch (...) {
        dropDatabase(admin, name);
        throw;
    }
    return name;
}

} // namespace

void postgresBackup(db::Connection &conn, const QString &part, const QString &file)
{
    const Server server(conn);
    // pg_dump reads everything in one snapshot: sales committed meanwhile are not in it.
    const ToolRun dump = server.run(server.tool(QStringLiteral("pg_dump")),
                                    {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                     QStringLiteral("--lock-wait-timeout=%1s").arg(kDumpLockWaitSeconds),
                                     QStringLiteral("--file=") + part,
                                     QStringLiteral("--dbname=") + conninfoDatabase(server.catalog())});
    // pg_dump ends its lock wait as a time-out of the LOCK TABLE it names.
    if (dump.exitCode != 0 && dump.errors.contains(QLatin1String("LOCK TABLE")))
        throw BackupError(QStringLiteral("Cannot write the backup %1: another program held a table locked for more "
                                         "than %2 s. Try again when it has finished. (%3)")
                              .arg(file)
                              .arg(kDumpLockWaitSeconds)
                              .arg(dump.errors));
    if (dump.exitCode != 0)
        throw BackupError(QStringLiteral("Cannot write the backup %1: %2").arg(file, dump.errors));
    server.listArchive(part);
}

void postgresCheck(db::Connection &conn, const QString &file)
{
    const Server server(conn);
    db::Connection admin;
    server.open(admin, QStringLiteral("postgres"));
    dropDatabase(admin, restoreBeside(server, admin, file));
}

void postgresRestore(db::Connection &conn, const QString &file)
{
    const Server server(conn);
    db::Connection admin;
    server.open(admin, QStringLiteral("postgres"));
    const QString restored = restoreBeside(server, admin, file);
    const QString aside = server.sideName(QStringLiteral("o"));
    conn.close();
    try {
        renamePair(admin, server.catalog(), aside, restored, server.catalog());
    } catch (const db::DbError &e) {
        dropDatabase(admin, restored);
        reopenAfterFailure(conn);
        throw BackupError(QStringLiteral("The database %1 could not be replaced (other programs may be using it): %2")
                              .arg(server.catalog(), e.message()));
    }
    try {
        conn.open();
        checkOpened(conn, QStringLiteral("The restored database"));
        prepareDatabase(conn); // as the programs open it: an older schema is upgraded
    } catch (const db::DbError &failure) {
        conn.close();
        try {
            renamePair(admin, server.catalog(), restored, aside, server.catalog());
        } catch (const db::DbError &e) {
            throw BackupError(QStringLiteral("%1 The database could not be put back (%2); it is kept as %3.")
                                  .arg(failure.message(), e.message(), aside));
        }
        dropDatabase(admin, restored);
        reopenAfterFailure(conn);
        throw BackupError(failure.message() + QStringLiteral(" The database is as it was."));
    }
    dropDatabase(admin, aside);
}

} // namespace patronvault::backupengines
