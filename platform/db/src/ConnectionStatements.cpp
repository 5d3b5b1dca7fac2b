#include "ConnectionImpl.h"
#include "SqlStatement.h"
#include <QSqlRecord>

namespace db {

namespace {

QString savepointName(int level)
{
    return QStringLiteral("platformdb_sp%1").arg(level);
}

DbError transactionLost()
{
    return DbError(QStringLiteral("The connection to the database server was lost; the open transaction "
                                  "was undone by the server."),
                   DbError::Kind::ConnectionLost);
}

} // namespace

int Connection::execute(const QString &sql, const QVariantList &params)
{
    d->constants.noteStatement(sql);
    int affected = 0;
    ConnectionAccess::noting(*this, [&] {
        d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
            // The engine reports the last change count for statements that change nothing.
            affected = query.isSelect() ? 0 : query.numRowsAffected();
        });
    });
    // A text without values may change the schema: statements prepared before
    // it are prepared anew.
    if (params.isEmpty())
        d->statements.clear();
    return affected < 0 ? 0 : affected;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    d->constants.noteStatement(sql);
    QVariant result;
    // The cache finishes the statement so that it holds no read snapshot.
    ConnectionAccess::noting(*this, [&] {
        d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
            if (query.next())
                result = query.value(0);
        });
    });
    return result;
}

QVariantList Connection::firstRow(const QString &sql, const QVariantList &params)
{
    d->constants.noteStatement(sql);
    QVariantList row;
    ConnectionAccess::noting(*this, [&] {
        d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
            if (!query.next())
                return;
            const int columns = query.record().count();
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << query.value(i);
        });
    });
    return row;
}

void Connection::forEachRow(const QString &sql, const QVariantList &params,
                            const std::function<void(const QSqlQuery &)> &fn)
{
    d->constants.noteStatement(sql);
    ConnectionAccess::noting(*this, [&] {
        d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
            while (query.next())
                fn(query);
        });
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
            throw transactionLost();
        ConnectionAccess::run(*this, QStringLiteral("SAVEPOINT ") + savepointName(d->depth), {});
        ++d->depth;
        return;
    }
    d->constants.clear();
    const QString statement = d->unguarded ? QStringLiteral("BEGIN") : engineDriver(*this).beginStatement();
    try {
        ConnectionAccess::run(*this, statement, {});
    } catch (const DbError &e) {
        // A connection found lost at the start has done nothing yet: the
        // second try connects again first.
        if (!e.isConnectionLost())
            throw;
        ConnectionAccess::run(*this, statement, {});
    }
    ++d->depth;
    if (!d->transactionCheck)
        return;
    try {
        d->transactionCheck(*this);
    } catch (...) {
        try {
            rollback();
        } catch (...) {
        }
        throw;
    }
}

void Connection::commit()
{
    if (d->depth == 0)
        throw DbError(QStringLiteral("No transaction is open."));
    if (d->depth == 1)
        d->constants.clear();
    if (d->lost) {
        --d->depth;
        throw transactionLost();
    }
    if (d->depth == 1) {
        try {
            ConnectionAccess::run(*this, QStringLiteral("COMMIT"), {});
        } catch (const DbError &e) {
            // A commit the engine refused (a server's serialization failure,
            // a deferred constraint) ends the transaction with nothing written.
            d->depth = 0;
            if (e.isConnectionLost())
                throw DbError(QStringLiteral("The connection to the database server was lost while saving; "
                                             "whether the last change was saved is not known. (%1)")
                                  .arg(e.message()),
                              DbError::Kind::ConnectionLost);
            try {
                ConnectionAccess::run(*this, QStringLiteral("ROLLBACK"), {});
            } catch (...) {
            }
            throw;
        }
    } else
        ConnectionAccess::run(*this, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(d->depth - 1), {});
    --d->depth;
}

void Connection::rollback()
{
    if (d->depth == 0)
        throw DbError(QStringLiteral("No transaction is open."));
    // The level is gone whatever the engine answers, and with it what was read in it.
    d->constants.clear();
    const int level = --d->depth;
    if (d->lost)
        return; // the server ended the transaction with the connection
    if (level == 0) {
        ConnectionAccess::run(*this, QStringLiteral("ROLLBACK"), {});
    } else {
        const QString sp = savepointName(level);
        ConnectionAccess::run(*this, QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp, {});
        ConnectionAccess::run(*this, QStringLiteral("RELEASE SAVEPOINT ") + sp, {});
    }
}

bool Connection::inTransaction() const
{
    return d->depth > 0;
}

} // namespace db
