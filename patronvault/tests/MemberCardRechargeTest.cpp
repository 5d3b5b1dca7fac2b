/*
 * Runs the card procedures for recharging, point exchange and issuing against a test database and
 * checks return codes, stored balances and written records. Arguments go in as plain units, while
 * the tables hold whole ten-thousandths, so 500 is read back from a column as 5000000. A refused
 * call is checked twice, by its negative code and by rows that have not changed. The balance is
 * also compared with ledger(), so a change in how a procedure books money has to keep both in
 * step.
 */
#include "MemberCardDatabase.h"

namespace {

struct RechargeCase {
    const char *name;
    const char *card;
    const char *state; // 状态代码 set first
    // QVariant lets a case pass an integer, a double or a text, because the refusal rules depend
    // on the form of the amount as well as on its size.
    QVariant credited;
    QVariant paid;
    int result;
    double balanceAfter; // units (count card: uses)
};

} // namespace

// An own name for the shared fixture groups the recharge tests; it adds no setup.
class MemberCardRecharge : public MemberCardTest {};

// Every refusal leaves the card and the ledger as they were; a recharge moves
// the balance and writes exactly one record.
TEST_F(MemberCardRecharge, AcceptsAndRefusesByKindStateAndAmounts)
{
    // These three cards exist only for this test. No class 09 is expected to exist, which gives
    // the class missing case its -6.
    conn.execute("INSERT INTO T_会员卡信息 (会员卡编号, 类别代码, 余额, 状态代码) VALUES "
                 "('100005', '05', 0, 0), ('100004', '04', 0, 0), ('100009', '09', 0, 0)");
    // In the first case 120 is credited for 100 paid, so 500 becomes 620. Paying more than is
    // credited gives -4 on a stored value card but is accepted on a time card. A count card needs
    // a package that matches: 20 uses for 1500 turn 10 into 30, while 20 uses for 1000 give -5.
    // The amounts with a fifth decimal are refused, whereas the text 100.0000 passes as a whole
    // number.
    const RechargeCase cases[] = {
        {"stored value, bonus 20", "100001", "0", 120, 100, 0, 620},
        {"stored value, paid above credited", "100001", "0", 100, 120, -4, 500},
        {"time card may take more than it is credited", "100005", "0", 100, 120, 0, 100},
        {"count card by its package", "100002", "0", 20, 1500, 0, 30},
        {"count card, no such package", "100002", "0", 20, 1000, -5, 10},
        {"discount card", "100003", "0", 100, 100, -2, 0},
        {"points card", "100004", "0", 100, 100, -2, 0},
        {"class missing", "100009", "0", 100, 100, -6, 0},
        {"frozen", "100001", "1", 100, 100, -1, 500},
        {"lost", "100001", "2", 100, 100, -1, 500},
        {"no such card", "999999", "0", 100, 100, -1, 0},
        {"credit with decimals", "100001", "0", "12.5", 10, -3, 500},
        {"paid with decimals", "100001", "0", 100, "99.5", -3, 500},
        {"credit zero", "100001", "0", 0, 0, -3, 500},
        {"credit negative", "100001", "0", -100, 0, -3, 500},
        {"credit not a number", "100001", "0", "abc", 0, -3, 500},
        {"credit finer than money keeps", "100001", "0", 100.00001, 100, -3, 500},
        {"credit text finer than money keeps", "100001", "0", "100.00001", 100, -3, 500},
        {"paid finer than money keeps", "100001", "0", 100, 99.99999, -3, 500},
        {"whole credit as text with zero decimals", "100001", "0", "100.0000", 100, 0, 600},
    };
    for (const RechargeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same balances, 500 on card 100001 and 10 uses on 100002, with
        // all cards back in state 0. Without this reset an accepted recharge would shift the
        // expected balance of the cases after it.
        conn.execute("UPDATE T_会员卡信息 SET 余额 = CASE 会员卡编号 WHEN '100001' THEN 5000000 WHEN '100002' THEN 100000 "
                     "ELSE 0 END, 状态代码 = 0");
        // The state is bound as text and touches only the card of this case; for 999999 it updates
        // no row.
        conn.execute("UPDATE T_会员卡信息 SET 状态代码 = ? WHERE 会员卡编号 = ?", {QString(c.state), QString(c.card)});
        // The record table is emptied per case so that the count below can only be 0 or 1 for this
        // one call.
        conn.execute("DELETE FROM T_会员卡充值记录明细");
        // A refusal may arrive as a return code or as a DbError. Both are folded into one number,
        // so a case that expects -3 passes either way.
        const int result = [&] {
            try {
                return recharge(c.card, c.credited, c.paid);
            } catch (const db::DbError &) {
                return -3; // an amount that is no number fails the call
            }
        }();
        EXPECT_EQ(result, c.result);
        // The unknown card has no row to read a balance from, so only its code and the missing
        // record are checked.
        if (QString(c.card) != "999999") {
            EXPECT_DOUBLE_EQ(balance(c.card), c.balanceAfter);
        }
        EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员卡充值记录明细").toInt(), c.result == 0 ? 1 : 0);
    }
}

TEST_F(MemberCardRecharge, RecordsTheRechargeWhereTheReportsFindIt)
{
    // With one point per 50, the 100 paid earn 2 points on top of the 1 the card already holds.
    conn.execute("UPDATE T_经营参数 SET 充值多少取得一积分 = 50");
    ASSERT_EQ(recharge("100001", 120, 100), 0);
    const QList<QVariantList> record = table("SELECT 会员卡编号, 充值金额, 增值金额, 存前金额, 存后金额, 实收金额, 操作员姓名, "
                                             "查询日期 FROM T_会员卡充值记录明细");
    ASSERT_EQ(record.size(), 1);
    const QString workDay = value("SELECT work_date FROM business_day WHERE id = 1").toString();
    // The bonus is what is credited beyond the payment: 120 - 100 = 20, stored as 200000. The
    // balances before and after, 500 and 620, differ by the credited 120 and not by the paid 100.
    EXPECT_EQ(record[0], (QVariantList{"100001", 1200000, 200000, 5000000, 6200000, 1000000, "王丽", workDay}));
    EXPECT_EQ(points("100001"), 1 + 2) << "one point per 50 taken";

    // The day's card report lists it with the balance after it and the money taken.
    const QList<QVariantList> report =
        table("SELECT 类别名称, 会员卡编号, 余额, 充值金额, 实收金额, 操作员姓名 FROM V_当日会员卡充值消费报表");
    ASSERT_EQ(report.size(), 1);
    // The report must show the same balance, credit and payment as the record, still in
    // ten-thousandths.
    EXPECT_EQ(report[0], (QVariantList{"金卡", "100001", 6200000, 1200000, 1000000, "王丽"}));
}

TEST_F(MemberCardRecharge, CountCardCountsUsesAndEarnsNoBonus)
{
    ASSERT_EQ(recharge("100002", 10, 800), 0);
    EXPECT_DOUBLE_EQ(balance("100002"), 20);
    // Uses are scaled like money, so 10 uses are stored as 100000 and the balance goes from 100000
    // to 200000. The bonus stays 0, since uses and the 800 paid are different units and their
    // difference means nothing.
    EXPECT_EQ(table("SELECT 充值金额, 增值金额, 存前金额, 存后金额, 实收金额 FROM T_会员卡充值记录明细"),
              (QList<QVariantList>{{100000, 0, 100000, 200000, 8000000}}));
}

TEST_F(MemberCardRecharge, BalanceIsRechargesLessChargesThroughSalesAndRecharges)
{
    // The card starts empty so that its balance comes only from the bookings below.
    emptyCard("100001");
    ASSERT_EQ(recharge("100001", 100, 100), 0);
    EXPECT_EQ(settle({.bill = openBill({{"0401", 1}}), .total = 38, .card = 38, .cardId = "100001"}), 0) << lastError.toStdString();
    ASSERT_EQ(recharge("100001", 50, 40), 0);
    EXPECT_EQ(settle({.bill = openBill({{"0401", 2}}), .total = 76, .card = 76, .cardId = "100001"}), 0);
    // 100 + 50 credited less 38 and 76 charged leaves 36. The second recharge counts with its
    // credited 50, not with the 40 paid.
    EXPECT_DOUBLE_EQ(balance("100001"), 150 - 38 - 76);
    EXPECT_DOUBLE_EQ(balance("100001"), ledger("100001"));
    // The sale of 38 exceeds the remaining 36, so it is refused with -2, and the comparison after
    // it shows that nothing was booked.
    EXPECT_EQ(settle({.bill = openBill({{"0401", 1}}), .total = 38, .card = 38, .cardId = "100001"}), -2)
        << "the balance stops the sale";
    EXPECT_DOUBLE_EQ(balance("100001"), ledger("100001"));
}

class MemberCardPoints : public MemberCardTest {};

TEST_F(MemberCardPoints, ExchangeNeverGoesBelowZero)
{
    conn.execute("UPDATE T_会员卡信息 SET 积分 = 5 WHERE 会员卡编号 = '100001'");
    // The cases build on each other and their order matters: four refusals leave 5 points, then 2
    // and 3 are taken, and the last call finds 0 left.
    const struct {
        const char *name;
        QVariant points;
        int result;
        qint64 left;
    } cases[] = {
        {"more than held", 6, -1, 5}, {"zero", 0, -2, 5},       {"negative", -1, -2, 5},
        {"not a number", "x", -2, 5}, {"some", 2, 0, 3},        {"exactly the rest", 3, 0, 0},
        {"one more", 1, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exchangePoints("100001", c.points), c.result);
        EXPECT_EQ(points("100001"), c.left);
    }
    EXPECT_EQ(exchangePoints("999999", 1), -3);
    // Only the two accepted exchanges are logged, each with the points taken and the rest; the
    // refused calls leave no entry.
    EXPECT_EQ(table("SELECT user_name, oper_type, oper_desc FROM operator_log ORDER BY id"),
              (QList<QVariantList>{{"王丽", "积分兑换", "会员卡100001兑换积分2，余3"},
                                   {"王丽", "积分兑换", "会员卡100001兑换积分3，余0"}}));
}

class MemberCardIssue : public MemberCardTest {
protected:
    // Issues a card with fixed holder, dates and staff, so that a test varies only number, class
    // and payment. The return value is the procedure's code, 0 for an issued card.
    int issue(const QString &card, const QString &classCode, const QVariant &paid = 0)
    {
        db::StoredProc proc(&conn, "usp_MC_NewCard");
        proc.setParam("@MemberCardNo", card);
        proc.setParam("@ClassCode", classCode);
        proc.setParam("@FactMoney", paid);
        proc.setParam("@IssueDate", "2026-01-02");
        proc.setParam("@EndDate", "2026-02-01");
        proc.setParam("@CheckerName", "赵敏");
        proc.setParam("@CheckDate", "2026-01-02");
        proc.setParam("@StateDesc", "新卡");
        proc.setParam("@DayLimit", 999999);
        proc.setParam("@姓名", "陈静");
        proc.setParam("@手机", "13900000000");
        proc.setParam("@UserName", "王丽");
        proc.setParam("@UserID", "000001");
        proc.execProc();
        return proc.returnValue();
    }
};

TEST_F(MemberCardIssue, NewCardTakesItsClassAndOpensWithTheFaceValueWithoutARecharge)
{
    ASSERT_EQ(issue("200001", "01", 450), 0);
    // The card opens with the face value of its class, 500, although only 450 was paid. The day
    // limit of 999999 becomes 9999990000, which does not fit in 32 bits and therefore needs the LL
    // suffix.
    EXPECT_EQ(table("SELECT 类别代码, 类别名称, 面值金额, 实收金额, 发卡日期, 截止日期, 累计消费金额, 余额, 核对人姓名, "
                    "启用允许打折, 折扣率, 状态代码, 状态描述, 制卡次数, 积分, 当日消费限制 FROM T_会员卡信息 "
                    "WHERE 会员卡编号 = '200001'"),
              (QList<QVariantList>{{"01", "金卡", 5000000, 4500000, "2026-01-02", "2026-02-01", 0, 5000000, "赵敏", 1, 90,
                                    0, "新卡", 0, 1, 9999990000LL}}));
    // The gender is not among the parameters that issue() sets, so it is expected as NULL.
    EXPECT_EQ(table("SELECT 姓名, 手机, 性别 FROM T_会员档案 WHERE 会员卡编号 = '200001'"),
              (QList<QVariantList>{{"陈静", "13900000000", QVariant()}}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员卡充值记录明细 WHERE 会员卡编号 = '200001'").toInt(), 0)
        << "issuing is no recharge";
    // The balance is 500 without any recharge record, so the ledger has to count the opening value
    // too.
    EXPECT_DOUBLE_EQ(balance("200001"), ledger("200001"));
    ASSERT_EQ(recharge("200001", 100, 100), 0);
    // The first recharge continues from the opening value, 500 before and 600 after.
    EXPECT_EQ(table("SELECT 充值金额, 存前金额, 存后金额 FROM T_会员卡充值记录明细 WHERE 会员卡编号 = '200001'"),
              (QList<QVariantList>{{1000000, 5000000, 6000000}}));
    EXPECT_DOUBLE_EQ(balance("200001"), ledger("200001"));

    // The payment is left at its default of 0, which is accepted; only a negative one is refused.
    ASSERT_EQ(issue("200003", "03"), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员卡充值记录明细 WHERE 会员卡编号 = '200003'").toInt(), 0);
}

TEST_F(MemberCardIssue, RefusesTakenNumbersMissingClassesAndBadNumbers)
{
    // The codes tell the reasons apart: -1 for a number already taken, -2 for an unknown class, -3
    // for a number of five digits and -4 for a negative payment. The card count taken here must be
    // the same after all four calls.
    const int cardsBefore = value("SELECT COUNT(*) FROM T_会员卡信息").toInt();
    EXPECT_EQ(issue("100001", "01"), -1);
    EXPECT_EQ(issue("200002", "42"), -2);
    EXPECT_EQ(issue("20002", "01"), -3);
    EXPECT_EQ(issue("200002", "01", -5), -4);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员卡信息").toInt(), cardsBefore);
    // The member file is checked as well, because issuing writes to both tables and a refusal may
    // not leave a holder without a card.
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员档案 WHERE 会员卡编号 IN ('200002', '20002')").toInt(), 0);
    EXPECT_DOUBLE_EQ(balance("100001"), 500);
}
