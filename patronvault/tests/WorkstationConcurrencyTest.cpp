#include "SettlementDatabase.h"
#include "db/testing/ChildTestProcess.h"
#include "patronvault/StockQuantity.h"
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <iostream>

namespace {

const char *const kDatabaseVariable = "PATRONVAULT_WORKSTATION_DATABASE";
const char *const kFolderVariable = "PATRONVAULT_WORKSTATION_FOLDER";
const char *const kIndexVariable = "PATRONVAULT_WORKSTATION_INDEX";
const char *const kUnguardedVariable = "PATRONVAULT_WORKSTATION_UNGUARDED";
constexpr int kWorkstations = 8;
constexpr int kBillsPerWorkstation = 4; // every other one paid by the shared card
// Without the rule the damage needs two calls to meet at the wrong moment:
// more sales make that near certain.
constexpr int kUnguardedBillsPerWorkstation = 16;
constexpr int kStockBillsPerSale = 2;   // stock-out bill numbers taken beside each sale
constexpr double kBeer = 15;            // 青岛啤酒, a good kept in stock
constexpr double kStartBalance = 150;   // pays 10 of the 16 card bills

// What the workstations saw: the stock bill numbers they were given and the
// errors that reached their user.
struct WorkstationReports {
    QStringList stockBillNumbers;
    QStringList errors;
};

} // namespace

// Eight front desks on one database at once, each opening bills and settling
// them on one shared card or in cash, every sale taking the same goods from
// stock, and taking stock-out bill numbers between the sales. Each
// workstation writes what it was given and the errors it met to a report file.
class WorkstationConcurrency : public SettlementTest {
protected:
    static QString reportFile(const QString &folder, int index)
    {
        return QDir(folder).filePath(QString("workstation-%1.txt").arg(index));
    }

    // The child: one workstation.
    void runWorkstation(const QString &connectionString, const QString &folder, int index, bool unguarded)
    {
        QFile file(reportFile(folder, index));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream report(&file);
        conn.close();
        conn.setConnectionString(connectionString);
        conn.open();
        patronvault::prepareDatabase(conn);
        conn.setUnguardedTransactionsForTesting(unguarded);
        ASSERT_TRUE(db::testing::waitForStart(folder));
        const int bills = unguarded ? kUnguardedBillsPerWorkstation : kBillsPerWorkstation;
        for (int i = 0; i < bills; ++i) {
            QString step = "usp_CreateAccount";
            try {
                db::StoredProc open(&conn, "usp_CreateAccount");
                open.setParam("@UserName", "王丽");
                open.setParam("@UserID", "000001");
                open.execProc();
                const QString bill = open.param("@AccountNo").toString();
                if (open.returnValue() != 0)
                    report << "E usp_CreateAccount " << open.returnValue() << '\n';

                step = "usp_OrderDish";
                orderDish(conn, bill, "0101", 1);

                step = "sp_SR_GetSerialNo";
                for (int n = 0; n < kStockBillsPerSale; ++n) {
                    db::StoredProc serial(&conn, "sp_SR_GetSerialNo");
                    serial.setParam("@LeiBieBM", 5);
                    serial.setParam("@QuZhiLB", 1);
                    serial.execProc();
                    if (serial.param("@ErrCode").toInt() != 0)
                        report << "E sp_SR_GetSerialNo " << serial.param("@ErrStr").toString() << '\n';
                    else
                        report << "N " << serial.param("@LiuShuiHM").toString() << '\n';
                }

                // A card the balance no longer covers is refused (-2): the screen's own message.
                step = "usp_CommitOrderDish";
                const bool byCard = i % 2 == 0;
                const int result = byCard ? settle({.bill = bill, .total = kBeer, .card = kBeer, .cardId = "100001"})
                                          : settle({.bill = bill, .total = kBeer, .cash = kBeer});
                if (!(result == 0 || (byCard && result == -2)))
                    report << "E usp_CommitOrderDish " << result << ' ' << lastError << '\n';
            } catch (const db::DbError &e) {
                report << "E " << step << ": " << e.message().simplified() << '\n';
            }
        }
    }

    // Starts the eight workstations on this database, waits for them and reads their reports.
    WorkstationReports runWorkstations(const QString &self, bool unguarded)
    {
        conn.execute("UPDATE T_会员卡信息 SET 余额 = ?, 启用允许打折 = 0 WHERE 会员卡编号 = '100001'",
                     {amount(kStartBalance)});
        std::unique_ptr<QProcess> workstations[kWorkstations];
        for (int i = 0; i < kWorkstations; ++i) {
            QProcessEnvironment env;
            env.insert(kFolderVariable, dir.path());
            env.insert(kIndexVariable, QString::number(i));
            if (unguarded)
                env.insert(kUnguardedVariable, "1");
            workstations[i] = db::testing::startChildTest(self, kDatabaseVariable, connectionString(), env);
        }
        db::testing::signalStart(dir.path());
        WorkstationReports reports;
        for (int i = 0; i < kWorkstations; ++i) {
            EXPECT_EQ(db::testing::waitForChild(*workstations[i]), 0) << "workstation " << i;
            QFile file(reportFile(dir.path(), i));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << "workstation " << i;
            for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
                (line.startsWith("N ") ? reports.stockBillNumbers : reports.errors) << line.mid(2);
        }
        return reports;
    }

    // True in a child started by runWorkstations: it has run its workstation.
    bool ranAsWorkstation()
    {
        if (!qEnvironmentVariableIsSet(kDatabaseVariable))
            return false;
        runWorkstation(qEnvironmentVariable(kDatabaseVariable), qEnvironmentVariable(kFolderVariable),
                       qEnvironmentVariableIntValue(kIndexVariable), qEnvironmentVariableIsSet(kUnguardedVariable));
        return true;
    }

    int distinctBillNumbers()
    {
        QSet<QString> numbers;
        for (const QVariantList &bill : table("SELECT 帐单号 FROM T_帐单库"))
            numbers << bill.value(0).toString();
        return int(numbers.size());
    }

    // The card's balance as its ledger has it: the start less its payments.
    double cardLedger()
    {
        return kStartBalance
             - units(value("SELECT COALESCE(SUM(付款金额), 0) FROM T_帐单付款方式明细 "
                           "WHERE 付款方式名称 = '会员卡' AND 备注 = '100001'"));
    }

    // The front desk warehouse's stock of the beer as its account book has it.
    qint64 stockLedger()
    {
        return value("SELECT CAST(SUM(CASE FangXiang WHEN 1 THEN ShuLiang ELSE -ShuLiang END) AS BIGINT) "
                     "FROM SR_AccountSum WHERE KuFangBM = '00001' AND ShangPinBM = '0101'")
            .toLongLong();
    }
};

TEST_F(WorkstationConcurrency, EightWorkstationsKeepNumbersBalancesAndStockExact)
{
    if (ranAsWorkstation())
        return;
    const qint64 stockBefore = stock("0101");
    const WorkstationReports reports =
        runWorkstations("WorkstationConcurrency.EightWorkstationsKeepNumbersBalancesAndStockExact", false);

    // No error reached a cashier.
    EXPECT_EQ(reports.errors.join('\n').toStdString(), "");

    // Every bill opened, each under its own number; every stock bill number given once.
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单库").toInt(), kWorkstations * kBillsPerWorkstation);
    EXPECT_EQ(distinctBillNumbers(), kWorkstations * kBillsPerWorkstation);
    EXPECT_EQ(reports.stockBillNumbers.size(), kWorkstations * kBillsPerWorkstation * kStockBillsPerSale);
    EXPECT_EQ(QSet<QString>(reports.stockBillNumbers.cbegin(), reports.stockBillNumbers.cend()).size(),
              reports.stockBillNumbers.size());

    // The card paid what its balance allowed, and its balance is its ledger.
    const int byCard = value("SELECT COUNT(*) FROM T_帐单付款方式明细 WHERE 付款方式名称 = '会员卡' AND 备注 = '100001'")
                           .toInt();
    EXPECT_EQ(byCard, int(kStartBalance / kBeer));
    EXPECT_DOUBLE_EQ(balance("100001"), cardLedger());
    EXPECT_DOUBLE_EQ(balance("100001"), kStartBalance - byCard * kBeer);
    const int settled = value("SELECT COUNT(*) FROM T_帐单库 WHERE 帐单状态代码 = 1").toInt();
    EXPECT_EQ(settled, byCard + kWorkstations * kBillsPerWorkstation / 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细").toInt(), settled);

    // Each settled bill took one bottle; the stock is its account book.
    EXPECT_EQ(stock("0101"), stockBefore - settled * patronvault::stockQuantityFromText("1"));
    EXPECT_EQ(stockLedger(), stock("0101"));
}

// The same work with the transaction rule switched off (READ COMMITTED, no
// retry): the test above must see the damage, or it would prove nothing.
TEST_F(WorkstationConcurrency, WithoutTheTransactionRuleTheSameWorkGoesWrong)
{
    if (ranAsWorkstation())
        return;
    if (!database->onServer())
        GTEST_SKIP() << "The embedded engine lets one writer at a time in: there is no rule to switch off.";
    const WorkstationReports reports =
        runWorkstations("WorkstationConcurrency.WithoutTheTransactionRuleTheSameWorkGoesWrong", true);

    const int stockNumbers = int(QSet<QString>(reports.stockBillNumbers.cbegin(), reports.stockBillNumbers.cend()).size());
    const bool duplicateStockNumbers = stockNumbers < reports.stockBillNumbers.size();
    const bool duplicateBills = distinctBillNumbers() < value("SELECT COUNT(*) FROM T_帐单库").toInt();
    const bool cardOffLedger = balance("100001") != cardLedger();
    const bool stockOffLedger = stock("0101") != stockLedger();
    EXPECT_TRUE(duplicateStockNumbers || duplicateBills || cardOffLedger || stockOffLedger)
        << "the unguarded run kept every number, balance and stock exact";
    // What went wrong, for whoever reads the log.
    std::cout << "unguarded: " << reports.stockBillNumbers.size() - stockNumbers << " duplicate stock bill numbers, "
              << (duplicateBills ? "duplicate" : "no duplicate") << " bill numbers, card "
              << (cardOffLedger ? "off" : "on") << " its ledger, stock " << (stockOffLedger ? "off" : "on")
              << " its ledger, " << reports.errors.size() << " errors reaching users\n";
}
