/*
 * Lets two processes settle bills on one card at the same time and checks that the charges never
 * exceed its balance. The single test body plays both roles: with the database variable set it is
 * a child and settles its half of the bills, otherwise it prepares the card and the bills, starts
 * two copies of itself, releases them together and checks the totals. The database file is what
 * the processes share.
 */
#include "SettlementDatabase.h"
#include "db/testing/ChildTestProcess.h"
#include "patronvault/Procedures.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

const char *const kDatabaseVariable = "PATRONVAULT_SETTLER_DATABASE";
const char *const kPartVariable = "PATRONVAULT_SETTLER_PART";
constexpr int kBillsPerProcess = 13;
constexpr double kBillAmount = 38; // one 水果拼盘
constexpr double kStartBalance = 500; // covers 13 of the 26 bills

// The child: settles every other open bill on card 100001 as fast as it can.
void settleOnePart(const QString &file, int part)
{
    db::Connection conn;
    conn.setConnectionString("Data Source=" + file);
    conn.open();
    patronvault::prepareDatabase(conn);
    // Opening and preparing come before the wait, so that both children begin charging together
    // instead of one still being busy with its setup.
    ASSERT_TRUE(db::testing::waitForStart(QFileInfo(file).path()));

    QStringList bills;
    QSqlQuery q(conn.database());
    ASSERT_TRUE(q.exec("SELECT 帐单号 FROM T_帐单库 ORDER BY 帐单号"));
    // Both children read the bills in the same sorted order, so even and odd positions split the
    // 26 bills into two separate sets of 13.
    for (int i = 0; q.next(); ++i) {
        if (i % 2 == part)
            bills << q.value(0).toString();
    }
    // Ends the read before the settlements write on the same connection.
    q.finish();
    ASSERT_EQ(bills.size(), kBillsPerProcess);
    for (const QString &bill : bills) {
        db::StoredProc proc(&conn, "usp_CommitOrderDish");
        proc.setParam("@AccountNo", bill);
        proc.setParam("@SMoney", kBillAmount);
        proc.setParam("@UserID", "000001");
        proc.setParam("@UserName", "王丽");
        for (const char *flag : {"@Cash", "@Free", "@DKQ", "@BankCard"})
            proc.setParam(flag, "0");
        for (const char *amount : {"@CashMoney", "@DKQMoney", "@BankMoney"})
            proc.setParam(amount, 0.0);
        proc.setParam("@Card", "1");
        proc.setParam("@CardID", "100001");
        proc.setParam("@CardMoney", kBillAmount);
        try {
            proc.execProc();
        } catch (const db::DbError &e) {
            FAIL() << bill.toStdString() << ": " << e.what();
        }
        // A card that has run out is an expected answer (-2), not an exception; any other code
        // fails the test.
        EXPECT_TRUE(proc.returnValue() == 0 || proc.returnValue() == -2) << proc.returnValue();
    }
}

} // namespace

class CommitOrderDishConcurrency : public SettlementTest {};

// Two front desks charge the same card at once: the balance check and the
// charge are one transaction, so together they never take more than the card holds.
TEST_F(CommitOrderDishConcurrency, TwoProcessesChargingOneCardNeverOverdrawIt)
{
    if (qEnvironmentVariableIsSet(kDatabaseVariable)) {
        settleOnePart(QFile::decodeName(qgetenv(kDatabaseVariable)), qEnvironmentVariableIntValue(kPartVariable));
        return;
    }
    // With the discount off, each bill costs the card its full 38.
    conn.execute("UPDATE T_会员卡信息 SET 余额 = ?, 启用允许打折 = 0 WHERE 会员卡编号 = '100001'", {amount(kStartBalance)});
    for (int i = 0; i < 2 * kBillsPerProcess; ++i)
        openBill({{"0401", 1}});

    // Must stay equal to the suite and name of this test, since the children are started by it.
    const QString self = "CommitOrderDishConcurrency.TwoProcessesChargingOneCardNeverOverdrawIt";
    std::unique_ptr<QProcess> settlers[2];
    for (int part = 0; part < 2; ++part) {
        QProcessEnvironment partEnv;
        partEnv.insert(kPartVariable, QString::number(part));
        settlers[part] = db::testing::startChildTest(self, kDatabaseVariable, file(), partEnv);
    }
    db::testing::signalStart(dir.path());
    for (auto &settler : settlers)
        EXPECT_EQ(db::testing::waitForChild(*settler), 0);

    const int settled = value("SELECT COUNT(*) FROM T_帐单库 WHERE 帐单状态代码 = 1").toInt();
    const double charged = units(value("SELECT SUM(付款金额) FROM T_帐单付款方式明细 WHERE 付款方式名称 = '会员卡' "
                                       "AND 备注 = '100001'"));
    // 500 / 38 is 13.15, so 13 bills are settled for 494 and 6 stays on the card; the other 13
    // bills remain open.
    EXPECT_EQ(settled, int(kStartBalance / kBillAmount));
    EXPECT_DOUBLE_EQ(charged, settled * kBillAmount);
    EXPECT_GE(balance("100001"), 0);
    EXPECT_DOUBLE_EQ(balance("100001"), kStartBalance - charged);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细").toInt(), settled);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单库 WHERE 帐单状态代码 = 0").toInt(), 2 * kBillsPerProcess - settled);
}
