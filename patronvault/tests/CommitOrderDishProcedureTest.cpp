/*
 * Settles bills through the settlement procedure and checks what it leaves in the bill, its
 * payment rows, the card, the stock and the account book. A test opens a bill, passes its total
 * and tenders to settle, then compares the return code, lastError and the stored rows; 0 means
 * settled, and a negative code is a refusal. Money and quantities are stored as whole
 * ten-thousandths, so 15.00 is 150000 and two bottles are 20000. Many expected figures rest on the
 * demo data, such as card 100001 with a balance of 500 and a rate of 90 %.
 */
#include "SettlementDatabase.h"
#include "StoredAmount.h"
#include "patronvault/StockQuantity.h"
#include <functional>

namespace {

using Rows = QList<QVariantList>;

// Dates relative to today keep the expiry tests from ageing: day(0) is a card's last valid day,
// day(-1) is expired.
QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd");
}

} // namespace

class CommitOrderDish : public SettlementTest {
protected:
    // Ordered by ID, so the rows come back in the order the settlement wrote them.
    Rows payments(const QString &bill)
    {
        return table("SELECT 付款方式名称, 付款金额, 应收金额, 备注 FROM T_帐单付款方式明细 WHERE 帐单号 = ? ORDER BY ID",
                    {bill});
    }

    // 帐单状态代码, 折扣率, 实收折扣率, 折扣金额, 应收金额, 实际消费金额, 实收金额, 付款方式, 会员卡编号, 收银员代码
    QVariantList billRow(const QString &bill)
    {
        const Rows r = table("SELECT 帐单状态代码, 折扣率, 实收折扣率, 折扣金额, 应收金额, 实际消费金额, 实收金额, "
                            "付款方式, 会员卡编号, 收银员代码 FROM T_帐单库 WHERE 帐单号 = ?",
                            {bill});
        // An unknown bill gives an empty list, so check that the bill exists before using at() on
        // the result.
        return r.isEmpty() ? QVariantList() : r.first();
    }

    // 余额, 累计消费金额, 积分 of a card.
    QVariantList cardRow(const QString &card)
    {
        return table("SELECT 余额, 累计消费金额, 积分 FROM T_会员卡信息 WHERE 会员卡编号 = ?", {card}).value(0);
    }

    // Counts only the sale rows; the book also holds the rows that brought the goods in, which
    // must not be counted here.
    int saleBookRows() { return value("SELECT COUNT(*) FROM SR_AccountSum WHERE DanJuLB = 4").toInt(); }
};

TEST_F(CommitOrderDish, CashClosesTheBillRecordsThePaymentAndTakesTheGoodsFromStock)
{
    const QString bill = openBill({{"0101", 2}, {"0401", 1}}); // 30 + 38
    // Taken before the settlement and in the stored format, in which comparing texts is the same
    // as comparing times.
    const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(settle({.bill = bill, .total = 68, .cash = 68, .cardId = "100001"}), 0);
    EXPECT_TRUE(lastError.isEmpty());
    EXPECT_FALSE(conn.inTransaction());

    // The card number box's text is passed whatever the card flag; no card paid, so none is recorded.
    EXPECT_EQ(billRow(bill), (QVariantList{1, 100, 100, amount(0.0), amount(68.0), amount(68.0), amount(68.0), "现金", QVariant(), "000001"}));
    const QString settledAt = value("SELECT 结算时间 FROM T_帐单库 WHERE 帐单号 = ?", {bill}).toString();
    EXPECT_GE(settledAt, before);
    // 19 characters are a date and time to the second, without a fraction.
    EXPECT_EQ(settledAt.size(), 19);
    EXPECT_EQ(payments(bill), (Rows{{"现金", amount(68.0), amount(68.0), QVariant()}}));
    // Balance, consumption and points stay as they were, although the card's number was passed.
    EXPECT_EQ(cardRow("100001"), (QVariantList{amount(500.0), amount(0.0), 1}));

    // Goods only: the beer leaves the front desk's warehouse, the fruit plate is a service.
    EXPECT_EQ(stock("0101"), patronvault::stockQuantityFromText("118"));
    // The last column, RQ = ?, is 1 only if the book row carries the very time stored on the bill.
    // The direction 0 is an issue: the sum below subtracts such rows and adds those with 1.
    EXPECT_EQ(table("SELECT KuFangBM, QiJianBM, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, ShangPinBM, ShangPinMC, "
                   "DanWei, PiHao, ShuLiang, CBDJ, LingShouDJ, RQ = ? FROM SR_AccountSum WHERE DanJuLB = 4",
                   {settledAt}),
              (Rows{{"00001", " ", 0, 4, 3, bill, 1, "0101", "青岛啤酒", "瓶", QVariant(), 20000, 60000, 150000, 1}}));
    // The account books still add up to the stock.
    EXPECT_EQ(value("SELECT SUM(CASE FangXiang WHEN 1 THEN ShuLiang ELSE -ShuLiang END) FROM SR_AccountSum "
                    "WHERE KuFangBM = '00001' AND ShangPinBM = '0101'")
                  .toLongLong(),
              stock("0101"));
}

TEST_F(CommitOrderDish, SettlementTimeComesFromTheDatabaseClock)
{
    const QString bill = openBill({{"0101", 1}});
    setServerTimeZone(-11); // the server's clock hours away from the workstation's
    EXPECT_EQ(settle({.bill = bill, .total = 15, .cash = 15}), 0);
    const QDateTime settledAt =
        QDateTime::fromString(value("SELECT 结算时间 FROM T_帐单库 WHERE 帐单号 = ?", {bill}).toString(),
                              "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(settledAt.isValid());
    // The minute allows for a slow run; a time taken from the workstation would be hours off.
    EXPECT_LE(qAbs(settledAt.secsTo(databaseClock())), 60);
    // The account book must carry the same moment as the bill, not a second reading of a clock.
    EXPECT_EQ(value("SELECT COUNT(*) FROM SR_AccountSum WHERE DanJuLB = 4 AND RQ = ?",
                    {settledAt.toString("yyyy-MM-dd HH:mm:ss")}).toInt(),
              1);
}

TEST_F(CommitOrderDish, StoredValueCardWithDiscountAndCashChargesTheCardAndEarnsPoints)
{
    // One point per 10 spent: the 87 paid below earns 8 points, which with the 1 already there
    // makes 9.
    conn.execute("UPDATE T_经营参数 SET 消费多少取得一积分 = 10");
    const QString bill = openBill({{"0101", 2}, {"0301", 1}}); // 30 discountable + 60 not
    // 金卡 100001: 储值卡, 90 %, balance 500, 1 point. Due 90 - 30 × 10 % = 87.
    EXPECT_EQ(settle({.bill = bill, .total = 90, .cash = 27, .card = 60, .cardId = "100001"}), 0);
    // The 90 % rate applies to the beer alone: 30 becomes 27, the other 60 stays, and 3 is
    // recorded as the discount.
    EXPECT_EQ(billRow(bill), (QVariantList{1, 90, 90, amount(3.0), amount(90.0), amount(87.0), amount(87.0), "现金、会员卡", "100001", "000001"}));
    EXPECT_EQ(payments(bill), (Rows{{"现金", amount(27.0), amount(87.0), QVariant()}, {"会员卡", amount(60.0), amount(87.0), "100001"}}));
    // Only the card's own 60 leaves the balance, while consumption and points count the whole 87,
    // cash included.
    EXPECT_EQ(cardRow("100001"), (QVariantList{amount(440.0), amount(87.0), 9}));
}

TEST_F(CommitOrderDish, AmountsAreKeptInTheCentsTheScreenShows)
{
    conn.execute("UPDATE T_菜品库 SET 单价1 = 123400 WHERE 菜品代码 = '0401'");
    conn.execute("UPDATE T_会员卡信息 SET 折扣率 = 87 WHERE 会员卡编号 = '100001'");
    const QString bill = openBill({{"0401", 1}, {"0301", 1}});
    // 72.34 - 12.34 × 13 % = 70.7358: the screen shows and charges 70.74.
    EXPECT_EQ(settle({.bill = bill, .total = 72.339999999, .card = 70.74, .cardId = "100001"}), 0);
    const QVariantList row = billRow(bill);
    // The discount is the difference of the rounded amounts, 72.34 - 70.74 = 1.60, and not 12.34 ×
    // 13 % = 1.6042.
    EXPECT_DOUBLE_EQ(units(row.at(3)), 1.6);
    EXPECT_DOUBLE_EQ(units(row.at(5)), 70.74);
    EXPECT_DOUBLE_EQ(balance("100001"), 429.26);
}

TEST_F(CommitOrderDish, ACountCardPaysItsServiceWithOneUseAndTheCashBoxIsNotTaken)
{
    // The screen leaves the due in the cash box and the card amount at 0.
    const QString bill = openBill({{"0501", 1}});
    EXPECT_EQ(settle({.bill = bill, .total = 88, .cash = 88, .card = 0, .cardId = "100002"}), 0);
    EXPECT_EQ(billRow(bill), (QVariantList{1, 100, 100, amount(0.0), amount(88.0), amount(88.0), amount(88.0), "会员卡", "100002", "000001"}));
    EXPECT_EQ(payments(bill), (Rows{{"会员卡", amount(88.0), amount(88.0), "100002"}}));
    // This card's balance counts uses, not money: one use goes, 9 are left, and consumption rises
    // by 1 rather than by 88.
    EXPECT_EQ(cardRow("100002"), (QVariantList{amount(9.0), amount(1.0), 1}));
}

TEST_F(CommitOrderDish, ATimeCardPaysItsServiceWhileValidWithoutBalance)
{
    // The card expires today and is still valid. Its balance is 0 and its consumption 30000, which
    // is three uses.
    conn.execute("INSERT INTO T_会员卡信息 (会员卡编号, 类别代码, 截止日期, 余额, 累计消费金额, 积分, 状态代码) "
                 "VALUES ('100004', '05', ?, 0, 30000, 0, 0)",
                 {day(0)});
    const QString bill = openBill({{"0502", 1}});
    EXPECT_EQ(settle({.bill = bill, .total = 128, .cash = 128, .card = 0, .cardId = "100004"}), 0);
    EXPECT_EQ(payments(bill), (Rows{{"会员卡", amount(128.0), amount(128.0), "100004"}}));
    // The balance stays at 0 instead of going negative; only the count of uses moves, from 3 to 4.
    EXPECT_EQ(cardRow("100004"), (QVariantList{amount(0.0), amount(4.0), 0}));
}

TEST_F(CommitOrderDish, AFreeBillWaivesTheWholeAmountAndStillTakesTheGoods)
{
    const QString bill = openBill({{"0101", 2}, {"0401", 1}});
    EXPECT_EQ(settle({.bill = bill, .total = 68, .cardId = "100001", .free = true}), 0);
    // The due stays 68 and the received amount is 0. The card number passed along is not recorded,
    // because no card paid.
    EXPECT_EQ(billRow(bill), (QVariantList{1, 100, 100, amount(0.0), amount(68.0), amount(68.0), amount(0.0), "免单", QVariant(), "000001"}));
    // The payment row holds the waived 68 although nothing was received, so the sum of the payment
    // rows is not the money taken in.
    EXPECT_EQ(payments(bill), (Rows{{"免单", amount(68.0), amount(68.0), QVariant()}}));
    EXPECT_EQ(stock("0101"), patronvault::stockQuantityFromText("118"));
}

TEST_F(CommitOrderDish, SplitTendersGetOneRowEachInTheSettlementsOrder)
{
    const QString bill = openBill({{"0101", 2}, {"0401", 1}}); // 68, all discountable: due 61.20 with 金卡
    // 10 + 20 + 30 + 1.20 is exactly the 61.20 due, so the rounding-off allowance plays no part.
    EXPECT_EQ(settle({.bill = bill, .total = 68, .cash = 10, .card = 20, .cardId = "100001", .voucher = 30,
                      .credit = 1.2}),
              0);
    EXPECT_EQ(payments(bill), (Rows{{"现金", amount(10.0), amount(61.2), QVariant()},
                                    {"会员卡", amount(20.0), amount(61.2), "100001"},
                                    {"抵扣券", amount(30.0), amount(61.2), QVariant()},
                                    {"信用卡", amount(1.2), amount(61.2), QVariant()}}));
    // The bill joins the names in the same order as the payment rows.
    EXPECT_EQ(billRow(bill).at(7), "现金、会员卡、抵扣券、信用卡");
    EXPECT_DOUBLE_EQ(units(billRow(bill).at(6)), 61.2);
    // Only the card's share of 20 is charged to it, not the 61.20 due.
    EXPECT_DOUBLE_EQ(balance("100001"), 480);
}

TEST_F(CommitOrderDish, RecordsWhatWasReceivedWhenTheScreenAllowedRoundingOffOrOverpayment)
{
    const QString shortBill = openBill({{"0101", 2}, {"0401", 1}});
    // One short of 68 is within the allowance of 5. The payment row keeps both figures, 67 paid
    // and 68 due.
    EXPECT_EQ(settle({.bill = shortBill, .total = 68, .cash = 67}), 0);
    EXPECT_EQ(payments(shortBill), (Rows{{"现金", amount(67.0), amount(68.0), QVariant()}}));
    EXPECT_DOUBLE_EQ(units(billRow(shortBill).at(6)), 67);

    const QString overBill = openBill({{"0401", 1}});
    EXPECT_EQ(settle({.bill = overBill, .total = 38, .cash = 40}), 0);
    // The 2 above the due is kept as received; the settlement does not cut it back to 38.
    EXPECT_DOUBLE_EQ(units(billRow(overBill).at(6)), 40);
}

TEST_F(CommitOrderDish, WithoutStockInUseNoStockIsReadOrChanged)
{
    conn.execute("UPDATE T_经营参数 SET 启用仓库 = 0");
    // With stock in use, a missing stock row refuses the sale with -3, so success here shows that
    // stock was not even looked up.
    conn.execute("DELETE FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '0102'");
    const QString bill = openBill({{"0101", 2}, {"0102", 1}});
    EXPECT_EQ(settle({.bill = bill, .total = 50, .cash = 50}), 0);
    EXPECT_EQ(stock("0101"), patronvault::stockQuantityFromText("120"));
    EXPECT_EQ(saleBookRows(), 0);
}

TEST_F(CommitOrderDish, StockStaysExactDecimalsAndLinesOfOneItemCountTogether)
{
    conn.execute("UPDATE SR_Store SET KuCunShu = ? WHERE KuFangBM = '00001' AND ShangPinBM = '0101'",
                 {patronvault::stockQuantityFromText("4.5")});
    // Two lines of 2 take 4 from 4.5 and leave 0.5, stored as 5000. Each line still gets its own
    // row in the book.
    const QString bill = openBill({{"0101", 2}, {"0101", 2}});
    EXPECT_EQ(settle({.bill = bill, .total = 60, .cash = 60}), 0);
    EXPECT_EQ(stock("0101"), 5000);
    EXPECT_EQ(table("SELECT MingXiXL, ShuLiang FROM SR_AccountSum WHERE DanJuLB = 4 ORDER BY ID"),
              (Rows{{1, 20000}, {2, 20000}}));
}

// The account book's rows are written together after the stock is taken, in
// statements of up to 16 rows: 17 lines take two.
TEST_F(CommitOrderDish, EveryLineOfALongSaleReachesTheAccountBookInItsOrder)
{
    conn.execute("UPDATE SR_Store SET KuCunShu = 1000000 WHERE KuFangBM = '00001' AND ShangPinBM = '0101'");
    const QString bill = openBill(QList<std::pair<QString, int>>(17, {"0101", 1}));
    EXPECT_EQ(settle({.bill = bill, .total = 17 * 15, .cash = 17 * 15}), 0);
    Rows expected;
    for (int line = 1; line <= 17; ++line)
        expected.append({line, 10000, bill});
    EXPECT_EQ(table("SELECT MingXiXL, ShuLiang, DanJuHM FROM SR_AccountSum WHERE DanJuLB = 4 ORDER BY ID"), expected);
    EXPECT_EQ(stock("0101"), 1000000 - 170000);
}

TEST_F(CommitOrderDish, ABatchManagedWarehouseGivesItsOldestBatchesFirst)
{
    conn.execute("UPDATE SR_Sys_StoreRoom SET ChuKuFS = 1, JiJiaFS = 2 WHERE KuFangBM = '00001'");
    // The warehouse row agrees with the batches below: 1 at 3.00 and 5 at 7.00 make 6, with an
    // average cost of 38 / 6 = 6.3333.
    conn.execute("UPDATE SR_Store SET KuCunShu = 60000, ChengBenDJ = 63333 WHERE KuFangBM = '00001' AND ShangPinBM = '0101'");
    // RuKuXL decides which batch is oldest. B-NEW is inserted first, so the order of insertion
    // cannot give the right answer by chance, and B-EMPTY comes first by number but has nothing to
    // give.
    conn.execute("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, ChengBenDJ, KuCunShu, RuKuXL) VALUES "
                 "('00001', '0101', 'B-NEW', 70000, 50000, 2), ('00001', '0101', 'B-OLD', 30000, 10000, 1), "
                 "('00001', '0101', 'B-EMPTY', 10000, 0, 0)");
    const QString bill = openBill({{"0101", 3}});
    EXPECT_EQ(settle({.bill = bill, .total = 45, .cash = 45}), 0);
    EXPECT_EQ(table("SELECT PiHao, KuCunShu FROM SR_StoreBatch WHERE KuFangBM = '00001' AND ShangPinBM = '0101' ORDER BY RuKuXL"),
              (Rows{{"B-EMPTY", 0}, {"B-OLD", 0}, {"B-NEW", 30000}}));
    // One sale line of 3 becomes two book rows, 1 from B-OLD at 3.00 and 2 from B-NEW at 7.00,
    // each with its own batch's cost. The empty batch gets no row.
    EXPECT_EQ(table("SELECT PiHao, ShuLiang, CBDJ FROM SR_AccountSum WHERE DanJuLB = 4 ORDER BY ID"),
              (Rows{{"B-OLD", 10000, 30000}, {"B-NEW", 20000, 70000}}));
    // Only 3 of B-NEW are left, so the warehouse's average cost moves from 6.3333 to 7.00.
    EXPECT_EQ(table("SELECT KuCunShu, ChengBenDJ FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '0101'"),
              (Rows{{30000, 70000}}));
}

// The batches left after a sale give the warehouse's cost as their exact
// average: three halves at 0.0001 average 0.0001, where rounding each batch's
// cost (0.00005 to 0.0001) before dividing would give 0.0002.
TEST_F(CommitOrderDish, TheAverageCostOfTheBatchesLeftIsRoundedOnce)
{
    conn.execute("UPDATE SR_Sys_StoreRoom SET ChuKuFS = 1, JiJiaFS = 2 WHERE KuFangBM = '00001'");
    // The quantity is the sum of the batches, 1 + 3 × 0.5 = 2.5. The cost of 9 fits none of them,
    // so the 1 expected below can only come from a new calculation.
    conn.execute("UPDATE SR_Store SET KuCunShu = 25000, ChengBenDJ = 9 WHERE KuFangBM = '00001' AND ShangPinBM = '0101'");
    conn.execute("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, ChengBenDJ, KuCunShu, RuKuXL) VALUES "
                 "('00001', '0101', 'B-OLD', 30000, 10000, 1), ('00001', '0101', 'B-A', 1, 5000, 2), "
                 "('00001', '0101', 'B-B', 1, 5000, 3), ('00001', '0101', 'B-C', 1, 5000, 4)");
    // Selling one uses up B-OLD exactly and leaves the three halves.
    const QString bill = openBill({{"0101", 1}});
    EXPECT_EQ(settle({.bill = bill, .total = 15, .cash = 15}), 0);
    EXPECT_EQ(table("SELECT PiHao, ShuLiang, CBDJ FROM SR_AccountSum WHERE DanJuLB = 4 ORDER BY ID"),
              (Rows{{"B-OLD", 10000, 30000}}));
    EXPECT_EQ(table("SELECT KuCunShu, ChengBenDJ FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '0101'"),
              (Rows{{15000, 1}}));
}

// Every refusal leaves the bill open and writes nothing; @ErrStr says why.
TEST_F(CommitOrderDish, RefusalsWriteNothing)
{
    // 68 less 10 % is 61.20, exactly what is due on this card, so each case using it fails only
    // for the reason its setup creates.
    const Settlement goldCard{.total = 68, .card = 61.2, .cardId = "100001"};
    const Settlement cash{.total = 68, .cash = 68};
    const Settlement countCard{.total = 88, .cash = 88, .card = 0, .cardId = "100002"};
    // Each case opens a bill with its lines, runs the setup statements and expects the settlement
    // to answer with the result and the reason. Amounts sit right at the limits: a balance of
    // 611900 is 61.19 against 61.20 due, a stock of 19999 is just under the 2 wanted, and 62.99
    // falls 5.01 short where 5 is allowed.
    const struct Case {
        const char *why;
        QStringList setup;
        QList<std::pair<QString, int>> lines;
        Settlement settlement;
        int result;
        const char *reason;
    } cases[] = {
        {"no such card", {}, {{"0101", 2}, {"0401", 1}}, {.total = 68, .card = 61.2, .cardId = "999999"}, -1, "会员卡不存在或状态无效"},
        {"frozen card", {"UPDATE T_会员卡信息 SET 状态代码 = 1"}, {{"0101", 2}, {"0401", 1}}, goldCard, -1, "会员卡不存在或状态无效"},
        {"lost card", {"UPDATE T_会员卡信息 SET 状态代码 = 2"}, {{"0101", 2}, {"0401", 1}}, goldCard, -1, "会员卡不存在或状态无效"},
        {"cancelled card", {"UPDATE T_会员卡信息 SET 状态代码 = 3"}, {{"0101", 2}, {"0401", 1}}, goldCard, -1, "会员卡不存在或状态无效"},
        {"expired card", {"UPDATE T_会员卡信息 SET 截止日期 = '" + day(-1) + "'"}, {{"0101", 2}, {"0401", 1}}, goldCard, -1, "会员卡不存在或状态无效"},
        {"card class gone", {"DELETE FROM T_会员卡分类 WHERE 类别代码 = '01'"}, {{"0101", 2}, {"0401", 1}}, goldCard, -1, "会员卡不存在或状态无效"},
        {"card kind blank", {"UPDATE T_会员卡分类 SET 会员卡类型 = '  ' WHERE 类别代码 = '01'"}, {{"0101", 2}, {"0401", 1}}, goldCard, -1, "会员卡不存在或状态无效"},
        {"balance below the card amount", {"UPDATE T_会员卡信息 SET 余额 = 611900 WHERE 会员卡编号 = '100001'"}, {{"0101", 2}, {"0401", 1}}, goldCard, -2, "会员卡余额不足"},
        {"count card without uses", {"UPDATE T_会员卡信息 SET 余额 = 5000 WHERE 会员卡编号 = '100002'"}, {{"0501", 1}}, countCard, -2, "会员卡余额不足"},
        {"goods without stock row", {"DELETE FROM SR_Store WHERE ShangPinBM = '0101' AND KuFangBM = '00001'"}, {{"0101", 2}, {"0401", 1}}, cash, -3, "商品在仓库中没有库存"},
        {"stock below the quantity", {"UPDATE SR_Store SET KuCunShu = 19999 WHERE ShangPinBM = '0101' AND KuFangBM = '00001'"}, {{"0101", 2}, {"0401", 1}}, cash, -4, "商品库存不足"},
        {"two lines above the stock together", {}, {{"0302", 3}, {"0302", 3}}, {.total = 150, .cash = 150}, -4, "商品库存不足"},
        {"settled bill", {"UPDATE T_帐单库 SET 帐单状态代码 = 1"}, {{"0101", 2}, {"0401", 1}}, cash, -5, "帐单不存在或已结算"},
        {"void bill", {"UPDATE T_帐单库 SET 帐单状态代码 = 2"}, {{"0101", 2}, {"0401", 1}}, cash, -5, "帐单不存在或已结算"},
        {"bill without lines", {}, {}, {.total = 0, .cash = 0}, -6, "帐单没有消费明细或应收金额不符"},
        {"total is not the bill's", {}, {{"0101", 2}, {"0401", 1}}, {.total = 67.99, .cash = 67.99}, -6, "帐单没有消费明细或应收金额不符"},
        {"count card, two lines", {}, {{"0501", 1}, {"0401", 1}}, {.total = 126, .cash = 126, .card = 0, .cardId = "100002"}, -7, "计次卡或限时卡只能支付其服务项目一次"},
        {"count card, quantity 2", {}, {{"0501", 2}}, {.total = 176, .cash = 176, .card = 0, .cardId = "100002"}, -7, "计次卡或限时卡只能支付其服务项目一次"},
        {"count card, other service", {}, {{"0502", 1}}, {.total = 128, .cash = 128, .card = 0, .cardId = "100002"}, -7, "计次卡或限时卡只能支付其服务项目一次"},
        {"no tender", {}, {{"0101", 2}, {"0401", 1}}, {.total = 68}, -8, "付款方式或付款金额无效"},
        {"free bill with cash", {}, {{"0101", 2}, {"0401", 1}}, {.total = 68, .cash = 68, .free = true}, -8, "付款方式或付款金额无效"},
        {"negative card amount", {}, {{"0101", 2}, {"0401", 1}}, {.total = 68, .cash = 129.2, .card = -68, .cardId = "100001"}, -8, "付款方式或付款金额无效"},
        {"negative cash", {}, {{"0101", 2}, {"0401", 1}}, {.total = 68, .cash = -1, .voucher = 69}, -8, "付款方式或付款金额无效"},
        {"short of 15.00 by 14", {}, {{"0101", 1}}, {.total = 15, .cash = 1}, -9, "实收与应收差额超过抹零范围"},
        {"short by a cent beyond the allowance", {}, {{"0101", 2}, {"0401", 1}}, {.total = 68, .cash = 62.99}, -9, "实收与应收差额超过抹零范围"},
        {"card short beyond the allowance", {}, {{"0101", 2}, {"0401", 1}}, {.total = 68, .card = 50, .cardId = "100001"}, -9, "实收与应收差额超过抹零范围"},
        {"a cent short without allowance", {"UPDATE T_经营参数 SET 启用应收与实收差额限制 = 0"}, {{"0101", 2}, {"0401", 1}}, {.total = 68, .cash = 67.99}, -10, "实收金额与应收金额不符"},
        {"overpaid without allowance", {"UPDATE T_经营参数 SET 启用应收与实收差额限制 = 0"}, {{"0101", 2}, {"0401", 1}}, {.total = 68, .cash = 70}, -10, "实收金额与应收金额不符"},
        {"discount card with a NULL rate pays in full", {"UPDATE T_会员卡信息 SET 折扣率 = NULL WHERE 会员卡编号 = '100001'"}, {{"0101", 1}}, {.total = 15, .card = 0, .cardId = "100001"}, -9, "实收与应收差额超过抹零范围"},
    };
    // Two cases need care when amounts are changed. The negative card amount comes with 129.20 in
    // cash, which together make the 61.20 due, so only the sign can refuse it. The card whose rate
    // is NULL pays 0 of 15, and that shortfall gives -9.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        conn.begin(); // each case is rolled back afterwards
        // The bill is opened before the setup runs, because some setups settle or void it.
        const QString bill = openBill(c.lines);
        for (const QString &sql : c.setup)
            conn.execute(sql);
        // Read after the setup, so that its own changes are not taken for writes by the
        // settlement.
        const Rows cardsBefore = table("SELECT * FROM T_会员卡信息 ORDER BY 会员卡编号");
        const Rows storeBefore = table("SELECT * FROM SR_Store ORDER BY KuFangBM, ShangPinBM");
        const QVariantList billBefore = billRow(bill);
        // The bill's number is known only now, and the cases are const, so it goes into a copy.
        Settlement s = c.settlement;
        s.bill = bill;
        EXPECT_EQ(settle(s), c.result);
        EXPECT_EQ(lastError, QString::fromUtf8(c.reason));
        EXPECT_EQ(billRow(bill), billBefore);
        EXPECT_TRUE(payments(bill).isEmpty());
        EXPECT_EQ(table("SELECT * FROM T_会员卡信息 ORDER BY 会员卡编号"), cardsBefore);
        EXPECT_EQ(table("SELECT * FROM SR_Store ORDER BY KuFangBM, ShangPinBM"), storeBefore);
        EXPECT_EQ(saleBookRows(), 0);
        // Undoes the bill and the setup. It also relies on a refused settlement leaving this outer
        // transaction open.
        conn.rollback();
    }
    const Settlement unknown{.bill = "209912310000001", .total = 68, .cash = 68};
    EXPECT_EQ(settle(unknown), -5);
    // Outside an outer transaction, a refusal must not leave one of its own behind.
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(CommitOrderDish, TheRoundingOffAllowanceIsTheLastWordOnTheAmountPaid)
{
    // Demo parameters: allowance on, 5 whole units.
    const QString within = openBill({{"0101", 2}, {"0401", 1}});
    // Short by exactly 5, so the limit itself is still allowed; the bill records the 63 received,
    // not the 68 due.
    EXPECT_EQ(settle({.bill = within, .total = 68, .cash = 63}), 0);
    EXPECT_EQ(billRow(within).at(6), amount(63));

    conn.execute("UPDATE T_经营参数 SET 启用应收与实收差额限制 = 0");
    const QString exact = openBill({{"0101", 1}});
    // With the allowance off the amounts must agree to the cent. 14.999 rounds to 15.00 and is
    // recorded as 15.
    EXPECT_EQ(settle({.bill = exact, .total = 15, .cash = 14.999}), 0); // 15.00 to the cent
    EXPECT_EQ(billRow(exact).at(6), amount(15));

    // A free bill and a count card's service are not paid in money.
    const QString free = openBill({{"0401", 1}});
    // The allowance is still off here, so this bill and the next would be refused with -10 if
    // their zero amounts were compared with the due.
    EXPECT_EQ(settle({.bill = free, .total = 38, .free = true}), 0);
    const QString service = openBill({{"0501", 1}});
    EXPECT_EQ(settle({.bill = service, .total = 88, .cash = 0, .card = 0, .cardId = "100002"}), 0);
}

TEST_F(CommitOrderDish, ANullCardRateGivesNoDiscount)
{
    // A NULL rate has to count as 100 %, not as 0: the full 15 is due and leaves the card, from
    // 500 to 485.
    conn.execute("UPDATE T_会员卡信息 SET 折扣率 = NULL WHERE 会员卡编号 = '100001'");
    const QString bill = openBill({{"0101", 1}});
    EXPECT_EQ(settle({.bill = bill, .total = 15, .card = 15, .cardId = "100001"}), 0);
    EXPECT_EQ(billRow(bill), (QVariantList{1, 100, 100, amount(0), amount(15), amount(15), amount(15), "会员卡",
                                           "100001", "000001"}));
    EXPECT_DOUBLE_EQ(balance("100001"), 485);
}

TEST_F(CommitOrderDish, CancelledLinesAreNeitherChargedNorIssued)
{
    const QString bill = openBill({{"0101", 2}, {"0401", 1}, {"0102", 1}});
    conn.execute("UPDATE T_消费明细库 SET 取消单否 = 1 WHERE 帐单号 = ? AND 菜品代码 IN ('0101', '0401')", {bill});
    // 88 is 30 + 38 + 20 with the cancelled lines included; only the last 20 still counts. The
    // refusal leaves the bill open, so the next call can settle it.
    EXPECT_EQ(settle({.bill = bill, .total = 88, .cash = 88}), -6); // the cancelled lines are no part of the total
    EXPECT_EQ(settle({.bill = bill, .total = 20, .cash = 20}), 0);
    EXPECT_EQ(billRow(bill).at(4), amount(20));
    // The cancelled beer stays in stock, and the one book row below belongs to the line that was
    // kept.
    EXPECT_EQ(stock("0101"), patronvault::stockQuantityFromText("120"));
    EXPECT_EQ(stock("0102"), patronvault::stockQuantityFromText("95"));
    EXPECT_EQ(saleBookRows(), 1);
}

TEST_F(CommitOrderDish, ASecondSettlementOfTheSameBillIsRefused)
{
    const QString bill = openBill({{"0101", 2}, {"0401", 1}});
    EXPECT_EQ(settle({.bill = bill, .total = 68, .card = 61.2, .cardId = "100001"}), 0);
    // The same call again finds the bill already settled and stops before the card: 61.20 is
    // charged once, 500 to 438.80, and there is one payment row.
    EXPECT_EQ(settle({.bill = bill, .total = 68, .card = 61.2, .cardId = "100001"}), -5);
    EXPECT_DOUBLE_EQ(balance("100001"), 438.8);
    EXPECT_EQ(payments(bill).size(), 1);
}

TEST_F(CommitOrderDish, CardAndBillTextsAreDataCutToTheirWidths)
{
    const QString bill = openBill({{"0401", 1}});
    // The text is compared as a value and matches no card. As part of the statement, its OR would
    // have matched every card.
    EXPECT_EQ(settle({.bill = bill, .total = 38, .card = 34.2, .cardId = "x' OR '1'='1"}), -1);
    EXPECT_EQ(settle({.bill = bill, .total = 38, .card = 34.2, .cardId = "1000019"}), 0); // cut to 6: 100001
    EXPECT_EQ(billRow(bill).at(8), "100001");
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员卡信息").toInt(), 3);
}

TEST_F(CommitOrderDish, TheDailyClosingAddsUpWhatTheSettlementsRecorded)
{
    const QString cashBill = openBill({{"0101", 2}, {"0401", 1}});
    const QString freeBill = openBill({{"0401", 1}});
    const QString cardBill = openBill({{"0301", 1}});
    // These are assertions because the closing totals below mean nothing unless all three bills
    // are settled.
    ASSERT_EQ(settle({.bill = cashBill, .total = 68, .cash = 60, .voucher = 8}), 0);
    ASSERT_EQ(settle({.bill = freeBill, .total = 38, .free = true}), 0);
    // This item takes no discount, so the card pays the full 60 despite its 90 % rate.
    ASSERT_EQ(settle({.bill = cardBill, .total = 60, .card = 60, .cardId = "100001"}), 0);
    // The closing row is looked up by the date the bill itself carries, so the test does not
    // assume that it equals today's.
    const QString date = value("SELECT 查询日期 FROM T_帐单库 WHERE 帐单号 = ?", {cashBill}).toString();

    db::StoredProc closing(&conn, "usp_SysInitialize");
    closing.execProc();
    // 开台次数, 现金合计, 签单合计 (vouchers), 会员卡, 公司数合计 (free bills), 应收合计, 实收合计
    EXPECT_EQ(table("SELECT 开台次数, 现金合计, 签单合计, 会员卡, 公司数合计, 应收合计, 实收合计 "
                    "FROM T_历史日营业汇总统计表 WHERE 查询日期 = ?",
                    {date}),
              (Rows{{3, amount(60.0), amount(8.0), amount(60.0), amount(38.0), amount(166.0), amount(128.0)}}));
}
