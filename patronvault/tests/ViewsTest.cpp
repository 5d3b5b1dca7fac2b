/*
 * Checks what the front desk's views return for bills, card payments and recharges that SetUp()
 * adds to the demo data. Bills of the open day are in the current tables and those of the closed
 * day in the 历史 tables, while the recharges of both days share one table. The movement reports
 * divide these by business_day.work_date, so the tests set that date and do not depend on the
 * clock. Money is stored in ten-thousandths, hence amount() around the expected values.
 */
#include "DemoDatabase.h"
#include "StoredAmount.h"

using namespace patronvault;

namespace {

const QString kOpenDay = "2024-05-02";
const QString kClosedDay = "2024-05-01";

} // namespace

// The demo venue with one settled bill of the open day (paid partly by card
// 100001) and one of a closed day, and a recharge on each day.
class Views : public DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("UPDATE business_day SET work_date = ?", {kOpenDay});

        // 800000 is 80, and the two payments inserted below, 300000 in cash and 500000 by card,
        // add up to it.
        conn.execute("INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 结算时间, 应收金额, 实收金额, "
                     "付款方式, 帐单状态代码, 会员卡编号) VALUES ('B0000000000002', ?, '000001', '王丽', "
                     "'2024-05-02 21:00:00', 800000, 800000, '现金,会员卡', 1, '100001')", {kOpenDay});
        // Code, name, price, quantity and cancelled flag, all as text so that they fit one array.
        // 0101 appears twice to be added up, and 0202 is the cancelled line.
        const char *lines[][5] = {{"0101", "青岛啤酒", "15", "2", "0"},
                                  {"0101", "青岛啤酒", "15", "1", "0"},
                                  {"0202", "矿泉水", "5", "4", "1"},
                                  {"0501", "足浴", "88", "1", "0"}};
        // Each placeholder takes one value, so code, price and quantity are bound twice. The
        // category is the first two characters of the code. The casts turn the text into numbers:
        // 15 is stored as 150000, and 2 of them as 15 x 2 x 10000 = 300000.
        for (const auto &l : lines)
            conn.execute("INSERT INTO T_消费明细库 (帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 取消单否) "
                         "VALUES ('B0000000000002', ?, ?, substr(?, 1, 2), CAST(? AS BIGINT) * 10000, ?, '瓶', "
                         "CAST(? AS BIGINT) * CAST(? AS BIGINT) * 10000, ?)",
                         {l[0], l[1], l[0], l[2], l[3], l[2], l[3], l[4]});
        conn.execute("INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额, 应收金额, 备注) VALUES "
                     "('B0000000000002', '现金', 300000, 800000, ''), ('B0000000000002', '会员卡', 500000, 800000, '100001')");

        conn.execute("INSERT INTO T_历史帐单库 (帐单号, 查询日期, 收银员姓名, 结算时间, 实收金额, 帐单状态代码, 会员卡编号) "
                     "VALUES ('B0000000000001', ?, '王丽', '2024-05-01 20:00:00', 200000, 1, '100001')", {kClosedDay});
        conn.execute("INSERT INTO T_历史消费明细库 (ID, 帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 查询日期) "
                     "VALUES (1, 'B0000000000001', '0202', '矿泉水', '02', 50000, 4, '瓶', 200000, ?)", {kClosedDay});
        conn.execute("INSERT INTO T_历史帐单付款方式明细 (ID, 帐单号, 付款方式名称, 付款金额, 应收金额, 备注, 查询日期) "
                     "VALUES (1, 'B0000000000001', '会员卡', 200000, 200000, '100001', ?)", {kClosedDay});

        // The second recharge adds 100000 to the card but 8000000 was paid for it, so a view that
        // confuses 充值金额 with 实收金额 is caught.
        conn.execute("INSERT INTO T_会员卡充值记录明细 (会员卡编号, 日期, 充值金额, 增值金额, 存前金额, 存后金额, 实收金额, "
                     "操作员姓名, 查询日期) VALUES "
                     "('100001', '2024-05-01 19:00:00', 1000000, 0, 4200000, 5200000, 1000000, '王丽', ?), "
                     "('100002', '2024-05-02 18:00:00', 100000, 0, 100000, 200000, 8000000, '王丽', ?)",
                     {kClosedDay, kOpenDay});
    }
};

TEST_F(Views, EveryViewSelects)
{
    // The front desk's views; the stock views are tested with the stock schema.
    QStringList views = conn.database().tables(QSql::Views);
    views.removeIf([](const QString &view) { return view.startsWith("v_SR_", Qt::CaseInsensitive); });
    for (const QString &view : views) {
        const auto all = rows("SELECT * FROM " + view);
        EXPECT_FALSE(all.isEmpty()) << view.toStdString();
    }
    // A new view changes this count, and it also needs at least one row from SetUp() or the demo
    // data, since an empty result fails above.
    EXPECT_EQ(views.size(), 7);
}

TEST_F(Views, ReceiptLinesAddUpEachItemAndLeaveOutCancelledLines)
{
    // The two lines of 0101 become one with 2 + 1 = 3 pieces and 3 x 15 = 45.
    EXPECT_EQ(rows("SELECT 菜品代码, 菜品名称, 单价, 数量, 金额 FROM V_消费明细统计 WHERE 帐单号 = 'B0000000000002' "
                   "ORDER BY 菜品代码"),
              (QList<QVariantList>{{"0101", "青岛啤酒", amount(15.0), 3, amount(45.0)}, {"0501", "足浴", amount(88.0), 1, amount(88.0)}}));
}

TEST_F(Views, CardListShowsCardsWithAndWithoutMembers)
{
    // Leaves card 100003 without a member; it must stay in the list with a NULL name.
    conn.execute("DELETE FROM T_会员档案 WHERE 会员卡编号 = '100003'");
    const auto cards = rows("SELECT 会员卡编号, 类别名称, 姓名, 余额 FROM V_会员卡综合信息 ORDER BY 会员卡编号");
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards.at(0).mid(0, 3), (QVariantList{"100001", "金卡", "张伟"}));
    EXPECT_EQ(cards.at(0).at(3), amount(500));
    EXPECT_EQ(cards.at(2).at(0).toString(), "100003");
    EXPECT_TRUE(cards.at(2).at(2).isNull());
}

TEST_F(Views, CardPaymentsOfTheOpenAndTheClosedDays)
{
    // Only the card's share of the bill counts, 50 of the 80; the cash payment is left out.
    EXPECT_EQ(rows("SELECT 会员卡编号, 结算时间, 帐单号, 付款金额, 收银员姓名 FROM V_当日会员卡消费记录"),
              (QList<QVariantList>{{"100001", "2024-05-02 21:00:00", "B0000000000002", amount(50.0), "王丽"}}));
    EXPECT_EQ(rows("SELECT 会员卡编号, 帐单号, 付款金额 FROM V_历史会员卡消费记录 WHERE 会员卡编号 = '100001'"),
              (QList<QVariantList>{{"100001", "B0000000000001", amount(20.0)}}));
}

TEST_F(Views, CardMovementReportsSplitByTheOpenBusinessDay)
{
    // 充值时间 is read as a flag and as text with a fallback, so the expected rows need no null value.
    const auto today = rows("SELECT 类别名称, 会员卡编号, 余额, 充值金额, 消费金额, 充值时间 IS NULL, COALESCE(充值时间, ''), 姓名, 操作员姓名, 实收金额 "
                            "FROM V_当日会员卡充值消费报表 ORDER BY 会员卡编号");
    ASSERT_EQ(today.size(), 2);
    // The card payment of the open day, at the card's balance now.
    EXPECT_EQ(today.at(0), (QVariantList{"金卡", "100001", amount(500.0), 0, amount(50.0), 1, "", "张伟", "王丽", 0}));
    // The recharge of the open day, at the balance after it.
    EXPECT_EQ(today.at(1), (QVariantList{"足浴计次卡", "100002", amount(20.0), amount(10.0), 0, 0, "2024-05-02 18:00:00", "李娜",
                                         "王丽", amount(800.0)}));

    // The payment has a 充值金额 of 0 and therefore sorts before the recharge of 100. BETWEEN includes
    // both ends, so the same day twice selects that one day.
    const auto history = rows("SELECT 会员卡编号, 充值金额, 消费金额, 查询日期 FROM V_历史会员卡充值消费报表 "
                              "WHERE 查询日期 BETWEEN ? AND ? ORDER BY 充值金额", {kClosedDay, kClosedDay});
    EXPECT_EQ(history, (QList<QVariantList>{{"100001", 0, amount(20.0), kClosedDay}, {"100001", amount(100.0), 0, kClosedDay}}));

    // Once the open day has moved on, its recharge belongs to the history.
    conn.execute("UPDATE business_day SET work_date = '2024-05-03'");
    // Now both recharges, of 2024-05-01 and 2024-05-02, lie before the open day.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM V_历史会员卡充值消费报表 WHERE 充值金额 > 0").toInt(), 2);
}
