#include "ConnectionImpl.h"
#include "SqlStatement.h"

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
    d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
        // The engine reports the last change count for statements that change nothing.
        affected = query.isSelect() ? 0 : query.numRowsAffected();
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
    d->statements.run(database(), sql, params, [&](QSqlQuery &query) {
        if (query.next())
            result = query.value(0);
    });
    return result;
}

QSqlQuery Connection::query(const QString &sql, const QVariantList &params)
{
    return runStatement(database(), sql, params);
}

void Connection::begin()
{
    if (d->depth == 0)
        runStatement(database(), engineDriver(*this).beginStatement(), {});
    else
        runStatement(database(), QStringLiteral("SAVEPOINT ") + savepointName(d->depth), {});
    ++d->depth;
}

void Connection::commit()
{
    if (d->depth == 0)
        throw DbError(QStringLiteral("No transaction is open."));
    if (d->depth == 1) {
        try {
            runStatement(database(), QStringLiteral("COMMIT"), {});
        } catch (...) {
            // A commit the engine refused (a server's serialization failure,
            // a deferred constraint) ends the transaction with nothing written.
            d->depth = 0;
            try {
                runStatement(database(), QStringLiteral("ROLLBACK"), {});
            } catch (...) {
            }
            throw;
        }
    } else
        runStatement(database(), QStringLiteral("RELEASE SAVEPOINT ") + savepointName(d->depth - 1), {});
    --d->depth;
}

void Connection::rollback()
{
    if (d->depth == 0)
        throw DbError(QStringLiteral("No transaction is open."));
    // The level is gone whatever the engine answers.
    const int level = --d->depth;
    if (level == 0) {
        runStatement(database(), QStringLiteral("ROLLBACK"), {});
    } else {
        const QString sp = savepointName(level);
        runStatement(database(), QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp, {});
        runStatement(database(), QStringLiteral("RELEASE SAVEPOINT ") + sp, {});
    }
}

bool Connection::inTransaction() const
{
    return d->depth > 0;
}

} // namespace db
