/*
 * Checks which tables each mode of KR_DemoSysInitialize empties, by counting the rows of all
 * tables before and after. The fixture first puts rows into each table that a mode is meant to
 * clear, because an empty table would prove nothing. Comparing whole count maps also catches a
 * table that was emptied by mistake, including one added to the schema later. The last test runs
 * both modes inside a transaction and expects the rollback to bring everything back.
 */
#include "SettlementDatabase.h"
#include "db/Dataset.h"
#include <QSqlDatabase>

// KR_DemoSysInitialize on a venue with a closed day, an open day, cards,
// recharges and text messages: each mode empties exactly its tables.
class OpeningInitialisation : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A closed day in the history, then a sale of the open day.
        settle({.bill = openBill({{"0101", 2}}), .total = 30, .cash = 30});
        // Closing the day moves the first bill into the history tables that mode 1 clears. It has
        // to happen between the two sales, so that the second one stays in the open day.
        db::StoredProc(&conn, "usp_SysInitialize").execProc();
        settle({.bill = openBill({{"0101", 1}}), .total = 15, .cash = 15});
        conn.execute("INSERT INTO T_会员卡充值记录明细 (会员卡编号, 日期, 充值金额, 实收金额, 操作员姓名, 查询日期) "
                     "VALUES ('100001', '2024-05-01 10:00:00', 1000000, 1000000, '王丽', '2024-05-01')");
        conn.execute("INSERT INTO sms_queue (queued_at, send_type, card_no, mobile, message, state) "
                     "VALUES ('2024-05-01 10:00:00', 0, '100001', '13800000000', '周末八折', 0)");
    }

    // Rows of every table of the schema.
    QMap<QString, int> counts()
    {
        QMap<QString, int> result;
        // Names are put in lower case because the drivers may report them in different case, and
        // the lists of expected tables are written that way.
        for (const QString &table : conn.database().tables())
            result[table.toLower()] = conn.scalar("SELECT COUNT(*) FROM " + conn.dialect().quoteIdentifier(table)).toInt();
        return result;
    }

    // Sends the call as an exec statement through a Dataset, which gives no return value; the test
    // of the unknown mode uses StoredProc to read one.
    void run(const QString &statement)
    {
        db::Dataset query(&conn);
        query.setSql(statement);
        query.execSql();
    }
};

TEST_F(OpeningInitialisation, EachModeEmptiesExactlyItsTables)
{
    const struct {
        const char *statement;
        QStringList emptied;
    } cases[] = {
        {"exec KR_DemoSysInitialize 1", {"t_历史帐单库", "t_历史消费明细库", "t_历史帐单付款方式明细"}},
        // The queued messages hold the wiped members' mobile numbers.
        {"exec KR_DemoSysInitialize 2", {"t_会员卡信息", "t_会员档案", "t_会员卡充值记录明细", "sms_queue"}},
    };
    // The cases run on the same database, so the counts are taken anew and mode 2 is compared with
    // what mode 1 left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        const QMap<QString, int> before = counts();
        // A name missing from the map also yields 0, so a misspelt table fails here instead of
        // passing unnoticed.
        for (const QString &table : c.emptied)
            ASSERT_GT(before.value(table), 0) << table.toStdString();
        run(c.statement);
        const QMap<QString, int> after = counts();
        // The tables must be emptied and not dropped, so the set of names stays the same.
        ASSERT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(after.value(it.key()), c.emptied.contains(it.key()) ? 0 : it.value());
        }
    }
    // Operators, catalogue, parameters and the open day are there still.
    EXPECT_GT(value("SELECT COUNT(*) FROM T_收银员").toInt(), 0);
    EXPECT_GT(value("SELECT COUNT(*) FROM T_菜品库").toInt(), 0);
    // The one bill left is the sale of 15 made after the day was closed.
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单库").toInt(), 1);
}

TEST_F(OpeningInitialisation, AnUnknownModeDeletesNothing)
{
    // The whole map is kept, so that a deletion in any table would show after the refused mode.
    const QMap<QString, int> before = counts();
    db::StoredProc proc(&conn, "KR_DemoSysInitialize");
    proc.setParam("@Type", 3);
    proc.execProc();
    EXPECT_EQ(proc.returnValue(), -1);
    EXPECT_EQ(counts(), before);
}

TEST_F(OpeningInitialisation, BothModesInOneTransactionGoBackTogether)
{
    const QMap<QString, int> before = counts();
    // The modes run inside the caller's transaction. If one of them committed on its own, the
    // rollback below could no longer restore its rows.
    conn.begin();
    run("exec KR_DemoSysInitialize 1");
    run("exec KR_DemoSysInitialize 2");
    // These counts show that both modes really deleted rows before the rollback; otherwise equal
    // maps at the end would prove nothing.
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_历史帐单库").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_会员卡信息").toInt(), 0);
    conn.rollback();
    EXPECT_EQ(counts(), before);
}
