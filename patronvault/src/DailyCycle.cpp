#include "patronvault/DailyCycle.h"
#include "patronvault/BusinessDay.h"
#include "db/Connection.h"
#include "db/UpdatedRow.h"
#include "db/DbError.h"
#include <algorithm>

namespace patronvault {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int kSequenceDigits = 7;
constexpr qint64 kLastSequence = 9999999;

// Tables whose rows carry a bill number.
const char *const kBillNumberTables[] = {
    "T_帐单库",           "T_历史帐单库",           "T_消费明细库",
    "T_历史消费明细库",   "T_帐单付款方式明细",     "T_历史帐单付款方式明细",
};

bool closedBillExists(db::Connection &conn, const QString &number)
{
    return conn.scalar(QStringLiteral("SELECT 1 FROM T_历史帐单库 WHERE 帐单号 = ?"), {number}).isValid();
}

} // namespace

bool previousDayOpen(db::Connection &conn, const QDate &today)
{
    // The earliest date from the first key of its index, whatever plan a
    // server keeps for the prepared statement (a comparison with a parameter
    // may get a scan of the whole day).
    const QVariant earliest = conn.scalar(QStringLiteral("SELECT 查询日期 FROM T_帐单库 ORDER BY 查询日期 LIMIT 1"));
    return earliest.isValid() && earliest.toString() < today.toString(kDateFormat);
}

QString rollWorkDateForward(db::Connection &conn, const QDate &today)
{
    const QString todayText = today.toString(kDateFormat);
    QString current = workDate(conn);
    if (current.isEmpty()) {
        conn.execute(QStringLiteral("INSERT INTO business_day (id, work_date) VALUES (1, ?)"), {todayText});
        return todayText;
    }
    if (current < todayText && !previousDayOpen(conn, today)) {
        conn.execute(QStringLiteral("UPDATE business_day SET work_date = ? WHERE id = 1"), {todayText});
        current = todayText;
    }
    return current;
}

QDate workDateAfterClosing(const QDate &closed, const QDate &today)
{
    return std::max(today, std::min(closed.addDays(1), today.addDays(1)));
}

namespace {

// The highest sequence of the day in one table. The descending index seek
// reads one key; only a top key that is no number (never written by
// nextBillNumber) falls back to reading the day's range.
qint64 lastSequence(db::Connection &conn, const QString &table, const QString &low, const QString &high)
{
    const QString range = QStringLiteral("FROM %1 WHERE 帐单号 >= ? AND 帐单号 <= ? AND length(帐单号) = 15").arg(table);
    const QString top =
        conn.scalar(QStringLiteral("SELECT 帐单号 %1 ORDER BY 帐单号 DESC LIMIT 1").arg(range), {low, high}).toString();
    if (top.isEmpty())
        return 0;
    bool number = false;
    const qint64 sequence = top.mid(8).toLongLong(&number);
    if (number && std::all_of(top.cbegin() + 8, top.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return sequence;
    return conn.scalar(QStringLiteral("SELECT MAX(CAST(substr(帐单号, 9) AS INTEGER)) %1").arg(range), {low, high})
        .toLongLong();
}

} // namespace

QString nextBillNumber(db::Connection &conn, const QDate &businessDate)
{
    const QString date = businessDate.toString(kDateFormat);
    const QString prefix = businessDate.toString(QStringLiteral("yyyyMMdd"));
    // The date's counter moves on and hands back the new sequence.
    const std::optional<QVariant> moved = db::updateOneRow(
        conn, QStringLiteral("UPDATE bill_number SET last_sequence = last_sequence + 1 WHERE business_date = ?"), {date},
        QStringLiteral("last_sequence"), QStringLiteral("SELECT last_sequence FROM bill_number WHERE business_date = ?"),
        {date});
    qint64 taken = moved ? moved->toLongLong() : 0;
    if (!moved) {
        // The first number of the date: go on from what the tables hold.
        const QString low = prefix + QString(kSequenceDigits, u'0');
        const QString high = prefix + QString(kSequenceDigits, u'9');
        qint64 last = 0;
        for (const char *table : kBillNumberTables)
            last = std::max(last, lastSequence(conn, QString::fromUtf8(table), low, high));
        taken = last + 1;
        conn.execute(QStringLiteral("INSERT INTO bill_number (last_sequence, business_date) VALUES (?, ?)"),
                     {taken, date});
    }
    for (qint64 sequence = taken; sequence <= kLastSequence; ++sequence) {
        const QString number = prefix + QStringLiteral("%1").arg(sequence, kSequenceDigits, 10, QChar(u'0'));
        if (closedBillExists(conn, number))
            continue;
        if (sequence != taken)
            conn.execute(QStringLiteral("UPDATE bill_number SET last_sequence = ? WHERE business_date = ?"),
                         {sequence, date});
        return number;
    }
    throw db::DbError(QStringLiteral("No bill number is left for the business date %1.")
                          .arg(businessDate.toString(kDateFormat)));
}

} // namespace patronvault
