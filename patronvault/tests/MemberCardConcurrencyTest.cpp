#include "MemberCardDatabase.h"
#include "db/testing/ChildTestProcess.h"
#include <QDir>
#include <QFile>
#include <functional>

namespace {

const char *const kDatabaseVariable = "PATRONVAULT_CARD_DESK_DATABASE";
const char *const kFolderVariable = "PATRONVAULT_CARD_DESK_FOLDER";
const char *const kIndexVariable = "PATRONVAULT_CARD_DESK_INDEX";
constexpr int kDesks = 8;
constexpr int kRounds = 5;
constexpr double kRecharge = 20;
constexpr double kBeer = 15; // 青岛啤酒

} // namespace

// Eight front desks recharge and charge one card at the same time.
class MemberCardConcurrency : public MemberCardTest {
protected:
    // The child: recharges the card and sells on it, round after round. A call
    // that the server still undoes after the retries is reported to the desk
    // as failed and counts as not done; the desk writes how many of each it did.
    void runDesk(const QString &connectionString, const QString &folder, int index)
    {
        conn.close();
        conn.setConnectionString(connectionString);
        conn.open();
        patronvault::prepareDatabase(conn);
        ASSERT_TRUE(db::testing::waitForStart(folder));
        int recharged = 0;
        int charged = 0;
        const auto attempt = [](const std::function<void()> &call) {
            try {
                call();
                return true;
            } catch (const db::DbError &e) {
                EXPECT_TRUE(e.isRetryable()) << e.what();
                return false;
            }
        };
        for (int i = 0; i < kRounds; ++i) {
            SCOPED_TRACE("round " + std::to_string(i));
            attempt([&] {
                EXPECT_EQ(recharge("100001", kRecharge, kRecharge), 0);
                ++recharged;
            });
            QString bill;
            attempt([&] {
                db::StoredProc open(&conn, "usp_CreateAccount");
                open.setParam("@UserName", "王丽");
                open.setParam("@UserID", "000001");
                open.execProc();
                ASSERT_EQ(open.returnValue(), 0);
                orderDish(conn, open.param("@AccountNo").toString(), "0101", 1);
                bill = open.param("@AccountNo").toString();
            });
            if (bill.isEmpty())
                continue;
            attempt([&] {
                const int result = settle({.bill = bill, .total = kBeer, .card = kBeer, .cardId = "100001"});
                EXPECT_TRUE(result == 0 || result == -2) << result << " " << lastError.toStdString();
                charged += result == 0 ? 1 : 0;
            });
        }
        QFile done(QDir(folder).filePath(QStringLiteral("desk-%1.txt").arg(index)));
        ASSERT_TRUE(done.open(QIODevice::WriteOnly));
        done.write(QByteArray::number(recharged) + ' ' + QByteArray::number(charged));
    }

    // What the desks did, added up: {recharges, charges}.
    std::pair<int, int> doneByDesks()
    {
        std::pair<int, int> total;
        for (int i = 0; i < kDesks; ++i) {
            QFile done(dir.filePath(QStringLiteral("desk-%1.txt").arg(i)));
            EXPECT_TRUE(done.open(QIODevice::ReadOnly)) << i;
            const QList<QByteArray> counts = done.readAll().split(' ');
            EXPECT_EQ(counts.size(), 2);
            total.first += counts.value(0).toInt();
            total.second += counts.value(1).toInt();
        }
        return total;
    }
};

TEST_F(MemberCardConcurrency, EveryRechargeAndChargeCountsOnce)
{
    if (qEnvironmentVariableIsSet(kDatabaseVariable)) {
        runDesk(qEnvironmentVariable(kDatabaseVariable), qEnvironmentVariable(kFolderVariable),
                qEnvironmentVariableIntValue(kIndexVariable));
        return;
    }
    emptyCard("100001");
    const QString self = "MemberCardConcurrency.EveryRechargeAndChargeCountsOnce";
    std::unique_ptr<QProcess> desks[kDesks];
    for (int i = 0; i < kDesks; ++i) {
        QProcessEnvironment env;
        env.insert(kFolderVariable, dir.path());
        env.insert(kIndexVariable, QString::number(i));
        desks[i] = db::testing::startChildTest(self, kDatabaseVariable, connectionString(), env);
    }
    db::testing::signalStart(dir.path());
    for (auto &desk : desks)
        EXPECT_EQ(db::testing::waitForChild(*desk), 0);

    // Every recharge and charge a desk saw succeed is booked once, each
    // recharge on the balance it found; nothing a desk saw fail is booked.
    const auto [recharged, charged] = doneByDesks();
    EXPECT_GT(recharged, kDesks * kRounds / 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员卡充值记录明细 WHERE 会员卡编号 = '100001'").toInt(), recharged);
    EXPECT_DOUBLE_EQ(units(value("SELECT SUM(充值金额) FROM T_会员卡充值记录明细 WHERE 会员卡编号 = '100001'")),
                     recharged * kRecharge);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员卡充值记录明细 WHERE 存后金额 <> 存前金额 + 充值金额").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细 WHERE 付款方式名称 = '会员卡' AND 备注 = '100001'").toInt(),
              charged);

    // The balance is its ledger and never went below zero.
    EXPECT_GT(charged, 0);
    EXPECT_GE(balance("100001"), 0);
    EXPECT_DOUBLE_EQ(balance("100001"), recharged * kRecharge - charged * kBeer);
    EXPECT_DOUBLE_EQ(balance("100001"), ledger("100001"));
}
