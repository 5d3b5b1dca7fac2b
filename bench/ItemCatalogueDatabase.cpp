/*
 * Fills an empty database with a generated catalogue through the data module's own connection, so
 * the module is ready to query it afterwards. One INSERT ... SELECT over a number series makes all
 * items, with engine-specific SQL only for the series and the code.
 */
#include "ItemCatalogueDatabase.h"
#include "BenchEngines.h"
#include "db/Connection.h"
#include "patronvault/Database.h"
#include <stdexcept>

ItemCatalogueDatabase::ItemCatalogueDatabase(const QString &folder, const QString &connectionString, int items)
    : m_dm(std::make_unique<tillora::TDMod>(folder))
{
    // The numbers run from 0 to items - 1, so 65536 items end at 65535, which is FFFF.
    if (items > 0x10000)
        throw std::invalid_argument("at most 65536 items have a four-digit code");
    db::Connection &conn = m_dm->ADOConnection();
    conn.setConnectionString(connectionString);
    conn.open();
    patronvault::prepareDatabase(conn);
    // The numbers 0 .. ?-1 as n(k), and k as four hexadecimal digits.
    const QString series = numberSeries(conn, QStringLiteral("n"), QStringLiteral("k"), 0, QStringLiteral("? - 1"));
    const QString code = perEngine(conn, QStringLiteral("printf('%04X', k)"), QStringLiteral("upper(lpad(to_hex(k), 4, '0'))"));
    db::inTransaction(conn, [&] {
        conn.execute(QStringLiteral("INSERT INTO T_菜类库 (菜类代码, 菜类名称, 菜类统计代码) VALUES "
                                    "('10', '热菜', '01'), ('11', '凉菜', '01'), ('20', '酒水', '02'), ('21', '香烟', '02')"));
        // For k = 255 this gives code 00FF, category 21 (255 % 4 = 3), first price 380255 and
        // discount allowed, as k is odd.
        conn.execute(series + QStringLiteral(
                         "INSERT INTO T_菜品库 (菜品代码, 菜品名称, 拼音, 菜类代码, 单位, 单价1, 单价2, 单价3, 会员单价, "
                         "提成金额, 成本, 成本价, 启用允许打折, 启用允许赠送, 启用状态) "
                         "SELECT %1, '宫保鸡丁' || k, 'gbjd' || k, "
                         "CASE k % 4 WHEN 0 THEN '10' WHEN 1 THEN '11' WHEN 2 THEN '20' ELSE '21' END, '份', "
                         "380000 + k, 360000, 340000, 320000, 10000, 150000, 150000, k % 2, 0, 1 FROM n").arg(code),
                     {items});
        conn.execute(QStringLiteral("INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码) "
                                    "VALUES (?, '2024-05-01', '000001', '王丽', 0)"),
                     {kBill});
    });
    // Gathered after the rows are in, so the statistics describe the filled tables.
    analyzeDatabase(conn);
}
