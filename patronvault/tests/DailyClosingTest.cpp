/*
 * Exercises usp_SysInitialize, the daily closing, on a day holding two settled bills, a void one
 * and one still open. The closing moves finished bills with their lines and payments to the
 * history tables, adds their totals to a row per business date and advances the open day. Tests
 * read the current tables first, since the closing empties them of what it moves, and compare them
 * with history afterwards. The failure and kill tests take a snapshot of the tables and require
 * the closing to happen completely or not at all.
 */
#include "DailyCycleDatabase.h"
#include "patronvault/Procedures.h"
#include "db/DbError.h"
#include <csignal>
#include <memory>

namespace {

// Present only in the child that is to be killed, with the connection string of the parent's
// database as its value.
const char *const kClosingDatabase = "PATRONVAULT_KILLED_CLOSING_DATABASE";

} // namespace

// The open day of fillOpenDay.
class DailyClosing : public DailyCycleTest {
protected:
    void SetUp() override
    {
        DailyCycleTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before the day is written to a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        fillOpenDay();
    }

    // Everything a closing would change, for comparing before and after.
    QList<QVariantList> state()
    {
        QList<QVariantList> all;
        // Sorting by the first column makes two snapshots comparable; business_day is included so
        // that a moved open day counts as a change too.
        for (const char *table : {"T_帐单库", "T_消费明细库", "T_帐单付款方式明细", "T_历史帐单库", "T_历史消费明细库",
                                  "T_历史帐单付款方式明细", "T_历史日营业汇总统计表", "business_day"})
            all += rows(QString("SELECT * FROM ") + table + " ORDER BY 1");
        return all;
    }

};

TEST_F(DailyClosing, MovesSettledAndVoidBillsWithTheirLinesAndPaymentsUnderTheirBusinessDate)
{
    // Read before the closing, which deletes these rows from the current tables.
    const auto billA = rows("SELECT * FROM T_帐单库 WHERE 帐单号 = ?", {A});
    const auto linesA = rows("SELECT * FROM T_消费明细库 WHERE 帐单号 = ? ORDER BY ID", {A});
    const auto paymentsA = rows("SELECT * FROM T_帐单付款方式明细 WHERE 帐单号 = ? ORDER BY ID", {A});
    closeDay();

    // States 1 (A and B) and 2 (V) move; C has state 0 and stays.
    EXPECT_EQ(rows("SELECT 帐单号 FROM T_历史帐单库 ORDER BY 1"), (QList<QVariantList>{{A}, {B}, {V}}));
    EXPECT_EQ(rows("SELECT * FROM T_历史帐单库 WHERE 帐单号 = ?", {A}), billA);
    // The history tables of lines and payments have the business date as an additional last
    // column. Bills carry their date already, so theirs are compared unchanged.
    auto withDate = [&](QList<QVariantList> list) {
        for (QVariantList &row : list)
            row << text(day);
        return list;
    };
    EXPECT_EQ(rows("SELECT * FROM T_历史消费明细库 WHERE 帐单号 = ? ORDER BY ID", {A}), withDate(linesA));
    EXPECT_EQ(rows("SELECT * FROM T_历史帐单付款方式明细 WHERE 帐单号 = ? ORDER BY ID", {A}), withDate(paymentsA));
    // Cancelled lines and those of void bills move as well: three of A, one of B and one of V. The
    // three payments are two of A and one of B.
    EXPECT_EQ(count("T_历史消费明细库"), 5);
    EXPECT_EQ(count("T_历史帐单付款方式明细"), 3);
    EXPECT_EQ(count("T_历史消费明细库", "查询日期 = ?", {text(day)}), 5);

    // The bill still open at another front desk stays with its line.
    EXPECT_EQ(rows("SELECT 帐单号 FROM T_帐单库"), (QList<QVariantList>{{C}}));
    EXPECT_EQ(rows("SELECT 帐单号 FROM T_消费明细库"), (QList<QVariantList>{{C}}));
    EXPECT_EQ(count("T_帐单付款方式明细"), 0);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(DailyClosing, WritesTheDayRowFromTheSettledBills)
{
    closeDay();
    const auto row = rows("SELECT * FROM T_历史日营业汇总统计表");
    ASSERT_EQ(row.size(), 1);
    EXPECT_TRUE(row.at(0).at(1).isNull()); // 名称
    // Receivable is 90 + 20 = 110 and received 80 + 0 = 80, because B was settled free. V's 40
    // appears in neither, although the void bill moves to history.
    const QVariantList expected = {text(day), row.at(0).at(1),
                                   2,   // 开台次数: A and B
                                   0,   // 消费人数
                                   amount(0.0), // 赠送合计
                                   amount(10.0), // 折扣合计
                                   amount(110.0), // 菜类消费金额: A 30 + 60, B 20; cancelled, void and open lines left out
                                   amount(0.0), amount(0.0), amount(0.0), amount(0.0),
                                   amount(30.0), // 现金合计
                                   amount(0.0),  // 信用卡合计
                                   amount(50.0), // 会员卡
                                   amount(0.0),  // 签单合计 (抵扣券)
                                   amount(0.0),  // 记帐合计
                                   amount(20.0), // 公司数合计 (免单)
                                   amount(0.0),  // 跑单合计
                                   amount(110.0), // 应收合计
                                   amount(80.0)}; // 实收合计
    // Guards the indexing below, which would run past the end of a shorter row.
    ASSERT_EQ(row.at(0).size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row.at(0).at(i), expected.at(i)) << "column " << i + 1;
}

TEST_F(DailyClosing, AdvancesTheBusinessDayAndLetsNewBillsOpen)
{
    addBill(billNumber(day.addDays(-1), 9), day.addDays(-1), 1); // a forgotten day keeps new bills out
    EXPECT_TRUE(createAccount().number.isEmpty());
    // The open day goes back to the forgotten date, so the next closing starts from there.
    setWorkDate(day.addDays(-1));

    // This one closing takes the finished bills of both dates and writes a row for each, yet the
    // open day advances by a single day, to today.
    closeDay();
    EXPECT_EQ(workDate(), text(day));
    EXPECT_EQ(rows("SELECT 查询日期 FROM T_历史日营业汇总统计表 ORDER BY 1"),
              (QList<QVariantList>{{text(day.addDays(-1))}, {text(day)}}));
    const auto opened = createAccount();
    EXPECT_EQ(opened.result, 0);
    // Sequences 1 to 4 belong to A, B, V and C; those now in history still count, so the next is
    // 5.
    EXPECT_EQ(opened.number, billNumber(day, 5));

    // Closing the day itself: later sales belong to the next business day,
    // the bill left open goes along with them.
    closeDay();
    const QDate next = day.addDays(1);
    EXPECT_EQ(workDate(), text(next));
    // Bills carried over get the new business date but keep their numbers, whose prefix is still
    // the old day's.
    EXPECT_EQ(rows("SELECT 帐单号, 查询日期 FROM T_帐单库 ORDER BY 1"),
              (QList<QVariantList>{{C, text(next)}, {opened.number, text(next)}}));
    // As the carried bills keep the old prefix, the new day's sequence starts at 1.
    EXPECT_EQ(createAccount().number, billNumber(next, 1));
}

TEST_F(DailyClosing, ASecondClosingWithinTheNightAddsToTheDayRowAndKeepsTheDate)
{
    closeDay();
    const QDate next = day.addDays(1);
    // The first closing carried C over to the next day, so it is counted there. Amounts are stored
    // as ten-thousandths: 150000 is 15.
    conn.execute("UPDATE T_帐单库 SET 帐单状态代码 = 1, 应收金额 = 150000, 实收金额 = 150000 WHERE 帐单号 = ?", {C});
    addPayment(C, "现金", 15, 15);
    // The open day is already tomorrow's, so this closing must not advance it again. The finished
    // day's row keeps its 2 bills, and C goes into a row of its own date.
    closeDay();
    EXPECT_EQ(workDate(), text(next));
    EXPECT_EQ(rows("SELECT 查询日期, 开台次数, 现金合计, 菜类消费金额 FROM T_历史日营业汇总统计表 ORDER BY 1"),
              (QList<QVariantList>{{text(day), 2, amount(30.0), amount(110.0)}, {text(next), 1, amount(15.0), amount(15.0)}}));

    const QString late = createAccount().number;
    conn.execute("UPDATE T_帐单库 SET 帐单状态代码 = 1, 应收金额 = 400000, 实收金额 = 400000 WHERE 帐单号 = ?", {late});
    addLine(late, "0201", 40, 1);
    addPayment(late, "信用卡", 40, 40);
    closeDay();
    EXPECT_EQ(workDate(), text(next));
    // The third closing finds only the late bill in the current tables and has to add to the
    // existing row: 1 + 1 = 2 bills and 15 + 40 = 55. Overwriting the row would leave 1 and 40.
    EXPECT_EQ(rows("SELECT 查询日期, 开台次数, 现金合计, 信用卡合计, 菜类消费金额, 实收合计 "
                   "FROM T_历史日营业汇总统计表 WHERE 查询日期 = ?", {text(next)}),
              (QList<QVariantList>{{text(next), 2, amount(15.0), amount(40.0), amount(55.0), amount(55.0)}}));
    EXPECT_EQ(count("T_历史帐单库", "查询日期 = ?", {text(next)}), 2);
}

TEST_F(DailyClosing, ADayWithoutBillsGetsARowOfZeros)
{
    // All three tables are emptied, so that no leftover line or payment adds to the totals.
    conn.execute("DELETE FROM T_消费明细库");
    conn.execute("DELETE FROM T_帐单付款方式明细");
    conn.execute("DELETE FROM T_帐单库");
    closeDay();
    EXPECT_EQ(rows("SELECT 查询日期, 开台次数, 应收合计, 实收合计 FROM T_历史日营业汇总统计表"),
              (QList<QVariantList>{{text(day), 0, amount(0.0), amount(0.0)}}));
    EXPECT_EQ(workDate(), text(day.addDays(1)));
}

TEST_F(DailyClosing, LinesAndPaymentsLeftWithoutABillMoveUnderTheOpenDay)
{
    // No bill has this number, so the line and payment have no bill to take a date from and get
    // that of the open day.
    const QString gone = billNumber(day, 77);
    addLine(gone, "0101", 15, 1);
    addPayment(gone, "现金", 15, 15);
    closeDay();
    EXPECT_EQ(rows("SELECT 查询日期 FROM T_历史消费明细库 WHERE 帐单号 = ?", {gone}),
              (QList<QVariantList>{{text(day)}}));
    EXPECT_EQ(rows("SELECT 查询日期 FROM T_历史帐单付款方式明细 WHERE 帐单号 = ?", {gone}),
              (QList<QVariantList>{{text(day)}}));
    EXPECT_EQ(count("T_消费明细库", "帐单号 = ?", {gone}), 0);
}

TEST_F(DailyClosing, AFailureHalfWayLeavesEverythingAsItWas)
{
    // A history payment row in the way of A's card payment makes the move fail
    // after the bills and lines were copied.
    const int cardPayment = conn.scalar("SELECT ID FROM T_帐单付款方式明细 WHERE 付款方式名称 = '会员卡'").toInt();
    conn.execute("INSERT INTO T_历史帐单付款方式明细 (ID, 帐单号, 付款方式名称, 查询日期) VALUES (?, 'X', '现金', '2000-01-01')",
                 {cardPayment});
    // Taken after the blocking row is inserted, as that row is part of the state to be preserved.
    const auto before = state();
    // The error has to reach the caller, and the copies made before it have to be rolled back.
    EXPECT_THROW(closeDay(), db::DbError);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(conn.inTransaction());
}

// Runs the closing in a child process that is killed before it commits.
static void closeAndDie(const QString &connectionString)
{
    // A local copy, so the replacement below affects only this connection. It is declared before
    // the connection, which is given its address, and so is destroyed after it.
    db::ProcedureTable procs = patronvault::procedures();
    // Fetched before the entry is replaced and captured by value; looking it up inside the wrapper
    // would make the wrapper call itself.
    const db::ProcedureFn closing = procs.value("usp_SysInitialize").fn;
    procs["usp_SysInitialize"].fn = [closing](db::ProcCall &call) {
        closing(call);
        // SIGKILL cannot be caught, so neither destructors nor a rollback run. The closing's work
        // is done at this point, but control never gets back to the caller.
        std::raise(SIGKILL);
        return 0;
    };
    db::Connection conn;
    conn.setConnectionString(connectionString);
    conn.open();
    conn.setProcedures(&procs);
    db::StoredProc proc(&conn, "usp_SysInitialize");
    proc.execProc();
}

TEST_F(DailyClosing, AClosingKilledBeforeItEndsMovesNothing)
{
    if (qEnvironmentVariableIsSet(kClosingDatabase)) {
        closeAndDie(qEnvironmentVariable(kClosingDatabase));
        // Reached only if the child outlived the closing, which would make the parent's comparison
        // meaningless.
        ADD_FAILURE() << "the closing process was not killed";
        return;
    }
    const auto before = state();
    conn.close();
    auto child = startChild("DailyClosing.AClosingKilledBeforeItEndsMovesNothing", kClosingDatabase);
    ASSERT_TRUE(child->waitForFinished(60000));
    // QProcess reports a process ended by a signal as CrashExit; a child that merely failed its
    // test would give NormalExit.
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);

    open(conn);
    // Prepares the database again, as a new start would after the crash, and this must not change
    // the data either.
    patronvault::prepareDatabase(conn);
    EXPECT_EQ(state(), before);
    // The interrupted attempt must not stand in the way of a later one, which moves A, B and V as
    // usual.
    closeDay();
    EXPECT_EQ(count("T_历史帐单库"), 3);
}
