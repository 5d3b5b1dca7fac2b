#include "ProcedureParams.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/DailyCycle.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace patronvault::proc {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Columns of the history table that the current table has too, in the
// history table's order (the history tables add 查询日期).
QStringList sharedColumns(db::Connection &conn, const QString &current, const QString &history)
{
    const QStringList from = conn.columnNames(current);
    QStringList columns;
    for (const QString &column : conn.columnNames(history)) {
        if (from.contains(column, Qt::CaseInsensitive))
            columns << column;
    }
    return columns;
}

QString prefixed(const QStringList &columns, const QString &alias)
{
    QStringList list;
    for (const QString &c : columns)
        list << alias + '.' + c;
    return list.join(QStringLiteral(", "));
}

// Copies the lines or payments of the bills that leave the open day, and
// those whose bill no longer exists, under their bill's business date.
void copyBillRows(db::Connection &conn, const QString &current, const QString &history, const QString &workDate)
{
    QStringList columns = sharedColumns(conn, current, history);
    columns.removeAll(QStringLiteral("查询日期"));
    conn.execute(QStringLiteral("INSERT INTO %2 (%3, 查询日期) SELECT %4, COALESCE(b.查询日期, ?) "
                                "FROM %1 r LEFT JOIN T_帐单库 b ON b.帐单号 = r.帐单号 "
                                "WHERE b.帐单号 IS NULL OR b.帐单状态代码 <> 0")
                     .arg(current, history, columns.join(QStringLiteral(", ")), prefixed(columns, QStringLiteral("r"))),
                 {workDate});
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE 帐单号 NOT IN "
                                "(SELECT 帐单号 FROM T_帐单库 WHERE 帐单状态代码 = 0)")
                     .arg(current));
}

// Business dates of the bills that leave the open day.
QStringList closedDates(db::Connection &conn)
{
    QSqlQuery query = conn.query(QStringLiteral("SELECT DISTINCT 查询日期 FROM T_帐单库 WHERE 帐单状态代码 <> 0"));
    QStringList dates;
    while (query.next())
        dates << query.value(0).toString();
    return dates;
}

// The day row of T_历史日营业汇总统计表 from the settled bills (帐单状态代码 1)
// of one business date: bill count, discounts, item sales (lines not
// cancelled), the payments by tender, amounts receivable and received. The
// charges this front desk does not keep (rooms, hours, shows, service,
// guests, gifts, on account, unpaid) are 0.
struct DaySummary {
    qint64 bills = 0;
    Money discounts;
    Money itemSales;
    Money cash;
    Money creditCard;
    Money memberCard;
    Money vouchers;
    Money freeBills;
    Money receivable;
    Money received;
};

// Three passes over the day: the bills, their lines, their payments by tender.
DaySummary summariseDay(db::Connection &conn, const QString &date)
{
    DaySummary s;
    const QVariantList bills =
        conn.firstRow(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(折扣金额), 0), COALESCE(SUM(应收金额), 0), "
                                     "COALESCE(SUM(实收金额), 0) FROM T_帐单库 "
                                     "WHERE 帐单状态代码 = 1 AND 查询日期 = ?"),
                      {date});
    if (!bills.isEmpty()) {
        s.bills = bills.at(0).toLongLong();
        s.discounts = moneyColumn(bills.at(1));
        s.receivable = moneyColumn(bills.at(2));
        s.received = moneyColumn(bills.at(3));
    }
    s.itemSales = moneyColumn(conn.scalar(QStringLiteral("SELECT COALESCE(SUM(l.金额), 0) FROM T_消费明细库 l "
                                                         "JOIN T_帐单库 b ON b.帐单号 = l.帐单号 "
                                                         "WHERE b.帐单状态代码 = 1 AND b.查询日期 = ? AND l.取消单否 = 0"),
                                          {date}));
    const std::pair<const char *, Money DaySummary::*> tenders[] = {
        {"现金", &DaySummary::cash},         {"信用卡", &DaySummary::creditCard},
        {"会员卡", &DaySummary::memberCard}, {"抵扣券", &DaySummary::vouchers},
        {"免单", &DaySummary::freeBills},
    };
    QSqlQuery payments = conn.query(QStringLiteral("SELECT p.付款方式名称, COALESCE(SUM(p.付款金额), 0) "
                                                   "FROM T_帐单付款方式明细 p JOIN T_帐单库 b ON b.帐单号 = p.帐单号 "
                                                   "WHERE b.帐单状态代码 = 1 AND b.查询日期 = ? GROUP BY p.付款方式名称"),
                                    {date});
    while (payments.next()) {
        const QString word = payments.value(0).toString();
        for (const auto &[name, field] : tenders) {
            if (word == QString::fromUtf8(name))
                s.*field = moneyColumn(payments.value(1));
        }
    }
    return s;
}

// Writes the day row, or adds to it when the date was closed before (a
// second closing within one business day), so that each date keeps one row.
void writeDayRow(db::Connection &conn, const QString &date, const DaySummary &s)
{
    const QStringList columns = {
        QStringLiteral("开台次数"),   QStringLiteral("消费人数"),   QStringLiteral("赠送合计"),
        QStringLiteral("折扣合计"),   QStringLiteral("菜类消费金额"), QStringLiteral("房台费合计"),
        QStringLiteral("小时费合计"), QStringLiteral("节目费合计"), QStringLiteral("服务费合计"),
        QStringLiteral("现金合计"),   QStringLiteral("信用卡合计"), QStringLiteral("会员卡"),
        QStringLiteral("签单合计"),   QStringLiteral("记帐合计"),   QStringLiteral("公司数合计"),
        QStringLiteral("跑单合计"),   QStringLiteral("应收合计"),   QStringLiteral("实收合计"),
    };
    const QVariant none = Money().toVariant();
    const QVariantList values = {s.bills,
                                 0,
                                 none,
                                 s.discounts.toVariant(),
                                 s.itemSales.toVariant(),
                                 none,
                                 none,
                                 none,
                                 none,
                                 s.cash.toVariant(),
                                 s.creditCard.toVariant(),
                                 s.memberCard.toVariant(),
                                 s.vouchers.toVariant(),
                                 none,
                                 s.freeBills.toVariant(),
                                 none,
                                 s.receivable.toVariant(),
                                 s.received.toVariant()};
    const bool exists = conn.scalar(QStringLiteral("SELECT 1 FROM T_历史日营业汇总统计表 WHERE 查询日期 = ?"), {date})
                            .isValid();
    if (exists) {
        QStringList sets;
        for (const QString &c : columns)
            sets << QStringLiteral("%1 = COALESCE(%1, 0) + ?").arg(c);
        conn.execute(QStringLiteral("UPDATE T_历史日营业汇总统计表 SET %1 WHERE 查询日期 = ?").arg(sets.join(", ")),
                     values + QVariantList{date});
        return;
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    conn.execute(QStringLiteral("INSERT INTO T_历史日营业汇总统计表 (查询日期, %1) VALUES (?, %2)")
                     .arg(columns.join(", "), marks.join(", ")),
                 QVariantList{date} + values);
}

} // namespace

// The daily closing. In the caller's one transaction:
//  - the settled and void bills (帐单状态代码 1, 2) of T_帐单库 move to
//    T_历史帐单库, their lines and payments to the history tables under the
//    bill's 查询日期 (lines and payments left without a bill go along under
//    the open day);
//  - each business date closed gets its row in T_历史日营业汇总统计表 (the
//    open day gets one also when it had no bills);
//  - bills still open (帐单状态代码 0, a sale running at another front desk)
//    stay with their lines and carry over to the next business day;
//  - business_day advances (workDateAfterClosing).
// Returns 0.
db::ProcedureDef usp_SysInitialize()
{
    auto fn = [](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        const QDate today = businessDateOf(databaseNow(conn));
        const QString openDay = rollWorkDateForward(conn, today);

        QStringList dates = closedDates(conn);
        if (!dates.contains(openDay))
            dates << openDay;
        for (const QString &date : dates)
            writeDayRow(conn, date, summariseDay(conn, date));

        const QStringList billColumns = sharedColumns(conn, QStringLiteral("T_帐单库"), QStringLiteral("T_历史帐单库"));
        conn.execute(QStringLiteral("INSERT INTO T_历史帐单库 (%1) SELECT %1 FROM T_帐单库 WHERE 帐单状态代码 <> 0")
                         .arg(billColumns.join(", ")));
        copyBillRows(conn, QStringLiteral("T_消费明细库"), QStringLiteral("T_历史消费明细库"), openDay);
        copyBillRows(conn, QStringLiteral("T_帐单付款方式明细"), QStringLiteral("T_历史帐单付款方式明细"), openDay);
        conn.execute(QStringLiteral("DELETE FROM T_帐单库 WHERE 帐单状态代码 <> 0"));

        const QString next =
            workDateAfterClosing(QDate::fromString(openDay, kDateFormat), today).toString(kDateFormat);
        conn.execute(QStringLiteral("UPDATE T_帐单库 SET 查询日期 = ? WHERE 帐单状态代码 = 0"), {next});
        conn.execute(QStringLiteral("UPDATE business_day SET work_date = ? WHERE id = 1"), {next});
        return 0;
    };
    return {fn, {}};
}

} // namespace patronvault::proc
