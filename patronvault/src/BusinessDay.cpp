#include "patronvault/BusinessDay.h"
#include "db/Connection.h"
#include "db/DbError.h"

namespace patronvault {

QDate businessDateOf(const QDateTime &moment)
{
    const QTime time = moment.time();
    const QTime wholeSeconds(time.hour(), time.minute(), time.second());
    return wholeSeconds > QTime(12, 0, 0) ? moment.date() : moment.date().addDays(-1);
}

QDateTime databaseNow(db::Connection &conn)
{
    const QString text = conn.scalar(QStringLiteral("SELECT ") + conn.dialect().currentDateTime()).toString();
    const QDateTime now = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!now.isValid())
        throw db::DbError(QStringLiteral("The database server's clock answered \"%1\", not a date and time.").arg(text));
    return now;
}

QString workDate(db::Connection &conn)
{
    return conn.scalar(QStringLiteral("SELECT work_date FROM business_day WHERE id = 1")).toString();
}

void ensureWorkDate(db::Connection &conn, const QDateTime &now)
{
    db::inTransaction(conn, [&] {
        conn.execute(QStringLiteral("INSERT INTO business_day (id, work_date) SELECT 1, ? "
                                    "WHERE NOT EXISTS (SELECT 1 FROM business_day WHERE id = 1)"),
                     {businessDateOf(now).toString(QStringLiteral("yyyy-MM-dd"))});
    });
}

} // namespace patronvault
