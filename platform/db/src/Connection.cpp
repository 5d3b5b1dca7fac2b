/*
 * Manages the life of a database session: opening, closing, and replacing one the server dropped.
 * The flag d->lost ties this together: noteFailure() sets it after a failed statement, database()
 * after an idle session ended. The next database() call outside a transaction then reconnects,
 * while inside one it throws until the transaction levels are closed. Code that needs the Qt
 * connection should therefore fetch it through database() each time and not hold on to it.
 */
#include "ConnectionImpl.h"
#include "SqlStatement.h"
#include "settings/ExecutableDir.h"
#include <QDir>
#include <QSqlQuery>
#include <QUuid>

namespace db {

ConnectionSettings Connection::Impl::settings(const Connection &conn) const
{
    return {conn.value(QStringLiteral("Data Source")), conn.value(QStringLiteral("Initial Catalog")),
            conn.value(QStringLiteral("User ID")), conn.value(QStringLiteral("Password")), conn.baseDir()};
}

void Connection::Impl::reconnect()
{
    const QString name = QStringLiteral("platformdb-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The new session opens first: if this throws, the old name and the lost flag stay, and the
    // next database() call tries again.
    driver->open(name, {});
    {
        // This handle must be gone before removeDatabase(), which expects no user of the
        // connection; hence the inner block.
        QSqlDatabase old = QSqlDatabase::database(connectionName, false);
        statements.clear();
        constants.clear();
        old.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    connectionName = name;
    lost = false;
}

DbError transactionLostError()
{
    return DbError(QStringLiteral("与数据库服务器的连接已断开，"
                                  "未完成的事务已被服务器撤销。"),
                   DbError::Kind::ConnectionLost);
}

DbError ConnectionAccess::noteFailure(const Connection &conn, const DbError &error)
{
    Connection::Impl &d = *conn.d;
    if (error.isConnectionLost()) {
        d.lost = true;
        return error;
    }
    // Passing false keeps Qt from reopening the connection, which would hide that the session
    // ended.
    if (d.lost || !d.driver || QSqlDatabase::database(d.connectionName, false).isOpen())
        return error;
    // The client library gave up on the session (Qt then calls it closed).
    d.lost = true;
    return connectionLostError(error.message());
}

QSqlQuery ConnectionAccess::run(const Connection &conn, const QString &sql, const QVariantList &positional,
                                const QList<QPair<QString, QVariant>> &named)
{
    // database() is called inside the function, so a failed reconnect is noted like a failed
    // statement.
    return statement(conn, sql, [&] { return runStatement(conn.database(), sql, positional, named, keepFailed(conn)); });
}

std::function<void(QSqlQuery &&)> ConnectionAccess::keepFailed(const Connection &conn)
{
    // The connection is captured by reference, so the returned function must not outlive it.
    // Whether a transaction is open is asked when the statement fails.
    return [&conn](QSqlQuery &&failed) { conn.d->statements.retireFailed(std::move(failed), conn.inTransaction()); };
}

const EngineDriver &engineDriver(const Connection &conn)
{
    // Every dialect a connection hands out is its engine driver.
    return static_cast<const EngineDriver &>(conn.dialect());
}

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

// An open connection keeps the driver built from the earlier text, even when it reconnects; the
// new text counts from the next open().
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
    // The map's own lookup would respect case, so the keys are scanned. An absent key gives a null
    // string.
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
    if (!d->baseDir.isEmpty())
        return d->baseDir;
    const QString dir = settings::executableDir();
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

// On a connection that is already open this returns at once and check is not called.
void Connection::open(const EmbeddedFileCheck &check)
{
    if (isOpen())
        return;
    std::unique_ptr<EngineDriver> driver = makeEngineDriver(d->settings(*this));
    const QString name = QStringLiteral("platformdb-%1")
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The members are set only after this succeeds, so a refused file or failed login leaves the
    // connection closed.
    driver->open(name, check);
    d->driver = std::move(driver);
    d->connectionName = name;
    d->depth = 0;
    d->lost = false;
}

bool Connection::createDatabase()
{
    return makeEngineDriver(d->settings(*this))->createDatabase();
}

void Connection::close()
{
    if (d->connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(d->connectionName, false);
        // One ROLLBACK ends the outermost transaction together with its savepoints, whatever the
        // depth. Its result is ignored, so a failure here does not stop the close.
        if (d->depth > 0 && !d->lost && db.isOpen()) {
            // Work left uncommitted at close is abandoned.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
        // Prepared statements go before the connection they belong to.
        d->statements.clear();
        d->constants.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(d->connectionName);
    d->connectionName.clear();
    d->driver.reset();
    d->depth = 0;
    d->lost = false;
}

// Stays true after the server session is lost, since the name is kept until close().
bool Connection::isOpen() const
{
    return !d->connectionName.isEmpty();
}

QString Connection::databaseFile() const
{
    return d->driver ? d->driver->databaseFile() : QString();
}

QString Connection::embeddedFile() const
{
    return makeEngineDriver(d->settings(*this))->databaseFile();
}

QStringList Connection::columnNames(const QString &table) const
{
    // database() may reconnect here; the driver object survives that, so the reference taken from
    // it stays valid.
    return ConnectionAccess::noting(*this, [&] { return engineDriver(*this).readTableSchema(database(), table).columns; });
}

// The reference is good until close(), which destroys the driver.
const SqlDialect &Connection::dialect() const
{
    if (!d->driver)
        throw DbError(QStringLiteral("数据库连接没有打开。"));
    return *d->driver;
}

// Though const, this may replace the session behind d. On a closed connection it returns an
// invalid QSqlDatabase instead of throwing.
QSqlDatabase Connection::database() const
{
    if (d->connectionName.isEmpty())
        return {};
    QSqlDatabase db = QSqlDatabase::database(d->connectionName, false);
    // A session the server ended while the connection was idle is found
    // before a statement is sent on it.
    if (!d->lost && d->depth == 0 && d->driver->sessionEnded(db))
        d->lost = true;
    // A connection the server dropped is replaced before the next unit of
    // work; inside a transaction the work is gone with it.
    if (d->lost) {
        // Each commit() or rollback() still takes one level off, so a loss at depth 2 needs two of
        // them before a reconnect is possible.
        if (d->depth > 0)
            throw transactionLostError();
        db = QSqlDatabase(); // the old connection is removed: nothing may hold it
        d->reconnect();
        db = QSqlDatabase::database(d->connectionName, false);
    }
    return db;
}

void Connection::setProcedures(const ProcedureTable *table)
{
    // The table is not owned; the caller keeps it alive while it is set.
    d->procedures = table;
}

const ProcedureTable *Connection::procedures() const
{
    return d->procedures;
}

void Connection::setTransactionCheck(std::function<void(Connection &)> check)
{
    // Runs at the end of each outermost begin, with the transaction already open; an exception
    // from it rolls that transaction back. Savepoints do not call it.
    d->transactionCheck = std::move(check);
}

void Connection::setUnguardedTransactionsForTesting(bool on)
{
    // While on, outermost transactions start with a plain BEGIN and lockTables() locks nothing.
    d->unguarded = on;
}

bool Connection::unguardedTransactionsForTesting() const
{
    return d->unguarded;
}

} // namespace db
