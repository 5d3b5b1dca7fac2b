#include "ConnectionImpl.h"
#include "SqlStatement.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>
#include <unistd.h>

namespace db {

namespace {

constexpr int kBusyTimeoutMs = 10000;

QString executableDir()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QDir::currentPath();
    return QFileInfo(QString::fromLocal8Bit(buffer, n)).absolutePath();
}

bool namesFile(const QString &source)
{
    return source.startsWith(u'/')
        || source.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)
        || source.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

// The catalogue becomes a file name below data/; it may not leave that folder.
QString catalogFileName(const QString &catalog)
{
    const QString name = catalog.isEmpty() ? QStringLiteral("Patronvault") : catalog;
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(QChar(0)))
        throw DbError(QStringLiteral("Invalid database name \"%1\".").arg(name));
    return name + QStringLiteral(".sqlite");
}

} // namespace

Connection::Connection() : d(new Impl) {}

Connection::~Connection()
{
    close();
    delete d;
}

QString Connection::defaultServerName()
{
    return QStringLiteral("(local)");
}

void Connection::setConnectionString(const QString &text)
{
    d->connectionString = text;
    d->values = parseConnectionString(text);
}

QString Connection::connectionString() const
{
    return d->connectionString;
}

QString Connection::value(const QString &key) const
{
    for (auto it = d->values.cbegin(); it != d->values.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

void Connection::setBaseDir(const QString &dir)
{
    d->baseDir = dir;
}

QString Connection::baseDir() const
{
    return d->baseDir.isEmpty() ? executableDir() : d->baseDir;
}

void Connection::open()
{
    if (isOpen())
        return;

    const QString server = value(QStringLiteral("Data Source")).trimmed();
    QString file;
    if (server.isEmpty() || server.compare(defaultServerName(), Qt::CaseInsensitive) == 0) {
        const QString dataDir = QDir(baseDir()).filePath(QStringLiteral("data"));
        if (!QDir().mkpath(dataDir))
            throw DbError(QStringLiteral("Cannot create the data folder %1.").arg(dataDir));
        file = QDir(dataDir).filePath(catalogFileName(value(QStringLiteral("Initial Catalog"))));
    } else if (namesFile(server)) {
        file = QDir::isAbsolutePath(server) ? server : QDir(baseDir()).filePath(server);
    } else {
        throw DbError(QStringLiteral(
            "Cannot connect to the database server \"%1\": the database server engine "
            "(PostgreSQL) is not available in this build. Use the server name \"%2\" for "
            "the embedded database.").arg(server, defaultServerName()));
    }

    const QString name = QStringLiteral("platformdb-%1")
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            failure = QStringLiteral("Cannot open the database %1: %2")
                          .arg(file, engineMessage(db.lastError()));
        } else {
            try {
                runStatement(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs), {});
                runStatement(db, QStringLiteral("PRAGMA foreign_keys = ON"), {});
                QSqlQuery mode = runStatement(db, QStringLiteral("PRAGMA journal_mode = WAL"), {});
                const QString journal = mode.next() ? mode.value(0).toString() : QString();
                if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
                    failure = QStringLiteral("Cannot switch the database %1 to WAL mode.").arg(file);
            } catch (const DbError &e) {
                failure = QStringLiteral("Cannot open the database %1: %2").arg(file, e.message());
            }
            if (!failure.isEmpty())
                db.close();
        }
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(name);
        throw DbError(failure);
    }
    d->connectionName = name;
    d->file = file;
    d->depth = 0;
}

void Connection::close()
{
    if (d->connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(d->connectionName, false);
        if (d->depth > 0 && db.isOpen()) {
            // Work left uncommitted at close is abandoned.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(d->connectionName);
    d->connectionName.clear();
    d->file.clear();
    d->depth = 0;
}

bool Connection::isOpen() const
{
    return !d->connectionName.isEmpty();
}

QString Connection::databaseFile() const
{
    return d->file;
}

QSqlDatabase Connection::database() const
{
    if (d->connectionName.isEmpty())
        return {};
    return QSqlDatabase::database(d->connectionName, false);
}

void Connection::setProcedures(const ProcedureTable *table)
{
    d->procedures = table;
}

const ProcedureTable *Connection::procedures() const
{
    return d->procedures;
}

} // namespace db
