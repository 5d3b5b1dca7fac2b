/*
 * Updates a row and returns one value of it, through RETURNING in one statement or, when
 * writesAlone(conn) holds, by an update and a separate read-back; no row gives nullopt, while a
 * NULL value gives a null QVariant.
 */
#include "db/UpdatedRow.h"
#include "db/Connection.h"
#include "db/TransactionLocks.h"

namespace db {

std::optional<QVariant> updateOneRow(Connection &conn, const QString &update, const QVariantList &params,
                                     const QString &column, const QString &readBack, const QVariantList &readBackParams)
{
    QVariantList row;
    if (!writesAlone(conn))
        row = conn.firstRow(update + QStringLiteral(" RETURNING ") + column, params);
    else if (conn.execute(update, params) > 0)
        row = conn.firstRow(readBack, readBackParams);
    if (row.isEmpty())
        return std::nullopt;
    return row.first();
}

} // namespace db
