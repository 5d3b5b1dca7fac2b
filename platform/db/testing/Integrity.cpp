/*
 * Checks that a test database can still be read, in the way its engine allows.
 */
#include "db/testing/Integrity.h"
#include "db/Connection.h"
#include "db/SqlDialect.h"
#include <QSqlDatabase>
#include <QStringList>

namespace db::testing {

bool databaseIntact(Connection &conn)
{
    if (conn.dialect().name() == QLatin1String("sqlite"))
        return conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
    // The counts are not used: an unreadable table shows as the DbError from scalar().
    for (const QString &table : conn.database().tables())
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(conn.dialect().quoteIdentifier(table)));
    return true;
}

} // namespace db::testing
