/*
 * Exercises the usp_CreateAccount procedure, which opens a bill and returns its number: the
 * eight-digit business date followed by a seven-digit sequence. Tests put the open day, existing
 * bills or the server's time zone into a known state, call the procedure through the fixture, then
 * compare the result, the number and the stored rows. The open day has to be written before the
 * call, because it decides under which date the bill opens or whether it is refused. The last test
 * starts this program again as two child processes that open bills in the parent's database at the
 * same moment.
 */
#include "DailyCycleDatabase.h"
#include "patronvault/Procedures.h"
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>
#include <memory>
#include <unistd.h>

namespace {

// Set only for the child processes: its value is the connection string of the parent's database,
// and its presence tells the last test to act as a child.
const char *const kSharedDatabase = "PATRONVAULT_BILL_OPENER_DATABASE";
// Used by the child loop and by the parent's expected row count, 2 * 60 = 120, so the two stay in
// step.
constexpr int kBillsPerProcess = 60;

QString prefixOf(const QDate &date)
{
    return date.toString("yyyyMMdd");
}

} // namespace

using CreateAccount = DailyCycleTest;

TEST_F(CreateAccount, OpensNumberedOpenBillsOfTheOpenDay)
{
    const QDate day = today();
    setWorkDate(day);
    const auto first = createAccount("王丽", "000001");
    const auto second = createAccount("李四", "000002");
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.number, prefixOf(day) + "0000001");
    EXPECT_EQ(second.number, prefixOf(day) + "0000002");
    EXPECT_EQ(first.number.size(), 15);

    // The sixth column is the result of IS NULL, so 1 means that the new bill has no settlement
    // time yet.
    EXPECT_EQ(rows("SELECT 帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码, 结算时间 IS NULL, 帐单打印次数 "
                   "FROM T_帐单库 ORDER BY 帐单号"),
              (QList<QVariantList>{{first.number, text(day), "000001", "王丽", 0, 1, 0},
                                   {second.number, text(day), "000002", "李四", 0, 1, 0}}));
    // A transaction left open by the procedure would take in whatever the connection runs next.
    EXPECT_FALSE(conn.inTransaction());
}

// The sequence starts above the highest number found in six tables. Each case puts 41 into just
// one of them and expects 42, so a table left out of the search makes its own case fail.
TEST_F(CreateAccount, NumberIsAboveEveryNumberOfTheDayInCurrentAndHistoryTables)
{
    const QDate day = today();
    setWorkDate(day);
    const QString taken = prefixOf(day) + "0000041";
    // Sequence 90 is higher than 41 but belongs to the day before. If the search ignored the date
    // prefix, the new bill would get 91 instead of 42.
    const QString otherDay = prefixOf(day.addDays(-1)) + "0000090";
    const QString inserts[] = {
        "INSERT INTO T_帐单库 (帐单号, 查询日期) VALUES (?, '%1')",
        "INSERT INTO T_历史帐单库 (帐单号, 查询日期) VALUES (?, '%1')",
        "INSERT INTO T_消费明细库 (帐单号, 菜品代码) VALUES (?, '0101')",
        "INSERT INTO T_历史消费明细库 (ID, 帐单号, 菜品代码, 查询日期) VALUES (7, ?, '0101', '%1')",
        "INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称) VALUES (?, '现金')",
        "INSERT INTO T_历史帐单付款方式明细 (ID, 帐单号, 付款方式名称, 查询日期) VALUES (7, ?, '现金', '%1')",
    };
    for (const QString &insert : inserts) {
        SCOPED_TRACE(insert.toStdString());
        // The bill opened by the previous case would otherwise still hold 42 and push this case to
        // 43.
        for (const char *table : {"T_帐单库", "T_历史帐单库", "T_消费明细库", "T_历史消费明细库", "T_帐单付款方式明细",
                                  "T_历史帐单付款方式明细"})
            conn.execute(QString("DELETE FROM ") + table);
        conn.execute("DELETE FROM bill_number"); // each case opens the date's first bill
        conn.execute(insert.arg(text(day)), {taken});
        // The replacement gives the second history row ID 8, so that it does not repeat the ID 7
        // of the first; statements without "(7," stay as they are. The row still carries today's
        // date, and only its number is of the other day.
        conn.execute(insert.arg(text(day)).replace("(7,", "(8,"), {otherDay});
        const auto opened = createAccount();
        EXPECT_EQ(opened.number, prefixOf(day) + "0000042");
    }
}

TEST_F(CreateAccount, NumbersGoOnFromTheLastOneHandedOutOfTheDate)
{
    // Only the first number of a date comes from the tables: a number whose
    // bill is gone is not given again, and one held by a bill written
    // without a number from the procedure is passed over.
    struct Case {
        const char *name;
        const char *change; // run after the first bill: the second number its parameter, the day %1
        const char *expectedSequence;
    };
    const Case cases[] = {
        {"the first bill deleted", "DELETE FROM T_帐单库 WHERE 帐单号 <> ? AND 查询日期 = '%1'", "0000002"},
        {"the next number held by an open day's bill", "INSERT INTO T_帐单库 (帐单号, 查询日期) VALUES (?, '%1')",
         "0000003"},
        {"the next number held by a closed bill", "INSERT INTO T_历史帐单库 (帐单号, 查询日期) VALUES (?, '%1')",
         "0000003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"T_帐单库", "T_历史帐单库", "bill_number"})
            conn.execute(QString("DELETE FROM ") + table);
        const QDate day = today();
        setWorkDate(day);
        EXPECT_EQ(createAccount().number, prefixOf(day) + "0000001");
        // The first case deletes bill 1, as its number differs from the parameter, and still
        // expects 2. The other two occupy number 2 and expect 3.
        conn.execute(QString(c.change).arg(text(day)), {prefixOf(day) + "0000002"});
        const auto opened = createAccount();
        EXPECT_EQ(opened.result, 0);
        EXPECT_EQ(opened.number, prefixOf(day) + c.expectedSequence);
        EXPECT_EQ(conn.scalar("SELECT 帐单状态代码 FROM T_帐单库 WHERE 帐单号 = ?", {opened.number}).toInt(), 0);
    }
}

// Even a settled bill (state 1) of an earlier date blocks opening until it has been closed. The
// refusal returns -3 with a blank number, adds no bill and leaves the open day where it was.
TEST_F(CreateAccount, RefusesWhileABillOfAnEarlierBusinessDayIsLeft)
{
    const QDate earlier = today().addDays(-1);
    setWorkDate(earlier);
    addBill(prefixOf(earlier) + "0000001", earlier, 1, 50, 50);

    const auto opened = createAccount();
    EXPECT_EQ(opened.result, -3);
    EXPECT_TRUE(opened.number.trimmed().isEmpty());
    EXPECT_EQ(count("T_帐单库"), 1);
    EXPECT_EQ(workDate(), text(earlier));
}

TEST_F(CreateAccount, BusinessDateFollowsTheOpenDay)
{
    struct Case {
        const char *name;
        int workDateOffset; // days from today's business date
        int expectedOffset;
    };
    // A day without bills needs no closing; after an early closing the open
    // day is already tomorrow's.
    const Case cases[] = {{"days without bills", -5, 0}, {"today", 0, 0}, {"after an early closing", 1, 1}};
    // An offset of -5 shows that a stale day jumps straight to today, not one day on; an offset of
    // 1 shows that a day already ahead is not pulled back.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's bill could count as one of an earlier day, and the date query below
        // expects a single row.
        conn.execute("DELETE FROM T_帐单库");
        const QDate day = today();
        setWorkDate(day.addDays(c.workDateOffset));
        const auto opened = createAccount();
        const QDate expected = day.addDays(c.expectedOffset);
        EXPECT_TRUE(opened.number.startsWith(prefixOf(expected))) << opened.number.toStdString();
        EXPECT_EQ(conn.scalar("SELECT 查询日期 FROM T_帐单库").toString(), text(expected));
        EXPECT_EQ(workDate(), text(expected));
    }
}

TEST_F(CreateAccount, BusinessDateComesFromTheDatabaseClock)
{
    // On the server, a time zone whose business date is not the workstation's.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    // The offsets span 26 hours, more than a whole day, so more than one business date occurs
    // among them and one differs from today(). The UTC reading is held as a plain wall-clock time,
    // so adding the hours gives the clock at that offset.
    for (int hours = -12; hours <= 14; ++hours) {
        const QDateTime there(utc.date(), utc.time());
        if (patronvault::businessDateOf(there.addSecs(hours * 3600)) != today()) {
            setServerTimeZone(hours);
            break;
        }
    }
    const QDate serverDay = patronvault::businessDateOf(databaseClock());
    // The open day lies before the business date of both clocks, so it has to move forward, and
    // where it lands shows which clock was used.
    setWorkDate(std::min(serverDay, today()).addDays(-1));

    const auto opened = createAccount();
    EXPECT_EQ(opened.result, 0);
    EXPECT_TRUE(opened.number.startsWith(prefixOf(serverDay))) << opened.number.toStdString();
    EXPECT_EQ(conn.scalar("SELECT 查询日期 FROM T_帐单库").toString(), text(serverDay));
    EXPECT_EQ(workDate(), text(serverDay));
}

TEST_F(CreateAccount, OperatorTextsAreCutToTheirWidthsAndStayData)
{
    // Eight characters of the name are kept, "x'); DEL", and six of the ID, "000001". Finding the
    // row afterwards also shows that the text was not run as SQL.
    const QString hostile = "x'); DELETE FROM T_帐单库; --";
    const auto opened = createAccount(hostile, "0000012345");
    EXPECT_EQ(rows("SELECT 收银员姓名, 收银员代码 FROM T_帐单库 WHERE 帐单号 = ?", {opened.number}),
              (QList<QVariantList>{{hostile.left(8), "000001"}}));
}

// Opens bills in a child process (see the test below).
static void openBills(const QString &connectionString, const QString &folder)
{
    db::Connection conn;
    conn.setConnectionString(connectionString);
    conn.open();
    conn.setProcedures(&patronvault::procedures());
    // Waits for the parent's signal, so that both children compete for numbers instead of running
    // one after the other.
    ASSERT_TRUE(db::testing::waitForStart(folder));
    for (int i = 0; i < kBillsPerProcess; ++i) {
        db::StoredProc proc(&conn, "usp_CreateAccount");
        // The process ID serves as cashier name, which lets the parent count how many processes
        // wrote bills.
        proc.setParam("@UserName", QString::number(::getpid()));
        proc.setParam("@UserID", "000001");
        // Turns a database error, such as one from contention between the processes, into a test
        // failure that says which bill was being opened.
        try {
            proc.execProc();
        } catch (const db::DbError &e) {
            FAIL() << "bill " << i << ": " << e.what();
        }
        ASSERT_EQ(proc.param("@AccountNo").toString().size(), 15);
    }
}

TEST_F(CreateAccount, TwoProcessesOpeningBillsAtOnceGetDistinctNumbers)
{
    // In a child the test body ends here; going on would start further children.
    if (qEnvironmentVariableIsSet(kSharedDatabase)) {
        openBills(qEnvironmentVariable(kSharedDatabase), startFolder());
        return;
    }
    const QDate day = today();
    setWorkDate(day);
    // The open day is written before the children start, and the parent gives up its own
    // connection while they work.
    conn.close();
    // Has to match this test's suite and name, as it selects the one test the child runs.
    const char *self = "CreateAccount.TwoProcessesOpeningBillsAtOnceGetDistinctNumbers";
    auto first = startChild(self, kSharedDatabase);
    auto second = startChild(self, kSharedDatabase);
    db::testing::signalStart(dir.path());
    // A failed assertion in a child shows up here as a non-zero exit code.
    EXPECT_EQ(db::testing::waitForChild(*first), 0);
    EXPECT_EQ(db::testing::waitForChild(*second), 0);

    open(conn);
    const auto numbers = rows("SELECT 帐单号 FROM T_帐单库 ORDER BY 帐单号");
    ASSERT_EQ(numbers.size(), 2 * kBillsPerProcess);
    // Row 0 must end in 0000001 and row 119 in 0000120: two processes may neither share a number
    // nor leave a gap.
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers.at(i).at(0).toString(), prefixOf(day) + QString("%1").arg(i + 1, 7, 10, QChar('0')));
    EXPECT_EQ(conn.scalar("SELECT COUNT(DISTINCT 收银员姓名) FROM T_帐单库").toInt(), 2);
}
