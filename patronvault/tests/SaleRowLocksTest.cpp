#include "SettlementDatabase.h"
#include "db/DbError.h"
#include <QThread>
#include <functional>
#include <memory>

namespace {

// A call on a connection of its own, run in a thread of its own (a Qt
// connection belongs to the thread that opened it).
class CallInThread {
public:
    CallInThread(const QString &connectionString, std::function<void(db::Connection &)> call)
    {
        m_thread.reset(QThread::create([this, connectionString, call] {
            try {
                db::Connection conn;
                conn.setConnectionString(connectionString);
                conn.open();
                patronvault::prepareDatabase(conn);
                call(conn);
            } catch (const db::DbError &e) {
                m_error = e.message();
            }
        }));
        m_thread->start();
    }
    ~CallInThread() { m_thread->wait(); }

    // What the call threw, once it has ended (empty: nothing).
    QString error()
    {
        m_thread->wait();
        return m_error;
    }

private:
    std::unique_ptr<QThread> m_thread;
    QString m_error;
};

} // namespace

// The sale's calls keep themselves exact by the bill's row on the server: a
// line and a settlement of the same bill take turns in the order they came.
class SaleRowLocks : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!database->onServer())
            GTEST_SKIP() << "The embedded engine lets one writer at a time in: no call waits for another's row.";
        open(holder);
        open(monitor);
        bill = openBill({{"0401", 1}}); // 38.00
    }

    // Holds the bill's row as a call of another workstation would, until release().
    // Locked, not written: the calls queued behind it then get the row in the
    // order they came. Behind a write each would go after the row's new version,
    // and the second could reach it first.
    void hold()
    {
        holder.begin();
        holder.scalar("SELECT 帐单号 FROM T_帐单库 WHERE 帐单号 = ? FOR UPDATE", {bill});
    }
    void release() { holder.commit(); }

    // Waits until `count` calls wait for a lock.
    void waitForWaiting(int count)
    {
        for (int i = 0; i < 3000; ++i) {
            if (monitor
                    .scalar("SELECT COUNT(*) FROM pg_stat_activity "
                            "WHERE datname = current_database() AND wait_event_type = 'Lock'")
                    .toInt()
                >= count)
                return;
            QThread::msleep(10);
        }
        FAIL() << "no call came to wait for the bill";
    }

    std::function<void(db::Connection &)> addLine()
    {
        return [bill = bill](db::Connection &c) { orderDish(c, bill, "0401", 1); };
    }

    std::function<void(db::Connection &)> settleFor(double total, int *result)
    {
        return [bill = bill, total, result](db::Connection &c) {
            *result = commitOrderDish(c, {.bill = bill, .total = total, .cash = total});
        };
    }

    db::Connection holder;
    db::Connection monitor;
    QString bill;
};

// The line came first: the settlement, waiting behind it, settles both lines.
TEST_F(SaleRowLocks, ASettlementWaitingBehindALineSettlesIt)
{
    hold();
    CallInThread line(connectionString(), addLine());
    waitForWaiting(1);
    int result = 1;
    CallInThread settlement(connectionString(), settleFor(76, &result));
    waitForWaiting(2);
    release();

    EXPECT_EQ(line.error(), QString());
    EXPECT_EQ(settlement.error(), QString());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(table("SELECT 帐单状态代码, 应收金额 FROM T_帐单库 WHERE 帐单号 = ?", {bill}),
              (QList<QVariantList>{{1, amount(76)}}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_消费明细库 WHERE 帐单号 = ?", {bill}).toInt(), 2);
    EXPECT_EQ(table("SELECT 付款方式名称, 付款金额 FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {bill}),
              (QList<QVariantList>{{"现金", amount(76)}}));
}

// The settlement came first: the line waiting behind it is refused, the bill stays as settled.
TEST_F(SaleRowLocks, ALineWaitingBehindASettlementIsRefused)
{
    hold();
    int result = 1;
    CallInThread settlement(connectionString(), settleFor(38, &result));
    waitForWaiting(1);
    CallInThread line(connectionString(), addLine());
    waitForWaiting(2);
    release();

    EXPECT_EQ(settlement.error(), QString());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(line.error(), QString("usp_OrderDish：帐单“%1”不是未结帐单。").arg(bill));
    EXPECT_EQ(table("SELECT 帐单状态代码, 应收金额 FROM T_帐单库 WHERE 帐单号 = ?", {bill}),
              (QList<QVariantList>{{1, amount(38)}}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_消费明细库 WHERE 帐单号 = ?", {bill}).toInt(), 1);
}

// Two settlements of one bill: the second finds it settled and writes nothing.
TEST_F(SaleRowLocks, TheSecondOfTwoSettlementsOfOneBillIsRefused)
{
    hold();
    int first = 1;
    int second = 1;
    CallInThread one(connectionString(), settleFor(38, &first));
    waitForWaiting(1);
    CallInThread other(connectionString(), settleFor(38, &second));
    waitForWaiting(2);
    release();

    EXPECT_EQ(one.error(), QString());
    EXPECT_EQ(other.error(), QString());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, -5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {bill}).toInt(), 1);
}
