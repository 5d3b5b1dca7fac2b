#include "SaleStock.h"
#include "SettlementDatabase.h"
#include "db/KeyLocks.h"
#include "patronvault/FrontDesk.h"
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <thread>

// Settlements lock the stock rows of their goods before their transaction:
// one taking goods another holds waits for it and then sees its stock; one
// of other goods goes through meanwhile. Stock stays exact.
class CommitOrderDishGoodsLocks : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (conn.dialect().name() == QLatin1String("sqlite"))
            GTEST_SKIP() << "The embedded engine lets one writer in at a time: nothing is locked by goods there.";
        open(watch);
    }

    bool waiting(qint64 pid)
    {
        return watch.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'", {pid})
                   .toInt()
            > 0;
    }

    db::Connection watch;
};

TEST_F(CommitOrderDishGoodsLocks, ASettlementWaitsForTheHolderOfItsGoodsOnlyAndStockStaysExact)
{
    const QString beer = openBill({{"0101", 2}, {"0401", 1}}); // 青岛啤酒 goods, 水果拼盘 no goods
    const QString cola = openBill({{"0201", 1}});              // 可口可乐 goods
    const QString platter = openBill({{"0401", 1}});           // no goods: locks nothing
    const qint64 beerBefore = stock("0101");
    const qint64 colaBefore = stock("0201");

    // Another settlement of 0101 holds its goods.
    db::Connection other;
    open(other);
    auto holder = std::make_unique<db::KeyLocks>(
        other, patronvault::proc::saleStockKeys(patronvault::kFrontDeskWarehouse, {"0101"}));
    other.execute("UPDATE SR_Store SET KuCunShu = KuCunShu - 10000 WHERE KuFangBM = '00001' AND ShangPinBM = '0101'");

    std::atomic<qint64> beerPid = 0;
    std::atomic<int> beerResult = 1;
    QSemaphore beerDone;
    std::thread beerDesk([&] {
        db::Connection own;
        open(own);
        patronvault::prepareDatabase(own);
        beerPid = own.scalar("SELECT pg_backend_pid()").toLongLong();
        EXPECT_NO_THROW(beerResult = settleOn(own, {beer, 68, 68}, nullptr));
        beerDone.release();
    });
    bool beerWaited = false;
    for (;;) {
        if (beerDone.tryAcquire(1, 10))
            break;
        if (beerPid != 0 && waiting(beerPid)) {
            beerWaited = true;
            break;
        }
    }
    EXPECT_TRUE(beerWaited);
    // Meanwhile other goods and no goods go through.
    EXPECT_EQ(settle({cola, 8, 8}), 0) << lastError.toStdString();
    EXPECT_EQ(settle({platter, 38, 38}), 0) << lastError.toStdString();
    EXPECT_EQ(beerResult, 1); // still waiting

    holder.reset();
    beerDesk.join();
    EXPECT_EQ(beerResult, 0);
    EXPECT_EQ(stock("0101"), beerBefore - 10000 - 20000); // the holder's one and the settlement's two
    EXPECT_EQ(stock("0201"), colaBefore - 10000);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单库 WHERE 帐单状态代码 = 1").toInt(), 3);
}
