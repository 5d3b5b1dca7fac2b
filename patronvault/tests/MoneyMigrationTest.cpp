/*
 * Fills a version 4 database with floating point amounts, upgrades it and checks that the amounts
 * arrive as whole ten-thousandths. The fixture does the work before each test: it migrates to
 * version 4 only, inserts the rows and then lets prepareDatabase run the remaining steps. The
 * tests read the result through the shared connection and look at rounding, exact sums, ID
 * counters and a repeated upgrade. Rows have to be inserted before prepareDatabase, since later
 * ones would not pass through the conversion.
 */
#include "StoredAmount.h"
#include "TempDatabase.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include "patronvault/Database.h"
#include "patronvault/Schema.h"

using namespace patronvault;

// A database of the floating point schema (version 4), upgraded to exact money.
class MoneyMigration : public PatronvaultDatabaseTest {
protected:
    // 1000 bills of 0.1 make exactly 100 in decimal, while adding 0.1 as a double that often does
    // not.
    static constexpr int kBills = 1000;

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Stopping at version 4 keeps the old column types, so that the rows below are stored as
        // floating point values.
        migrate(conn, 4);
        conn.execute("INSERT INTO business_day (id, work_date) VALUES (1, '2024-05-02')");
        conn.execute("INSERT INTO T_菜类库 (菜类代码, 菜类名称) VALUES ('01', '啤酒')");
        // These prices have no exact binary form, and 0.1 + 0.2 is slightly more than 0.3. The
        // NULL price checks that a missing price does not turn into 0.
        conn.execute("INSERT INTO T_菜品库 (菜品代码, 菜品名称, 菜类代码, 单价1, 单价2, 单价3, 会员单价, 成本价) "
                     "VALUES ('0101', '青岛啤酒', '01', 2.675, 0.1 + 0.2, 1.005, NULL, 99999.995)");
        // One transaction around the 3000 inserts spares a commit for each row.
        conn.begin();
        for (int i = 1; i <= kBills; ++i) {
            // The running number is padded to seven digits, so the first bill is 202405020000001.
            const QString bill = QStringLiteral("20240502%1").arg(i, 7, 10, QChar('0'));
            conn.execute("INSERT INTO T_帐单库 (帐单号, 查询日期, 应收金额, 实收金额, 帐单状态代码) "
                         "VALUES (?, '2024-05-02', 0.1, 0.1, 1)", {bill});
            conn.execute("INSERT INTO T_消费明细库 (帐单号, 菜品代码, 单价, 数量, 金额) VALUES (?, '0101', 0.1, 1, 0.1)",
                         {bill});
            conn.execute("INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额, 应收金额) "
                         "VALUES (?, '现金', 0.1, 0.1)", {bill});
        }
        conn.commit();
        // Deleted rows leave the counter above the largest ID.
        conn.execute("INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额) VALUES ('gone', '现金', 1)");
        // The row just removed had taken ID 1001, one above the 1000 payments of the loop.
        conn.execute("DELETE FROM T_帐单付款方式明细 WHERE 帐单号 = 'gone'");
        conn.execute("INSERT INTO T_会员卡分类 (类别代码, 会员卡类型) VALUES ('01', '储值卡')");
        conn.execute("INSERT INTO T_会员卡信息 (会员卡编号, 类别代码, 余额, 累计消费金额, 当日消费限制) "
                     "VALUES ('100001', '01', 12.345, 0.07, NULL)");
        conn.execute("INSERT INTO T_会员卡充值记录明细 (会员卡编号, 日期, 充值金额, 存前金额, 存后金额, 实收金额, 查询日期) "
                     "VALUES ('100001', '2024-05-02 10:00:00', 10.3, 2.045, 12.345, 10.3, '2024-05-02')");
        // Binary sums of the old columns drift away from the amounts.
        EXPECT_NE(conn.scalar("SELECT SUM(实收金额) FROM T_帐单库").toDouble(), 100.0);
        // The upgrade comes last, when all old rows are in place, and each test starts from its
        // result.
        prepareDatabase(conn);
    }
};

TEST_F(MoneyMigration, RealValuesBecomeWholeTenThousandthsRoundedOnce)
{
    EXPECT_EQ(schemaVersion(conn), latestSchemaVersion());
    // 2.675 becomes 26750, and 0.1 + 0.2 becomes 3000 without a trace of the binary error. The
    // flag 1 in fourth place shows that the NULL survived.
    EXPECT_EQ(rows("SELECT 单价1, 单价2, 单价3, CASE WHEN 会员单价 IS NULL THEN 1 ELSE 0 END, 成本价 FROM T_菜品库"),
              (QList<QVariantList>{{26750, 3000, 10050, 1, 999999950}}));
    EXPECT_EQ(rows("SELECT 余额, 累计消费金额, CASE WHEN 当日消费限制 IS NULL THEN 1 ELSE 0 END FROM T_会员卡信息"),
              (QList<QVariantList>{{123450, 700, 1}}));
    // The rounded amounts still fit together: 20450 before plus 103000 recharged gives the 123450
    // after.
    EXPECT_EQ(rows("SELECT 充值金额, 存前金额, 存后金额, 实收金额 FROM T_会员卡充值记录明细"),
              (QList<QVariantList>{{103000, 20450, 123450, 103000}}));
    // The view has to work on the converted table and return the same balance as the table itself.
    EXPECT_EQ(rows("SELECT 余额 FROM V_会员卡综合信息"), (QList<QVariantList>{{123450}}));
}

TEST_F(MoneyMigration, ADayOfManyBillsSumsExactly)
{
    // Each bill now holds 1000, so 1000 bills add up to 1000000, which is exactly 100.
    EXPECT_EQ(conn.scalar("SELECT SUM(实收金额) FROM T_帐单库"), amount(100));
    EXPECT_EQ(conn.scalar("SELECT SUM(金额) FROM V_消费明细统计"), amount(100));
    db::StoredProc closing(&conn, "usp_SysInitialize");
    closing.execProc();
    // Closing the day carries the exact sums into the history row; the number of bills is a plain
    // count and is not scaled.
    EXPECT_EQ(rows("SELECT 开台次数, 菜类消费金额, 现金合计, 应收合计, 实收合计 FROM T_历史日营业汇总统计表 "
                   "WHERE 查询日期 = '2024-05-02'"),
              (QList<QVariantList>{{kBills, amount(100), amount(100), amount(100), amount(100)}}));
}

TEST_F(MoneyMigration, RunsOnceAndKeepsCountersAndChecks)
{
    // SetUp has already upgraded the database, so this second run must find nothing to do. A
    // repeated conversion would scale 26750 by 10000 once more.
    prepareDatabase(conn);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM schema_version WHERE version = 5").toInt(), 1);
    EXPECT_EQ(conn.scalar("SELECT 单价1 FROM T_菜品库"), 26750);

    // No payment ID is handed out twice, also not one deleted before the upgrade.
    conn.execute("INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额) VALUES ('new', '现金', 0)");
    // 1000 payments and the deleted row used the IDs up to 1001, so the next one is 1002. A
    // counter rebuilt from the largest remaining ID would hand out 1001 again.
    EXPECT_EQ(conn.scalar("SELECT ID FROM T_帐单付款方式明细 WHERE 帐单号 = 'new'").toInt(), kBills + 2);

    // The embedded engine would store a REAL in any column; the check refuses it.
    if (conn.dialect().name() == QStringLiteral("sqlite")) {
        EXPECT_THROW(conn.execute("UPDATE T_菜品库 SET 单价1 = 12.5"), db::DbError);
    }
    // No table with the _exact suffix may be left once the upgrade is done.
    for (const QString &table : conn.database().tables())
        EXPECT_FALSE(table.endsWith(QStringLiteral("_exact"), Qt::CaseInsensitive)) << table.toStdString();
}
