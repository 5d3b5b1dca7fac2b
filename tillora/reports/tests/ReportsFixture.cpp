/*
 * Builds the scripted business day the report tests run against. SetUp prepares a database through
 * conn, opens a TDMod with its own connection to the same data and logs a cashier on. sellTheDay
 * then combines recharge and sell: bills go through dm, while the recharge and the void are
 * written straight through conn. The bill numbers stay in A to D for the tests to compare.
 */
#include "ReportsFixture.h"
#include "money/Money.h"
#include "patronvault/Database.h"
#include "patronvault/DemoData.h"

namespace tillora {

using money::Money;

void ReportsFixture::SetUp()
{
    PatronvaultDatabaseTest::SetUp();
    // A skip or fatal assertion in GoogleTest returns from the base SetUp alone, so without this
    // check the steps below would still run.
    if (IsSkipped() || HasFatalFailure())
        return;
    patronvault::prepareDatabase(conn);
    // workDay() parses m_workDay, so the date must be read before the demo data asks for it.
    m_workDay = conn.scalar("SELECT work_date FROM business_day").toString();
    patronvault::insertDemoData(conn, "1234", workDay());
    conn.execute("INSERT INTO T_收银员 (员工代码, 员工姓名, 启用状态) VALUES ('000000', '系统管理员', 1)");
    dm = std::make_unique<TDMod>(dir.path());
    open(dm->ADOConnection());
    patronvault::prepareDatabase(dm->ADOConnection());
    DMod = dm.get();
    TDModTestAccess::setOperator(*dm, patronvault::kDemoCashierCode, patronvault::kDemoCashierName);
}

void ReportsFixture::TearDown()
{
    dm.reset();
}

QString ReportsFixture::sell(const QList<QPair<QString, int>> &items, const SettlementTenders &tenders,
                             const QString &cardNo)
{
    const QString bill = dm->CreateAccount();
    for (const auto &[item, count] : items)
        dm->OrderDish(bill, item, count);
    const int result = dm->CommitOrderDish(bill, dm->BillTotals(bill).amount, tenders, cardNo).code;
    EXPECT_EQ(result, 0) << bill.toStdString();
    return bill;
}

void ReportsFixture::recharge(const QString &cardNo, double amountPaid)
{
    const Money paid = Money::fromDouble(amountPaid);
    // Read before the UPDATE below, because the record stores the balance on both sides of the
    // payment. In sellTheDay 500 becomes 600.
    const Money before = Money::fromStoredVariant(conn.scalar("SELECT 余额 FROM T_会员卡信息 WHERE 会员卡编号 = ?",
                                                              {cardNo}))
                             .value_or(Money());
    conn.execute("INSERT INTO T_会员卡充值记录明细 (会员卡编号, 日期, 充值金额, 增值金额, 存前金额, 存后金额, 实收金额, "
                 "操作员姓名, 查询日期) VALUES (?, ?, ?, 0, ?, ?, ?, '王丽', ?)",
                 {cardNo, m_workDay + " 19:30:00", paid.toVariant(), before.toVariant(), (before + paid).toVariant(),
                  paid.toVariant(), m_workDay});
    conn.execute("UPDATE T_会员卡信息 SET 余额 = ? WHERE 会员卡编号 = ?", {(before + paid).toVariant(), cardNo});
}

void ReportsFixture::sellTheDay()
{
    recharge("100001", 100);
    SettlementTenders cash;
    cash.cash = "1";
    cash.cashMoney = Money::fromWhole(75);
    A = sell({{"0102", 3}, {"0402", 1}}, cash);

    SettlementTenders card;
    card.card = "1";
    card.cardMoney = Money::fromWhole(87);
    B = sell({{"0101", 2}, {"0301", 1}}, card, "100001");

    SettlementTenders split;
    split.cash = "1";
    split.cashMoney = Money::fromWhole(20);
    split.card = "1";
    split.cardMoney = *Money::parse("23.2");
    C = sell({{"0401", 1}, {"0202", 2}}, split, "100001");

    cash.cashMoney = Money::fromWhole(10);
    D = sell({{"0103", 1}}, cash);
    // No window voids a bill; the state a void leaves.
    conn.execute("UPDATE T_帐单库 SET 帐单状态代码 = 2 WHERE 帐单号 = ?", {D});
}

QString cents(const QVariant &value)
{
    // A value that yields no amount gives an empty text, so a test can tell it from 0.00.
    const std::optional<Money> m = Money::fromStoredVariant(value);
    return m ? m->toString(2) : QString();
}

} // namespace tillora
