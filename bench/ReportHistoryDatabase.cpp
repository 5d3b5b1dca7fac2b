/*
 * Generates a past for the reports: cards, bills with lines and payments, card top-ups and daily
 * totals, ending the day before the current work date. The rows are made inside the database by
 * crossing a list of days with number series. Lines and payments are derived from the bills
 * already inserted, so the order of the statements in fill() matters. Amounts are fixed so that
 * the tables agree with each other.
 */
#include "ReportHistoryDatabase.h"
#include "BenchEngines.h"
#include "db/Connection.h"
#include "patronvault/Database.h"

namespace {

// The days before `last`, as n = 0, 1, ... days back, and their dates.
const QString kSqliteDays = QStringLiteral(
    "WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n + 1 < ?), "
    "days(day) AS (SELECT date(?, '-' || n || ' days') FROM d) ");
// Takes the same two parameters in the same order as the SQLite form, the number of days and then
// the last day, so callers bind both alike. With 3 and 2024-05-10 the days are 05-10, 05-09 and
// 05-08. The casts give the parameters a definite type.
const QString kServerDays = QStringLiteral(
    "WITH d(n) AS (SELECT generate_series(0, CAST(? AS INTEGER) - 1)), "
    "days(day) AS (SELECT to_char(CAST(? AS DATE) - n, 'YYYY-MM-DD') FROM d) ");

} // namespace

ReportHistoryDatabase::ReportHistoryDatabase(const QString &folder, const QString &connectionString, int summaryDays,
                                             int billDays, int billsPerDay)
    : m_dm(std::make_unique<tillora::TDMod>(folder))
{
    db::Connection &conn = m_dm->ADOConnection();
    conn.setConnectionString(connectionString);
    conn.open();
    patronvault::prepareDatabase(conn);
    // The work date is still open, so history stops one day earlier.
    m_lastDay = QDate::fromString(conn.scalar(QStringLiteral("SELECT work_date FROM business_day")).toString(),
                                  QStringLiteral("yyyy-MM-dd"))
                    .addDays(-1);
    fill(summaryDays, billDays, billsPerDay);
}

void ReportHistoryDatabase::fill(int summaryDays, int billDays, int billsPerDay)
{
    db::Connection &conn = m_dm->ADOConnection();
    const QString last = m_lastDay.toString(QStringLiteral("yyyy-MM-dd"));
    const QString days = perEngine(conn, kSqliteDays, kServerDays);
    // The bills' rows numbered 1, 2, ... (the server has no row numbers of its own).
    const QString billRow = perEngine(conn, QStringLiteral("rowid"), QStringLiteral("row_number() OVER (ORDER BY 帐单号)"));
    // Three IDs per bill without overlap: row 1 gets 3, 4, 5 and row 2 gets 6, 7, 8.
    const QString lineRow =
        perEngine(conn, QStringLiteral("h.rowid * 3 + l.k"), QStringLiteral("row_number() OVER (ORDER BY h.帐单号, l.k)"));
    db::inTransaction(conn, [&] {
        conn.execute(QStringLiteral("INSERT INTO T_会员卡分类 (类别代码, 类别名称, 会员卡类型) VALUES "
                                    "('01', '金卡', '储值卡'), ('02', '银卡', '储值卡'), ('03', '八折卡', '折扣卡')"));
        // Makes cards 100000 to 100999. The category code n % 3 + 1 and the CASE on n % 3 must
        // stay in step, so that code 01 goes with the first name.
        conn.execute(numberSeries(conn, QStringLiteral("c"), QStringLiteral("n"), 0, QStringLiteral("999"))
                         + QStringLiteral("INSERT INTO T_会员卡信息 (会员卡编号, 类别代码, 类别名称, 余额, 累计消费金额) "
                                          "SELECT %1, %2, "
                                          "CASE n % 3 WHEN 0 THEN '金卡' WHEN 1 THEN '银卡' ELSE '八折卡' END, "
                                          "5000000, 1000000 FROM c")
                               .arg(zeroPadded(conn, QStringLiteral("100000 + n"), 6), zeroPadded(conn, QStringLiteral("n % 3 + 1"), 2)));
        // The bill number is the date followed by k in seven digits, so bill 12 of 2024-05-10 is
        // 202405100000012. Every tenth bill is paid by card, with a number from 100000 + k % 1000
        // that stays within the cards made above; the others have no card number.
        conn.execute(days + numberSeries(conn, QStringLiteral("b"), QStringLiteral("k"), 1, QStringLiteral("?"), true)
                         + QStringLiteral(
                               "INSERT INTO T_历史帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 结算时间, 折扣率, 实收折扣率, "
                               "折扣金额, 实际消费金额, 应收金额, 实收金额, 付款方式, 帐单打印次数, 帐单状态代码, 会员卡编号, "
                               "币种) SELECT replace(day, '-', '') || %1, day, '000001', '王丽', day || ' 21:30:00', "
                               "100, 100, 0, 750000, 750000, 750000, CASE WHEN k % 10 = 0 THEN '会员卡' ELSE '现金' END, "
                               "1, 1, CASE WHEN k % 10 = 0 THEN %2 END, '人民币' FROM days, b")
                               .arg(zeroPadded(conn, QStringLiteral("k"), 7), zeroPadded(conn, QStringLiteral("100000 + k % 1000"), 6)),
                     {billDays, last, billsPerDay});
        // Three lines of 250000 add up to the bill's 750000.
        conn.execute(QStringLiteral(
            "INSERT INTO T_历史消费明细库 (ID, 帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 备注, 取消单否, "
            "查询日期) SELECT %1, h.帐单号, '010' || l.k, '商品' || l.k, '01', 250000, 1, '瓶', 250000, "
            "'', 0, h.查询日期 FROM T_历史帐单库 h, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) l").arg(lineRow));
        // One payment per bill, for its full amount. The remark holds the card number, or an empty
        // text for cash bills, where it is null.
        conn.execute(QStringLiteral(
            "INSERT INTO T_历史帐单付款方式明细 (ID, 帐单号, 付款方式名称, 付款金额, 应收金额, 备注, 查询日期) "
            "SELECT %1, 帐单号, 付款方式, 实收金额, 应收金额, COALESCE(会员卡编号, ''), 查询日期 FROM T_历史帐单库")
                         .arg(billRow));
        // Ten top-ups a day, on cards 100007, 100014 and so on to 100070. Each adds 1000000 to
        // 4000000, which matches the 5000000 balance the cards were given.
        conn.execute(days + numberSeries(conn, QStringLiteral("r"), QStringLiteral("k"), 1, QStringLiteral("10"), true)
                         + QStringLiteral("INSERT INTO T_会员卡充值记录明细 (会员卡编号, 日期, 充值金额, 增值金额, 存前金额, "
                                          "存后金额, 实收金额, 操作员姓名, 查询日期) SELECT %1, "
                                          "day || ' 20:00:00', 1000000, 0, 4000000, 5000000, 1000000, '王丽', day "
                                          "FROM days, r")
                               .arg(zeroPadded(conn, QStringLiteral("100000 + k * 7"), 6)),
                     {billDays, last});
        // The totals are calculated, not summed from the bills, so summaries can cover a different
        // number of days. They follow the rule of one card bill in ten: 25 bills a day make 2 by
        // card (1500000) and 23 in cash (17250000). The products are 64-bit because 2864 bills
        // would already exceed a 32-bit int.
        conn.execute(days + QStringLiteral(
                         "INSERT INTO T_历史日营业汇总统计表 (查询日期, 开台次数, 消费人数, 赠送合计, 折扣合计, 菜类消费金额, "
                         "房台费合计, 小时费合计, 节目费合计, 服务费合计, 现金合计, 信用卡合计, 会员卡, 签单合计, 记帐合计, "
                         "公司数合计, 跑单合计, 应收合计, 实收合计) SELECT day, ?, 0, 0, 0, ?, 0, 0, 0, 0, ?, 0, ?, 0, 0, "
                         "0, 0, ?, ? FROM days"),
                     {summaryDays, last, billsPerDay, qint64(billsPerDay) * 750000,
                      qint64(billsPerDay - billsPerDay / 10) * 750000, qint64(billsPerDay / 10) * 750000,
                      qint64(billsPerDay) * 750000, qint64(billsPerDay) * 750000});
    });
    analyzeDatabase(conn);
}
