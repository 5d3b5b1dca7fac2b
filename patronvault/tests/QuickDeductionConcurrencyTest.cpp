// Eight front desks deducting quickly from one card at once: each deduction is
// counted once and the card never pays more than it holds.
#include "SettlementDatabase.h"
#include "db/testing/ChildTestProcess.h"
#include <QSet>

namespace {

// These variables also choose the role: the test body acts as a workstation when the database
// variable is set, and as the parent otherwise.
const char *const kDatabaseVariable = "PATRONVAULT_DEDUCTION_DATABASE";
const char *const kFolderVariable = "PATRONVAULT_DEDUCTION_FOLDER";
constexpr int kWorkstations = 8;
constexpr int kDeductionsPerWorkstation = 5;
constexpr double kCharge = 15;
// A whole multiple of the charge, so the card should end at exactly 0 and the other 23 calls
// should be refused.
constexpr double kStartBalance = 255; // pays 17 of the 40 deductions

} // namespace

class QuickDeductionConcurrency : public SettlementTest {
protected:
    // The child: one workstation deducting from card 100001 as fast as it can.
    void runWorkstation(const QString &connectionString, const QString &folder)
    {
        // The fixture has already opened a connection of its own, so it is closed before the
        // parent's database is opened in its place.
        conn.close();
        conn.setConnectionString(connectionString);
        conn.open();
        patronvault::prepareDatabase(conn);
        // Connecting and preparing come before the wait, so that slow startup does not spread the
        // deductions out and hide the contention.
        ASSERT_TRUE(db::testing::waitForStart(folder));
        for (int i = 0; i < kDeductionsPerWorkstation; ++i) {
            try {
                db::StoredProc proc(&conn, "usp_Tillora_Comsume");
                proc.setParam("@SMoney", kCharge);
                proc.setParam("@UserID", "000001");
                proc.setParam("@UserName", "王丽");
                proc.setParam("@CardID", "100001");
                proc.setParam("@CardMoney", kCharge);
                proc.execProc();
                // Once the money is gone, -2 is a normal answer and the loop goes on. Another code
                // or a DbError fails the child.
                EXPECT_TRUE(proc.returnValue() == 0 || proc.returnValue() == -2) << proc.returnValue();
                // A paid deduction returns a 15-character bill number, a refused one an empty
                // text.
                EXPECT_EQ(proc.param("@AccountNo").toString().size(), proc.returnValue() == 0 ? 15 : 0);
            } catch (const db::DbError &e) {
                FAIL() << e.what();
            }
        }
    }
};

TEST_F(QuickDeductionConcurrency, EightWorkstationsDeductingFromOneCardNeverOverdrawIt)
{
    // The child is started with this same test's name, so it must branch off here, before it
    // resets the balance or starts children itself.
    if (qEnvironmentVariableIsSet(kDatabaseVariable)) {
        runWorkstation(qEnvironmentVariable(kDatabaseVariable), qEnvironmentVariable(kFolderVariable));
        return;
    }
    // The balance has to be in place before the children start. amount() gives the stored form of
    // a sum and units() turns it back.
    conn.execute("UPDATE T_会员卡信息 SET 余额 = ? WHERE 会员卡编号 = '100001'", {amount(kStartBalance)});
    const double consumedBefore = units(value("SELECT 累计消费金额 FROM T_会员卡信息 WHERE 会员卡编号 = '100001'"));

    const QString self = "QuickDeductionConcurrency.EightWorkstationsDeductingFromOneCardNeverOverdrawIt";
    std::unique_ptr<QProcess> workstations[kWorkstations];
    for (auto &workstation : workstations) {
        QProcessEnvironment env;
        env.insert(kFolderVariable, dir.path());
        workstation = db::testing::startChildTest(self, kDatabaseVariable, connectionString(), env);
    }
    // Given after every child has been started, so that they are released together.
    db::testing::signalStart(dir.path());
    for (auto &workstation : workstations)
        EXPECT_EQ(db::testing::waitForChild(*workstation), 0);

    // 255 / 15 gives 17, the number of bills, lines and payments expected below.
    const int paid = int(kStartBalance / kCharge);
    const QList<QVariantList> bills = table("SELECT 帐单号, 帐单状态代码 FROM T_帐单库");
    // A set drops duplicates, so its size equals the bill count only if no two workstations
    // received the same number.
    QSet<QString> numbers;
    for (const QVariantList &bill : bills) {
        numbers << bill.value(0).toString();
        EXPECT_EQ(bill.value(1).toInt(), 1) << "a refused deduction leaves no bill behind";
    }
    EXPECT_EQ(bills.size(), paid);
    EXPECT_EQ(numbers.size(), paid);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_消费明细库").toInt(), paid);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细 WHERE 付款方式名称 = '会员卡' AND 备注 = '100001'").toInt(),
              paid);
    EXPECT_DOUBLE_EQ(units(value("SELECT CAST(SUM(付款金额) AS BIGINT) FROM T_帐单付款方式明细")), paid * kCharge);
    // 255 - 17 * 15 leaves 0; a lost update would leave money on the card although 17 bills exist.
    EXPECT_DOUBLE_EQ(balance("100001"), kStartBalance - paid * kCharge);
    EXPECT_GE(balance("100001"), 0);
    EXPECT_DOUBLE_EQ(units(value("SELECT 累计消费金额 FROM T_会员卡信息 WHERE 会员卡编号 = '100001'")),
                     consumedBefore + paid * kCharge);
}
