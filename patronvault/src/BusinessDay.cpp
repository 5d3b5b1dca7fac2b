#include "patronvault/BusinessDay.h"
#include "db/Connection.h"

namespace patronvault {

QDate businessDateOf(const QDateTime &moment)
{
    const QTime time = moment.time();
    const QTime wholeSeconds(time.hour(), time.minute(), time.second());
    return wholeSeconds > QTime(12, 0, 0) ? moment.date() : moment.date().addDays(-1);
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
