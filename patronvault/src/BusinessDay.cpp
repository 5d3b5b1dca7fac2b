/*
 * Assigns moments to business days, which change at noon, and looks after the row with id 1 in
 * business_day. The current time is taken from the database server as text and checked by
 * clockMoment, so databaseNowText and databaseNow either return a real date and time or throw.
 * ensureWorkDate leaves the choice of moment to its caller and fills the row in when it is
 * missing.
 */
#include "patronvault/BusinessDay.h"
#include "db/Connection.h"
#include "db/DbError.h"

namespace patronvault {

QDate businessDateOf(const QDateTime &moment)
{
    const QTime time = moment.time();
    const QTime wholeSeconds(time.hour(), time.minute(), time.second());
    // Milliseconds are dropped first, so 12:00:00.900 on 2 May still belongs to 1 May, and
    // 12:00:01 is the first time that belongs to 2 May.
    return wholeSeconds > QTime(12, 0, 0) ? moment.date() : moment.date().addDays(-1);
}

namespace {

// The moment a clock's "yyyy-MM-dd HH:mm:ss" names; invalid for any other text.
// Read by hand: QDateTime::fromString costs more than the statement.
QDateTime clockMoment(const QString &text)
{
    static const QString shape = QStringLiteral("0000-00-00 00:00:00");
    if (text.size() != shape.size())
        return {};
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= u'0' && text[i] <= u'9';
        if (shape[i] == u'0' ? !digit : text[i] != shape[i])
            return {};
    }
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The shape alone would let 2024-02-30 or 25:00:00 through.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

QString databaseNowText(db::Connection &conn)
{
    const QString text = conn.scalar(QStringLiteral("SELECT ") + conn.dialect().currentDateTime()).toString();
    if (!clockMoment(text).isValid())
        throw db::DbError(QStringLiteral("The database server's clock answered \"%1\", not a date and time.").arg(text));
    return text;
}

QDateTime databaseNow(db::Connection &conn)
{
    return clockMoment(databaseNowText(conn));
}

QString workDate(db::Connection &conn)
{
    return conn.scalar(QStringLiteral("SELECT work_date FROM business_day WHERE id = 1")).toString();
}

void ensureWorkDate(db::Connection &conn, const QDateTime &now)
{
    db::inTransaction(conn, [&] {
        // The NOT EXISTS test keeps a work date that is already stored, so repeated calls do not
        // move it.
        conn.execute(QStringLiteral("INSERT INTO business_day (id, work_date) SELECT 1, ? "
                                    "WHERE NOT EXISTS (SELECT 1 FROM business_day WHERE id = 1)"),
                     {businessDateOf(now).toString(QStringLiteral("yyyy-MM-dd"))});
    });
}

} // namespace patronvault
