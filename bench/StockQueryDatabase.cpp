/*
 * Builds a one-warehouse stock database with goods, bills and a year of movements, computed inside
 * the engine by INSERT ... SELECT over a number series. Every value derives from the row number i,
 * which is what makes separately inserted bills, movements and goods agree on their codes. The
 * order counts: stock rows are copied from the goods, and their quantities are summed from the
 * movements at the end.
 */
#include "StockQueryDatabase.h"
#include "BenchEngines.h"
#include "patronvault/Database.h"

StockQueryDatabase::StockQueryDatabase(const QString &connectionString, int goods, int movements)
    : m_today(QDate::currentDate())
{
    m_conn.setConnectionString(connectionString);
    m_conn.open();
    patronvault::prepareDatabase(m_conn);
    // Movement i falls i * 365 / movements days after this date, which is 0 to 364, so the last
    // ones land on today.
    const QString first = m_today.addDays(-364).toString(QStringLiteral("yyyy-MM-dd"));
    // The series text goes in front of each statement, so its row count must be the first bound
    // value.
    const QString series = numberSeries(m_conn, QStringLiteral("n"), QStringLiteral("i"), 0, QStringLiteral("? - 1"));
    // A text of the form 'yyyy-MM-dd HH:mm:ss' that many days and seconds after a date.
    const QString moment = perEngine(
        m_conn,
        QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', ?, '+' || (i * 365 / ?) || ' days', '+' || (i % 86400) || ' seconds')"),
        QStringLiteral("to_char(CAST(? AS TIMESTAMP) + (i * 365 / ?) * INTERVAL '1 day' + (i % 86400) * INTERVAL '1 second', "
                       "'YYYY-MM-DD HH24:MI:SS')"));
    db::inTransaction(m_conn, [&] {
        m_conn.execute(QStringLiteral("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB, ChuKuFS, JiJiaFS) "
                                      "VALUES ('00009', '大库', 0, 0, 1)"));
        m_conn.execute(QStringLiteral("INSERT INTO SR_Sys_CheckItem (LeiBieBM, LeiBieMC, ShangJiBM) VALUES "
                                      "('A', '甲', NULL), ('A1', '甲一', 'A'), ('A2', '甲二', 'A'), ('B', '乙', NULL), "
                                      "('B1', '乙一', 'B'), ('B2', '乙二', 'B')"));
        // The class codes must match the rows above: i = 3 gives class B and subclass B2, since 1
        // + 3 / 2 % 2 is 2.
        m_conn.execute(series + QStringLiteral(
            "INSERT INTO SR_Sys_Article (ShangPinBM, ShangPinMC, DanWei, XiaoDanWei, BaoZhuang, LingShouDJ, PinYinMa, "
            "LeiBieBM, MingXiLBBM) "
            "SELECT 'G' || %1, '商品' || i, '箱', '瓶', 240000, 1200000 + i % 1000 * 100, "
            "'SP' || %1, CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END, "
            "CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END || (1 + i / 2 % 2) FROM n").arg(zeroPadded(m_conn, QStringLiteral("i"), 7)),
            {goods});
        // Quantities start at 0, and goods without movements stay there, as the server's UPDATE
        // below touches only goods that have some.
        m_conn.execute(QStringLiteral(
            "INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
            "SELECT '00009', ShangPinBM, 0, 800000, LingShouDJ FROM SR_Sys_Article"));
        // Ten lines per bill; every third bill issues, the others receive.
        const int bills = (movements + 9) / 10;
        // The bill count is rounded up, so 25 movements get 3 bills, the last one partly filled.
        m_conn.execute(series + QStringLiteral(
            "INSERT INTO SR_Import (RuKuDH, KuFangBM, RuKuLB, ChuKuDW, ZhiDanR, ZhiDanRQ, ShenHeR, ShenHeRQ, DanJuZT) "
            "SELECT 'R' || %1, '00009', 0, NULL, '1', ?, '1', ?, 2 FROM n WHERE i % 3 <> 0").arg(zeroPadded(m_conn, QStringLiteral("i"), 9)),
            {bills, first, first});
        m_conn.execute(series + QStringLiteral(
            "INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, ZhiDanR, ZhiDanRQ, ShenHeR, ShenHeRQ, DanJuZT) "
            "SELECT 'C' || %1, '00009', 2, '1', ?, '1', ?, 2 FROM n WHERE i % 3 = 0").arg(zeroPadded(m_conn, QStringLiteral("i"), 9)),
            {bills, first, first});
        m_conn.execute(series + QStringLiteral(
            "INSERT INTO SR_AccountSum (KuFangBM, QiJianBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, "
            "ShangPinBM, ShangPinMC, DanWei, PiHao, ShuLiang, CBDJ, LingShouDJ) "
            "SELECT '00009', ' ', %1, "
            "CASE WHEN i / 10 % 3 = 0 THEN 0 ELSE 1 END, CASE WHEN i / 10 % 3 = 0 THEN 2 ELSE 1 END, "
            "CASE WHEN i / 10 % 3 = 0 THEN 2 ELSE 0 END, "
            "CASE WHEN i / 10 % 3 = 0 THEN 'C' ELSE 'R' END || %2, i % 10 + 1, "
            "'G' || %3, '商品', '箱', NULL, (1 + i % 5) * 10000, 812345, "
            "1200000 FROM n").arg(moment, zeroPadded(m_conn, QStringLiteral("(i / 10)"), 9), zeroPadded(m_conn, QStringLiteral("(i * 7919 % ?)"), 7)),
            {movements, first, movements, goods});
        // The stock each goods' movements leave (a server would look up every goods' rows one by one).
        m_conn.execute(perEngine(
            m_conn,
            QStringLiteral("UPDATE SR_Store SET KuCunShu = (SELECT coalesce(sum(CASE FangXiang WHEN 1 THEN ShuLiang "
                           "ELSE -ShuLiang END), 0) FROM SR_AccountSum j WHERE j.KuFangBM = SR_Store.KuFangBM AND "
                           "j.ShangPinBM = SR_Store.ShangPinBM)"),
            QStringLiteral("UPDATE SR_Store s SET KuCunShu = m.q FROM (SELECT KuFangBM, ShangPinBM, "
                           "sum(CASE FangXiang WHEN 1 THEN ShuLiang ELSE -ShuLiang END) AS q FROM SR_AccountSum "
                           "GROUP BY KuFangBM, ShangPinBM) m WHERE m.KuFangBM = s.KuFangBM AND m.ShangPinBM = s.ShangPinBM")));
    });
    refreshStatistics(m_conn);
}
