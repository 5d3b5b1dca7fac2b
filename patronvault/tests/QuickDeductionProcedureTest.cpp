// usp_Tillora_Comsume: a quick card deduction booked as a settled bill of the
// open business day, recorded as a card payment where the card reports read it.
#include "SettlementDatabase.h"
#include "patronvault/BusinessDay.h"

namespace {

// What one call gives back: the return code, the bill number and the reason text. The refusal
// tests expect a negative result and an empty bill.
struct Deduction {
    int result = 0;
    QString bill;
    QString reason;
};

} // namespace

class QuickDeductionProcedure : public SettlementTest {
protected:
    // Calls the procedure as the quick deduction window does (@SMoney = @CardMoney = amount).
    Deduction deduct(const QString &card, const QVariant &amount, const QVariant &cardAmount = {})
    {
        db::StoredProc proc(&conn, "usp_Tillora_Comsume");
        proc.setParam("@SMoney", amount);
        proc.setParam("@UserID", "000001");
        proc.setParam("@UserName", "王丽");
        proc.setParam("@CardID", card);
        // An invalid cardAmount means "same as amount". A case passes a different one to provoke
        // the mismatch refusal.
        proc.setParam("@CardMoney", cardAmount.isValid() ? cardAmount : amount);
        proc.execProc();
        return {proc.returnValue(), proc.param("@AccountNo").toString(), proc.param("@ErrStr").toString()};
    }

    // The table name is joined into the SQL because a name cannot be bound as a parameter; the
    // callers pass literals.
    int count(const char *table) { return value(QString("SELECT COUNT(*) FROM ") + table).toInt(); }

    void setCard(const QString &card, const QString &assignments, const QVariantList &params = {})
    {
        // The card number is appended last because its placeholder follows those in the
        // assignments. Values in params must keep the order of their own placeholders.
        conn.execute("UPDATE T_会员卡信息 SET " + assignments + " WHERE 会员卡编号 = ?", QVariantList(params) << card);
    }
};

TEST_F(QuickDeductionProcedure, AStoredValueCardIsChargedAsASettledBillOfTheOpenDay)
{
    // With one point per 10 spent, a charge of 61.5 earns 6 points: the remainder of 1.5 earns
    // nothing.
    conn.execute("UPDATE T_经营参数 SET 消费多少取得一积分 = 10");
    const int pointsBefore = value("SELECT 积分 FROM T_会员卡信息 WHERE 会员卡编号 = '100001'").toInt();
    const double consumedBefore = units(value("SELECT 累计消费金额 FROM T_会员卡信息 WHERE 会员卡编号 = '100001'"));

    const Deduction d = deduct("100001", 61.5);
    ASSERT_EQ(d.result, 0) << d.reason.toStdString();
    ASSERT_EQ(d.bill.size(), 15);
    // The number begins with the business date, worked out from the database's clock so that a
    // different clock on the test machine does not matter.
    EXPECT_EQ(d.bill.left(8), patronvault::businessDateOf(databaseClock()).toString("yyyyMMdd"));

    // Status 1 is a settled bill. Receivable, consumed and received sums are all the full charge,
    // and the query date must equal the open day in business_day.
    EXPECT_EQ(table("SELECT 帐单状态代码, 会员卡编号, 应收金额, 实际消费金额, 实收金额, 付款方式, 收银员代码, 收银员姓名, 查询日期 "
                    "FROM T_帐单库 WHERE 帐单号 = ?",
                    {d.bill}),
              (QList<QVariantList>{{1, "100001", amount(61.5), amount(61.5), amount(61.5), "会员卡", "000001", "王丽",
                                    value("SELECT work_date FROM business_day")}}));
    // A stored-value deduction has no dish behind it, so the bill carries a single line named for
    // the quick deduction, with quantity 1 and the charge as its price.
    EXPECT_EQ(table("SELECT 菜品名称, 单价, 数量, 金额 FROM V_消费明细统计 WHERE 帐单号 = ?", {d.bill}),
              (QList<QVariantList>{{"会员卡快捷扣款", amount(61.5), 1, amount(61.5)}}));
    EXPECT_EQ(table("SELECT 付款方式名称, 付款金额, 备注 FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {d.bill}),
              (QList<QVariantList>{{"会员卡", amount(61.5), "100001"}}));
    // The card starts with 500, and 500 - 61.5 is 438.5.
    EXPECT_DOUBLE_EQ(balance("100001"), 438.5);
    EXPECT_DOUBLE_EQ(units(value("SELECT 累计消费金额 FROM T_会员卡信息 WHERE 会员卡编号 = '100001'")), consumedBefore + 61.5);
    EXPECT_EQ(value("SELECT 积分 FROM T_会员卡信息 WHERE 会员卡编号 = '100001'").toInt(), pointsBefore + 6);
    // Where the card report and the consumption query look for card payments.
    EXPECT_EQ(table("SELECT 会员卡编号, 消费金额 FROM V_当日会员卡充值消费报表 WHERE 消费金额 <> 0"),
              (QList<QVariantList>{{"100001", amount(61.5)}}));
    EXPECT_EQ(table("SELECT 帐单号, 付款金额 FROM V_当日会员卡消费记录 WHERE 会员卡编号 = '100001'"),
              (QList<QVariantList>{{d.bill, amount(61.5)}}));
}

TEST_F(QuickDeductionProcedure, ACountCardPaysOneUseOfItsServiceUntilItIsEmpty)
{
    // This card's balance counts uses, not money: 2 means two more visits.
    setCard("100002", "余额 = ?", {amount(2)});
    QStringList bills;
    for (int use = 0; use < 2; ++use) {
        const Deduction d = deduct("100002", 1);
        ASSERT_EQ(d.result, 0) << d.reason.toStdString();
        bills << d.bill;
        // The call passes 1, for one use, yet the line and the payment are booked at the service's
        // price of 88. The balance still falls by 1.
        EXPECT_EQ(table("SELECT 菜品代码, 菜品名称, 数量, 金额 FROM T_消费明细库 WHERE 帐单号 = ?", {d.bill}),
                  (QList<QVariantList>{{"0501", "足浴", 1, amount(88)}}));
        EXPECT_EQ(table("SELECT 付款方式名称, 付款金额 FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {d.bill}),
                  (QList<QVariantList>{{"会员卡", amount(88)}}));
    }
    // The two bills must have different numbers although card, amount and day are the same.
    EXPECT_NE(bills[0], bills[1]);
    EXPECT_DOUBLE_EQ(balance("100002"), 0);

    // The third use finds 0 left. It is refused with -2, and the counts below stay at the two
    // bills and lines of the paid uses.
    const Deduction empty = deduct("100002", 1);
    EXPECT_EQ(empty.result, -2);
    EXPECT_EQ(empty.reason, "会员卡余额不足");
    EXPECT_TRUE(empty.bill.isEmpty());
    EXPECT_EQ(count("T_帐单库"), 2);
    EXPECT_EQ(count("T_消费明细库"), 2);
    EXPECT_DOUBLE_EQ(balance("100002"), 0);
}

TEST_F(QuickDeductionProcedure, RefusalsWriteNothing)
{
    struct Case {
        const char *name;
        QString card;
        QString assignments; // applied to the card before the call
        QVariant amount;
        // Left invalid where the card amount should equal amount; deduct() then sends amount
        // twice.
        QVariant cardAmount;
        int result;
        QString reason;
    };
    // Yesterday by the database's clock, so the card has expired by the server's date too.
    const QString yesterday = databaseClock().date().addDays(-1).toString("yyyy-MM-dd");
    // Code -1 covers an unusable or unknown card, -2 a balance that is too low and -4 an invalid
    // amount. The limits are tested closely: 500.01 against a balance of 500, and "1.005", which
    // is finer than a cent.
    const Case cases[] = {
        {"frozen", "100001", "状态代码 = 1", 10, {}, -1, "会员卡不存在或状态无效"},
        {"reported lost", "100001", "状态代码 = 2", 10, {}, -1, "会员卡不存在或状态无效"},
        {"cancelled", "100001", "状态代码 = 3", 10, {}, -1, "会员卡不存在或状态无效"},
        {"expired", "100001", "截止日期 = '" + yesterday + "'", 10, {}, -1, "会员卡不存在或状态无效"},
        {"no such card", "999999", {}, 10, {}, -1, "会员卡不存在或状态无效"},
        {"a card whose class is gone", "100001", "类别代码 = '77'", 10, {}, -1, "会员卡不存在或状态无效"},
        {"balance too low", "100001", {}, 500.01, {}, -2, "会员卡余额不足"},
        {"amount 0", "100001", {}, 0, {}, -4, "扣款金额无效"},
        {"negative amount", "100001", {}, -5, {}, -4, "扣款金额无效"},
        {"a fraction of a cent", "100001", {}, "1.005", {}, -4, "扣款金额无效"},
        {"no amount", "100001", {}, "abc", {}, -4, "扣款金额无效"},
        {"card amount differs", "100001", {}, 20, 10, -4, "扣款金额无效"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a valid card with 500, because the case before may have changed
        // its status, expiry date or class. Without this reset a refusal could come from an
        // earlier case.
        conn.execute("UPDATE T_会员卡信息 SET 状态代码 = 0, 截止日期 = '2099-12-31', 类别代码 = '01', 余额 = ? "
                     "WHERE 会员卡编号 = '100001'",
                     {amount(500)});
        if (!c.assignments.isEmpty())
            setCard(c.card, c.assignments);
        const Deduction d = deduct(c.card, c.amount, c.cardAmount);
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.reason, c.reason);
        EXPECT_TRUE(d.bill.isEmpty());
        EXPECT_EQ(count("T_帐单库"), 0);
        EXPECT_EQ(count("T_消费明细库"), 0);
        EXPECT_EQ(count("T_帐单付款方式明细"), 0);
        // Card 100001 is checked even in the case that names 999999, so a charge to the wrong card
        // would show as well.
        EXPECT_DOUBLE_EQ(balance("100001"), 500);
    }
}

TEST_F(QuickDeductionProcedure, RefusedWhileThePreviousBusinessDayIsNotClosed)
{
    // A bill dated long before today stands for a business day that was not closed. It is the one
    // bill still counted after the refusal.
    conn.execute("INSERT INTO T_帐单库 (帐单号, 查询日期, 帐单状态代码) VALUES ('200001010000001', '2000-01-01', 1)");
    const Deduction d = deduct("100001", 10);
    EXPECT_EQ(d.result, -3);
    EXPECT_TRUE(d.bill.isEmpty());
    EXPECT_EQ(count("T_帐单库"), 1);
    EXPECT_DOUBLE_EQ(balance("100001"), 500);
}

TEST_F(QuickDeductionProcedure, ACountCardWhoseServiceIsOffSaleIsRefused)
{
    // A count card pays for a particular service, here dish 0501, so taking that dish off sale
    // blocks the card although it has 10 uses left.
    conn.execute("UPDATE T_菜品库 SET 启用状态 = 0 WHERE 菜品代码 = '0501'");
    const Deduction d = deduct("100002", 1);
    EXPECT_EQ(d.result, -5);
    EXPECT_EQ(count("T_帐单库"), 0);
    EXPECT_DOUBLE_EQ(balance("100002"), 10);
}
