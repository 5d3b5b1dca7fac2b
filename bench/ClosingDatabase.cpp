/*
 * Builds one database with a day of paid bills and closes that day in two ways, one through the
 * stored procedure and one with plain SQL. Both ways work on the connection and the day that the
 * constructor prepares. A closing empties the open tables of finished bills and moves the work
 * date on, so restore() has to run before the next closing can find the same rows. The column
 * lists are read from the tables at run time, so the copies follow the schema.
 */
#include "ClosingDatabase.h"
#include "BenchEngines.h"
#include "CashSaleDatabase.h"
#include "db/StoredProc.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/Database.h"
#include "patronvault/DemoData.h"
#include <QDate>
#include <stdexcept>

namespace {

const QString kBills = QStringLiteral("T_帐单库");
const QString kLines = QStringLiteral("T_消费明细库");
const QString kPayments = QStringLiteral("T_帐单付款方式明细");
const QString kHistoryBills = QStringLiteral("T_历史帐单库");
const QString kHistoryLines = QStringLiteral("T_历史消费明细库");
const QString kHistoryPayments = QStringLiteral("T_历史帐单付款方式明细");

} // namespace

// The order matters: the work date is read after the demo data is in, and the bills are then
// filled in for that date. m_day keeps it because closing changes the stored date and restore()
// must write the old one back.
ClosingDatabase::ClosingDatabase(const QString &connectionString, int billsInDay)
{
    m_conn.setConnectionString(connectionString);
    m_conn.open();
    patronvault::prepareDatabase(m_conn);
    patronvault::insertDemoData(m_conn, QStringLiteral("1234"), QDate::currentDate());
    m_day = patronvault::workDate(m_conn);
    fillDay(m_conn, m_day, 1, billsInDay);
    refreshStatistics(m_conn);
}

// Returns the columns both tables have, in the history table's order and ignoring case. The query
// date is left out because callers supply it themselves: compare() gives 0, thus false, for that
// name.
QStringList ClosingDatabase::shared(const QString &current, const QString &history)
{
    const QStringList from = m_conn.columnNames(current);
    QStringList columns;
    for (const QString &column : m_conn.columnNames(history)) {
        if (from.contains(column, Qt::CaseInsensitive) && column.compare(QStringLiteral("查询日期"), Qt::CaseInsensitive))
            columns << column;
    }
    return columns;
}

void ClosingDatabase::projectClosing()
{
    db::StoredProc closing(&m_conn, QStringLiteral("usp_SysInitialize"));
    closing.execProc();
    if (closing.returnValue() != 0)
        throw std::runtime_error("usp_SysInitialize refused");
}

void ClosingDatabase::floorClosing()
{
    // The bills carry their own query date, so it is added back here; lines and payments get
    // theirs from the bill they belong to.
    const QString bills = (shared(kBills, kHistoryBills) << QStringLiteral("查询日期")).join(u',');
    const QString lines = shared(kLines, kHistoryLines).join(u',');
    const QString payments = shared(kPayments, kHistoryPayments).join(u',');
    // Going through QDate carries month and year ends, so 2024-05-31 becomes 2024-06-01.
    const QString next = QDate::fromString(m_day, QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    db::inTransaction(m_conn, [&] {
        // Runs first because it reads rows that the statements below delete. Each subquery is an
        // aggregate without GROUP BY and yields one row even for no bills, so the cross join gives
        // a single summary row. The first parameter is the stored date, the other three filter the
        // subqueries.
        m_conn.execute(QStringLiteral(
            "INSERT INTO T_历史日营业汇总统计表 (查询日期, 开台次数, 消费人数, 赠送合计, 折扣合计, 菜类消费金额, "
            "房台费合计, 小时费合计, 节目费合计, 服务费合计, 现金合计, 信用卡合计, 会员卡, 签单合计, 记帐合计, "
            "公司数合计, 跑单合计, 应收合计, 实收合计) "
            "SELECT ?, b.n, 0, 0, b.d, l.s, 0, 0, 0, 0, p.c1, p.c2, p.c3, p.c4, 0, p.c5, 0, b.r, b.rc FROM "
            "(SELECT COUNT(*) AS n, COALESCE(SUM(折扣金额), 0) AS d, COALESCE(SUM(应收金额), 0) AS r, "
            " COALESCE(SUM(实收金额), 0) AS rc FROM T_帐单库 WHERE 帐单状态代码 = 1 AND 查询日期 = ?) b, "
            "(SELECT COALESCE(SUM(x.金额), 0) AS s FROM T_消费明细库 x JOIN T_帐单库 y ON y.帐单号 = x.帐单号 "
            " WHERE y.帐单状态代码 = 1 AND y.查询日期 = ? AND x.取消单否 = 0) l, "
            "(SELECT COALESCE(SUM(CASE WHEN x.付款方式名称 = '现金' THEN x.付款金额 END), 0) AS c1, "
            " COALESCE(SUM(CASE WHEN x.付款方式名称 = '信用卡' THEN x.付款金额 END), 0) AS c2, "
            " COALESCE(SUM(CASE WHEN x.付款方式名称 = '会员卡' THEN x.付款金额 END), 0) AS c3, "
            " COALESCE(SUM(CASE WHEN x.付款方式名称 = '抵扣券' THEN x.付款金额 END), 0) AS c4, "
            " COALESCE(SUM(CASE WHEN x.付款方式名称 = '免单' THEN x.付款金额 END), 0) AS c5 "
            " FROM T_帐单付款方式明细 x JOIN T_帐单库 y ON y.帐单号 = x.帐单号 "
            " WHERE y.帐单状态代码 = 1 AND y.查询日期 = ?) p"),
            {m_day, m_day, m_day, m_day});
        m_conn.execute(QStringLiteral("INSERT INTO T_历史帐单库 (%1) SELECT %1 FROM T_帐单库 WHERE 帐单状态代码 <> 0")
                           .arg(bills));
        const std::pair<const QString &, const QString &> rows[] = {{kLines, lines}, {kPayments, payments}};
        for (const auto &[table, columns] : rows) {
            // Both joined tables have the bill number, so a bare name would be ambiguous: "a,b"
            // becomes "r.a,r.b".
            QStringList prefixed = columns.split(u',');
            for (QString &c : prefixed)
                c.prepend(QStringLiteral("r."));
            m_conn.execute(QStringLiteral("INSERT INTO %1 (%2, 查询日期) SELECT %3, b.查询日期 FROM %4 r "
                                          "JOIN T_帐单库 b ON b.帐单号 = r.帐单号 WHERE b.帐单状态代码 <> 0")
                               .arg(table == kLines ? kHistoryLines : kHistoryPayments, columns,
                                    prefixed.join(u','), table),
                           {});
            // The bill's state selects these rows, so the bills themselves must stay until both
            // detail tables are done.
            m_conn.execute(QStringLiteral("DELETE FROM %1 WHERE 帐单号 IN (SELECT 帐单号 FROM T_帐单库 "
                                          "WHERE 帐单状态代码 <> 0)").arg(table));
        }
        m_conn.execute(QStringLiteral("DELETE FROM T_帐单库 WHERE 帐单状态代码 <> 0"));
        m_conn.execute(QStringLiteral("UPDATE business_day SET work_date = ? WHERE id = 1"), {next});
    });
}

// Copies back whatever the history tables hold, without filtering by day, and empties them. Bills
// need their query date named explicitly since shared() drops it.
void ClosingDatabase::restore()
{
    const std::pair<QString, QString> tables[] = {
        {kBills, kHistoryBills}, {kLines, kHistoryLines}, {kPayments, kHistoryPayments}};
    db::inTransaction(m_conn, [&] {
        for (const auto &[current, history] : tables) {
            QStringList columns = shared(current, history);
            if (current == kBills)
                columns << QStringLiteral("查询日期");
            m_conn.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(current, columns.join(u','), history));
            m_conn.execute(QStringLiteral("DELETE FROM %1").arg(history));
        }
        m_conn.execute(QStringLiteral("DELETE FROM T_历史日营业汇总统计表"));
        m_conn.execute(QStringLiteral("UPDATE business_day SET work_date = ? WHERE id = 1"), {m_day});
    });
    refreshStatistics(m_conn);
}
