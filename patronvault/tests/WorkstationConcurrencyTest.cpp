#include "SettlementDatabase.h"
#include "db/testing/ChildTestProcess.h"
#include "patronvault/StockQuantity.h"
#include <QSet>

namespace {

const char *const kDatabaseVariable = "PATRONVAULT_WORKSTATION_DATABASE";
const char *const kFolderVariable = "PATRONVAULT_WORKSTATION_FOLDER";
const char *const kIndexVariable = "PATRONVAULT_WORKSTATION_INDEX";
constexpr int kWorkstations = 8;
constexpr int kBillsPerWorkstation = 4; // every other one paid by the shared card
constexpr double kBeer = 15; // 青岛啤酒, a good kept in stock
constexpr double kStartBalance = 150; // pays 10 of the 16 card bills

} // namespace

// Eight front desks on one database at once, each opening bills and settling
// them on one shared card or in cash; every sale takes the same goods from stock.
class WorkstationConcurrency : public SettlementTest {
protected:
    // The child: one workstation.
    void runWorkstation(const QString &connectionString, const QString &folder, int index)
    {
        conn.close();
        conn.setConnectionString(connectionString);
        conn.open();
        patronvault::prepareDatabase(conn);
        ASSERT_TRUE(db::testing::waitForStart(folder));
        for (int i = 0; i < kBillsPerWorkstation; ++i) {
            SCOPED_TRACE("workstation " + std::to_string(index) + ", bill " + std::to_string(i));
            try {
                const QString bill = createBillWithLine("0101");
                ASSERT_FALSE(bill.trimmed().isEmpty());

                const bool byCard = i % 2 == 0;
                const int result = byCard ? settle({.bill = bill, .total = kBeer, .card = kBeer, .cardId = "100001"})
                                          : settle({.bill = bill, .total = kBeer, .cash = kBeer});
                EXPECT_TRUE(result == 0 || (byCard && result == -2)) << result << " " << lastError.toStdString();
            } catch (const db::DbError &e) {
                FAIL() << e.what();
            }
        }
    }
};

TEST_F(WorkstationConcurrency, EightWorkstationsKeepNumbersBalancesAndStockExact)
{
    if (qEnvironmentVariableIsSet(kDatabaseVariable)) {
        runWorkstation(qEnvironmentVariable(kDatabaseVariable), qEnvironmentVariable(kFolderVariable),
                       qEnvironmentVariableIntValue(kIndexVariable));
        return;
    }
    conn.execute("UPDATE T_会员卡信息 SET 余额 = ?, 启用允许打折 = 0 WHERE 会员卡编号 = '100001'", {amount(kStartBalance)});
    const qint64 stockBefore = stock("0101");

    const QString self = "WorkstationConcurrency.EightWorkstationsKeepNumbersBalancesAndStockExact";
    std::unique_ptr<QProcess> workstations[kWorkstations];
    for (int i = 0; i < kWorkstations; ++i) {
        QProcessEnvironment env;
        env.insert(kFolderVariable, dir.path());
        env.insert(kIndexVariable, QString::number(i));
        workstations[i] = db::testing::startChildTest(self, kDatabaseVariable, connectionString(), env);
    }
    db::testing::signalStart(dir.path());
    for (auto &workstation : workstations)
        EXPECT_EQ(db::testing::waitForChild(*workstation), 0);

    // Every bill opened, each under its own number.
    const QList<QVariantList> bills = table("SELECT 帐单号 FROM T_帐单库");
    QSet<QString> numbers;
    for (const QVariantList &bill : bills)
        numbers << bill.value(0).toString();
    EXPECT_EQ(bills.size(), kWorkstations * kBillsPerWorkstation);
    EXPECT_EQ(numbers.size(), bills.size());

    // The card paid what its balance allowed, and its balance is its ledger.
    const int byCard = value("SELECT COUNT(*) FROM T_帐单付款方式明细 WHERE 付款方式名称 = '会员卡' AND 备注 = '100001'")
                           .toInt();
    EXPECT_EQ(byCard, int(kStartBalance / kBeer));
    EXPECT_DOUBLE_EQ(balance("100001"), kStartBalance - byCard * kBeer);
    const int settled = value("SELECT COUNT(*) FROM T_帐单库 WHERE 帐单状态代码 = 1").toInt();
    EXPECT_EQ(settled, byCard + kWorkstations * kBillsPerWorkstation / 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细").toInt(), settled);

    // Each settled bill took one bottle; the stock is its account book.
    EXPECT_EQ(stock("0101"), stockBefore - settled * patronvault::stockQuantityFromText("1"));
    EXPECT_EQ(value("SELECT SUM(CASE FangXiang WHEN 1 THEN ShuLiang ELSE -ShuLiang END) FROM SR_AccountSum "
                    "WHERE KuFangBM = '00001' AND ShangPinBM = '0101'")
                  .toLongLong(),
              stock("0101"));
}
