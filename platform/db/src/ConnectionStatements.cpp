#include "ConnectionImpl.h"
#include "SqlStatement.h"
#include <QSqlRecord>
#include "db/TransactionAlone.h"
#include "db/TransactionLocks.h"

namespace db {

namespace {

QString savepointName(int level)
{
    return QStringLiteral("platformdb_sp%1").arg(level);
}

} // namespace

int Connection::execute(const QString &sql, const QVariantList &params)
{
    int affected = 0;
    ConnectionAccess::statement(*this, sql, [&] {
        d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
            // The engine reports the last change count for statements that change nothing.
            affected = query.isSelect() ? 0 : query.numRowsAffected();
        }, inTransaction());
    });
    // A text without values may change the schema: statements prepared before
    // it are prepared anew.
    if (params.isEmpty())
        d->statements.clear();
    return affected < 0 ? 0 : affected;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    QVariant result;
    // The cache finishes the statement so that it holds no read snapshot.
    ConnectionAccess::statement(*this, sql, [&] {
        d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
            if (query.next())
                result = query.value(0);
        }, inTransaction());
    });
    return result;
}

QVariantList Connection::firstRow(const QString &sql, const QVariantList &params)
{
    QVariantList row;
    ConnectionAccess::statement(*this, sql, [&] {
        d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
            if (!query.next())
                return;
            const int columns = query.record().count();
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << query.value(i);
        }, inTransaction());
    });
    return row;
}

void Connection::forEachRow(const QString &sql, const QVariantList &params,
                            const std::function<void(const QSqlQuery &)> &fn)
{
    ConnectionAccess::statement(*this, sql, [&] {
        d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
            while (query.next())
                fn(query);
        }, inTransaction());
    });
}

QSqlQuery Connection::query(const QString &sql, const QVariantList &params)
{
    return ConnectionAccess::run(*this, sql, params);
}

QVariant Connection::transactionConstant(const QString &key, const QStringList &tables,
                                         const std::function<QVariant()> &read)
{
    if (d->depth == 0)
        return read();
    if (const QVariant *kept = d->constants.find(key))
        return *kept;
    const QVariant value = read();
    d->constants.keep(key, tables, value);
    return value;
}

void Connection::begin()
{
    if (d->depth > 0) {
        if (d->lost)
            throw transactionLostError();
        ConnectionAccess::run(*this, QStringLiteral("SAVEPOINT ") + savepointName(d->depth), {});
        ++d->depth;
        return;
    }
    ConnectionAccess::beginOutermost(*this, false);
}

void ConnectionAccess::beginOutermost(Connection &conn, bool alone, const QStringList &lockedFirst,
                                      Isolation isolation)
{
    Connection::Impl &d = *conn.d;
    if (d.depth > 0)
        throw DbError(QStringLiteral("已有一个事务正在进行。"));
    d.alone = false;
    d.constants.clear();
    const EngineDriver::AloneStatements rule =
        d.unguarded ? EngineDriver::AloneStatements() : engineDriver(conn).aloneStatements();
    // One that runs alone has nobody beside it: serializable keeps it exact without locks.
    const bool readCommitted = isolation == Isolation::ReadCommitted && !alone;
    const QString statement = d.unguarded      ? QStringLiteral("BEGIN")
                              : readCommitted ? engineDriver(conn).beginReadCommittedStatement()
                                              : engineDriver(conn).beginStatement();
    auto start = [&] {
        if (alone && !rule.beforeAlone.isEmpty()) {
            run(conn, rule.beforeAlone, {});
            d.alone = true;
        }
        run(conn, statement, {});
    };
    try {
        start();
    } catch (const DbError &e) {
        // A connection found lost at the start has done nothing yet (its
        // session and lock went with it): the second try connects again first.
        d.alone = false;
        if (!e.isConnectionLost())
            throw;
        start();
    }
    ++d.depth;
    try {
        // Before the first statement that reads.
        lockTables(conn, lockedFirst);
        if (!d.alone && !rule.everyTransaction.isEmpty())
            conn.scalar(rule.everyTransaction); // a query: it stays prepared
        if (d.transactionCheck)
            d.transactionCheck(conn);
    } catch (...) {
        try {
            conn.rollback();
        } catch (...) {
        }
        throw;
    }
}

void beginAlone(Connection &conn)
{
    ConnectionAccess::beginOutermost(conn, true);
}

void beginLocking(Connection &conn, const QStringList &tables)
{
    ConnectionAccess::beginOutermost(conn, false, tables);
}

void lockTables(Connection &conn, const QStringList &tables)
{
    ConnectionAccess::lockTables(conn, tables);
}

bool writesAlone(const Connection &conn)
{
    return ConnectionAccess::writesAlone(conn);
}

bool ConnectionAccess::writesAlone(const Connection &conn)
{
    const Connection::Impl &d = *conn.d;
    if (d.depth == 0)
        throw DbError(QStringLiteral("只有事务才能独占写入。"));
    return d.alone || engineDriver(conn).oneWriterAtATime();
}

void ConnectionAccess::lockTables(Connection &conn, const QStringList &tables)
{
    Connection::Impl &d = *conn.d;
    if (d.depth == 0)
        throw DbError(QStringLiteral("只能在事务中锁定数据表。"));
    if (d.unguarded || d.alone)
        return; // a transaction that runs alone has nobody to wait for
    QStringList sorted = tables;
    sorted.sort(); // one order for every caller: no deadlock between two of them
    for (const QString &table : sorted) {
        const QString lock = engineDriver(conn).lockTableStatement(table);
        if (!lock.isEmpty())
            run(conn, lock, {});
    }
}

void ConnectionAccess::endAlone(Connection &conn)
{
    if (!conn.d->alone)
        return;
    conn.d->alone = false;
    if (conn.d->lost)
        return; // the lock went with the session
    try {
        run(conn, engineDriver(conn).aloneStatements().afterAlone, {});
    } catch (...) {
        // A session that cannot unlock is a lost one: its lock goes with it.
    }
}

void Connection::commit()
{
    if (d->depth == 0)
        throw DbError(QStringLiteral("没有正在进行的事务。"));
    if (d->depth == 1)
        d->constants.clear();
    if (d->lost) {
        if (--d->depth == 0)
            d->alone = false;
        throw transactionLostError();
    }
    if (d->depth == 1) {
        try {
            ConnectionAccess::run(*this, QStringLiteral("COMMIT"), {});
        } catch (const DbError &e) {
            // A commit the engine refused (a server's serialization failure,
            // a deferred constraint) ends the transaction with nothing written:
            // a server has rolled it back already, the embedded engine leaves
            // it open for the ROLLBACK.
            d->depth = 0;
            if (e.isConnectionLost()) {
                d->alone = false; // the lock went with the session
                throw DbError(QStringLiteral("保存时与数据库服务器的连接已断开，"
                                             "无法确定最后的修改是否已保存。（%1）")
                                  .arg(e.message()),
                              DbError::Kind::ConnectionLost);
            }
            if (!engineDriver(*this).failedCommitEndsTransaction()) {
                try {
                    ConnectionAccess::run(*this, QStringLiteral("ROLLBACK"), {});
                } catch (...) {
                }
            }
            d->statements.freeRetired();
            ConnectionAccess::endAlone(*this);
            throw;
        }
        d->depth = 0;
        d->statements.freeRetired();
        ConnectionAccess::endAlone(*this);
        return;
    } else
        ConnectionAccess::run(*this, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(d->depth - 1), {});
    --d->depth;
}

void Connection::rollback()
{
    if (d->depth == 0)
        throw DbError(QStringLiteral("没有正在进行的事务。"));
    // The level is gone whatever the engine answers, and with it what was read in it.
    d->constants.clear();
    const int level = --d->depth;
    if (d->lost) {
        d->alone = false;
        return; // the server ended the transaction with the connection
    }
    if (level == 0) {
        try {
            ConnectionAccess::run(*this, QStringLiteral("ROLLBACK"), {});
        } catch (...) {
            ConnectionAccess::endAlone(*this);
            throw;
        }
        ConnectionAccess::endAlone(*this);
    } else {
        const QString sp = savepointName(level);
        ConnectionAccess::run(*this, QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp, {});
        ConnectionAccess::run(*this, QStringLiteral("RELEASE SAVEPOINT ") + sp, {});
    }
    // What failed in the undone work can be freed now.
    d->statements.freeRetired();
}

bool Connection::inTransaction() const
{
    return d->depth > 0;
}

} // namespace db
