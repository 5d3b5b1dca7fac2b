#include "StockQueryDatabase.h"
#include "patronvault/Database.h"

StockQueryDatabase::StockQueryDatabase(const QString &file, int goods, int movements)
    : m_file(file), m_today(QDate::currentDate())
{
    m_conn.setConnectionString(QStringLiteral("Data Source=%1").arg(file));
    m_conn.open();
    patronvault::prepareDatabase(m_conn);
    const QString first = m_today.addDays(-364).toString(QStringLiteral("yyyy-MM-dd"));
    db::inTransaction(m_conn, [&] {
        m_conn.execute(QStringLiteral("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB, ChuKuFS, JiJiaFS) "
                                      "VALUES ('00009', '大库', 0, 0, 1)"));
        m_conn.execute(QStringLiteral("INSERT INTO SR_Sys_CheckItem (LeiBieBM, LeiBieMC, ShangJiBM) VALUES "
                                      "('A', '甲', NULL), ('A1', '甲一', 'A'), ('A2', '甲二', 'A'), ('B', '乙', NULL), "
                                      "('B1', '乙一', 'B'), ('B2', '乙二', 'B')"));
        m_conn.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO SR_Sys_Article (ShangPinBM, ShangPinMC, DanWei, XiaoDanWei, BaoZhuang, LingShouDJ, PinYinMa, "
            "LeiBieBM, MingXiLBBM) "
            "SELECT 'G' || substr('0000000' || i, -7), '商品' || i, '箱', '瓶', 240000, 1200000 + i % 1000 * 100, "
            "'SP' || substr('0000000' || i, -7), CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END, "
            "CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END || (1 + i / 2 % 2) FROM n"),
            {goods});
        m_conn.execute(QStringLiteral(
            "INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
            "SELECT '00009', ShangPinBM, 0, 800000, LingShouDJ FROM SR_Sys_Article"));
        // Ten lines per bill; every third bill issues, the others receive.
        const int bills = (movements + 9) / 10;
        m_conn.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO SR_Import (RuKuDH, KuFangBM, RuKuLB, ChuKuDW, ZhiDanR, ZhiDanRQ, ShenHeR, ShenHeRQ, DanJuZT) "
            "SELECT 'R' || substr('000000000' || i, -9), '00009', 0, NULL, '1', ?, '1', ?, 2 FROM n WHERE i % 3 <> 0"),
            {bills, first, first});
        m_conn.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, ZhiDanR, ZhiDanRQ, ShenHeR, ShenHeRQ, DanJuZT) "
            "SELECT 'C' || substr('000000000' || i, -9), '00009', 2, '1', ?, '1', ?, 2 FROM n WHERE i % 3 = 0"),
            {bills, first, first});
        m_conn.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO SR_AccountSum (KuFangBM, QiJianBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, "
            "ShangPinBM, ShangPinMC, DanWei, PiHao, ShuLiang, CBDJ, LingShouDJ) "
            "SELECT '00009', ' ', "
            "strftime('%Y-%m-%d %H:%M:%S', ?, '+' || (i * 365 / ?) || ' days', '+' || (i % 86400) || ' seconds'), "
            "CASE WHEN i / 10 % 3 = 0 THEN 0 ELSE 1 END, CASE WHEN i / 10 % 3 = 0 THEN 2 ELSE 1 END, "
            "CASE WHEN i / 10 % 3 = 0 THEN 2 ELSE 0 END, "
            "CASE WHEN i / 10 % 3 = 0 THEN 'C' ELSE 'R' END || substr('000000000' || (i / 10), -9), i % 10 + 1, "
            "'G' || substr('0000000' || (i * 7919 % ?), -7), '商品', '箱', NULL, (1 + i % 5) * 10000, 812345, "
            "1200000 FROM n"),
            {movements, first, movements, goods});
        m_conn.execute(QStringLiteral(
            "UPDATE SR_Store SET KuCunShu = (SELECT coalesce(sum(CASE FangXiang WHEN 1 THEN ShuLiang ELSE -ShuLiang END), 0) "
            "FROM SR_AccountSum j WHERE j.KuFangBM = SR_Store.KuFangBM AND j.ShangPinBM = SR_Store.ShangPinBM)"));
    });
}
