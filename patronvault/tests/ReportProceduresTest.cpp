/*
 * Runs the report procedures on a known open day and compares their rows and output texts with
 * hand-worked values. The fixture fills the day and gives one bill to a second cashier, so that
 * the cashier filter has something to separate. report() reads a result set into plain lists and
 * row() builds the matching expectation. Both bring amounts to whole stored units, which lets rows
 * be compared directly. One test also closes the day and checks the report's sums against the
 * stored day row.
 */
#include "DailyCycleDatabase.h"
#include "db/Dataset.h"

// The open day of fillOpenDay, with B settled by another cashier, 000002.
class ReportProcedures : public DailyCycleTest {
protected:
    void SetUp() override
    {
        DailyCycleTest::SetUp();
        // The bills can be filled in only if the base fixture really has a database; a skip or
        // fatal failure there still returns to this point.
        if (IsSkipped() || HasFatalFailure())
            return;
        fillOpenDay();
        // Moves B from the cashier it was filled in with, so that reports for 000001 and 000002
        // each return a different bill.
        conn.execute("UPDATE T_帐单库 SET 收银员代码 = '000002', 收银员姓名 = '李明' WHERE 帐单号 = ?", {B});
    }

    // The rows of a report procedure as the front desk reads them (exec text).
    QList<QVariantList> report(const QString &exec, const QVariantList &params)
    {
        db::Dataset ds(&conn);
        ds.setSql(exec);
        ds.setParamValues(params);
        ds.open();
        QList<QVariantList> result;
        for (ds.first(); !ds.eof(); ds.next()) {
            QVariantList row;
            for (const QString &f : ds.fieldNames()) {
                const QVariant v = ds.fieldByName(f);
                // Numeric columns may arrive in different types, so everything but text becomes a
                // 64-bit integer, the same type row() produces.
                row << (v.typeId() == QMetaType::QString ? v : QVariant(v.toLongLong()));
            }
            result << row;
        }
        if (!result.isEmpty()) {
            // The order matters as well as the names: the closing test picks its columns by index.
            // An empty result skips this check.
            EXPECT_EQ(ds.fieldNames(), (QStringList{"帐单号", "菜类消费金额", "折扣率", "折扣金额", "赠送金额", "现金",
                                                    "会员卡", "公司数", "信用卡", "支票", "签单", "记帐", "实收金额",
                                                    "应收金额", "凭证号", "收银员姓名"}));
        }
        return result;
    }

    // Builds a row in the report's column order. Columns without an argument, such as gifts,
    // credit card and cheque, are expected as 0 and the voucher number as empty text.
    QVariantList row(const QString &bill, double items, int rate, double discount, double cash, double card,
                     double free, double received, double receivable, const QString &cashier)
    {
        auto m = [](double v) { return QVariant(amount(v).toLongLong()); };
        return {bill, m(items), QVariant(qlonglong(rate)), m(discount), m(0), m(cash), m(card), m(free), m(0), m(0),
                m(0), m(0), m(received), m(receivable), QString(""), cashier};
    }
};

TEST_F(ReportProcedures, DailyReportListsTheBillsOfABillTypeWithTheirTendersByNumber)
{
    // A has 90 of items less a discount of 10, so 80 is received: 30 in cash and 50 by card. The
    // receivable column still shows 90, before the discount.
    const QVariantList rowA = row(A, 90, 90, 10, 30, 50, 0, 80, 90, "王丽");
    const QVariantList rowB = row(B, 20, 90, 0, 0, 0, 20, 0, 20, "李明");
    const QVariantList rowV = row(V, 40, 90, 0, 0, 0, 0, 0, 40, "王丽");
    const QVariantList rowC = row(C, 15, 90, 0, 0, 0, 0, 0, 0, "王丽");
    struct Case {
        const char *name;
        QString exec;
        QVariantList params;
        QList<QVariantList> expected;
    };
    // The first parameter is the bill type and the second the status: 1 settled, 2 void, 0 open.
    // QX_000024 adds a cashier code, of which "000001xx" keeps its first six characters and finds
    // A.
    const Case cases[] = {
        {"all, normal", "exec QX_000023 ?, ?", {2, 1}, {rowA, rowB}},
        {"all, void", "exec QX_000023 ?, ?", {2, 2}, {rowV}},
        {"all, open (the creation query's bill type)", "exec QX_000023 ?, ?", {1, 0}, {rowC}},
        {"rooms: none kept", "exec QX_000023 ?, ?", {0, 1}, {}},
        {"one cashier, normal", "exec QX_000024 ?, ?, ?", {2, 1, "000002"}, {rowB}},
        {"one cashier, void", "exec QX_000024 ?, ?, ?", {2, 2, "000002"}, {}},
        {"code cut to 6 characters", "exec QX_000024 ?, ?, ?", {2, 1, "000001xx"}, {rowA}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report(c.exec, c.params), c.expected);
    }
}

TEST_F(ReportProcedures, DailyReportColumnsAddUpToTheDayRowOfTheClosing)
{
    const QList<QVariantList> rows = report("exec QX_000023 ?, ?", {2, 1});
    // Integer sums avoid rounding differences. From A and B they come to 110 of items, 10
    // discount, 30 cash, 50 card, 20 free, 80 received and 110 receivable, each in stored units.
    qint64 items = 0, discount = 0, cash = 0, card = 0, free = 0, received = 0, receivable = 0;
    for (const QVariantList &r : rows) {
        items += r[1].toLongLong();
        discount += r[3].toLongLong();
        cash += r[5].toLongLong();
        card += r[6].toLongLong();
        free += r[7].toLongLong();
        received += r[12].toLongLong();
        receivable += r[13].toLongLong();
    }
    closeDay();
    // The local variable rows hides the fixture's query method of that name, hence this->.
    const auto dayRow = this->rows("SELECT 开台次数, 菜类消费金额, 折扣合计, 现金合计, 会员卡, 公司数合计, 实收合计, 应收合计 "
                                   "FROM T_历史日营业汇总统计表 WHERE 查询日期 = ?",
                                   {text(day)});
    ASSERT_EQ(dayRow.size(), 1);
    // Keeps the order of the SELECT above; the first value is the number of report rows, compared
    // with the day's count of openings.
    const QList<qint64> expected = {qint64(rows.size()), items, discount, cash, card, free, received, receivable};
    QList<qint64> actual;
    for (const QVariant &v : dayRow.first())
        actual << v.toLongLong();
    EXPECT_EQ(actual, expected);
}

TEST_F(ReportProcedures, WorkDayIsTheOpenBusinessDay)
{
    db::StoredProc proc(&conn, "usp_GetWorkDay");
    proc.execProc();
    EXPECT_EQ(proc.param("@WorkDay").toString(), text(day));
    EXPECT_EQ(proc.returnValue(), 0);
}

TEST_F(ReportProcedures, BalanceListNamesTheEnabledCashiersEachAfterAnAt)
{
    conn.execute("DELETE FROM T_收银员");
    // Inserted out of code order and with 000002 disabled, so the lists below show both the
    // sorting and the filter.
    conn.execute("INSERT INTO T_收银员 (员工代码, 员工姓名, 启用状态) VALUES ('000000', '系统管理员', 1), "
                 "('000002', '李明', 0), ('000001', '王丽', 1)");
    struct Case {
        int show;
        QString expected;
    };
    // With 1 the disabled cashier is left out; with 0 he is listed too. Both lists run by code,
    // with an "@" before each item.
    for (const Case &c : {Case{1, "@000000 系统管理员@000001 王丽"}, Case{0, "@000000 系统管理员@000001 王丽@000002 李明"}}) {
        SCOPED_TRACE(c.show);
        db::StoredProc proc(&conn, "usp_GetBalanceList");
        proc.setParam("@ShowBalanceID", c.show);
        proc.execProc();
        EXPECT_EQ(proc.param("@BalanceListList").toString(), c.expected);
    }
}

TEST_F(ReportProcedures, BalanceListStopsBeforeAnItemBeyondItsWidth)
{
    conn.execute("DELETE FROM T_收银员");
    // 200 cashiers of 11 characters each would need 2200, well over the width of 1000. The codes
    // are padded to six digits so that all items are equally long.
    for (int i = 0; i < 200; ++i)
        conn.execute("INSERT INTO T_收银员 (员工代码, 员工姓名, 启用状态) VALUES (?, '收银员', 1)",
                     {QString("%1").arg(i, 6, 10, QChar('0'))});
    db::StoredProc proc(&conn, "usp_GetBalanceList");
    proc.setParam("@ShowBalanceID", 1);
    proc.execProc();
    const QString list = proc.param("@BalanceListList").toString();
    // At most 90 whole items fit, which is 990 characters; a plain cut at 1000 would leave part of
    // the next item and fail the check below.
    EXPECT_LE(list.size(), 1000);
    EXPECT_EQ(list.size() % 11, 0); // whole items of "@" + code + " " + three characters
    EXPECT_TRUE(list.endsWith("收银员"));
}
