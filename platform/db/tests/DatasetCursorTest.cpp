/*
 * Exercises db::Dataset as a read cursor over one small table of dishes: opening with positional
 * or named values, moving, reading by field name, locating, filtering, sorting and computing
 * fields. The tests share the fixture's connection and its data set, and SetUp inserts the same
 * four rows before each test, so expected codes and numbers trace back to those rows. A statement
 * is set before it is opened or executed, and codes() then walks the cursor to turn row order and
 * membership into one comparison.
 */
#include "TempDatabase.h"
#include "db/Dataset.h"
#include "db/DbError.h"

using db::Dataset;
using db::DbError;

class DatasetCursorTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A skip or fatal failure raised in the base SetUp only returns from that function, so
        // this one has to stop by itself before it touches conn.
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE 菜品库 (菜品代码 TEXT PRIMARY KEY, 菜品名称 TEXT, 拼音 TEXT, 单价 REAL, 数量 INTEGER)");
        // The rows overlap on purpose of the tests below: 0002 and 0004 share the price 8, 0002
        // has the only NULL quantity, and 0003 and 0004 spell name and pinyin in different letter
        // case.
        const QVariantList rows[] = {
            {"0001", "啤酒", "PJ", 12.5, 3},
            {"0002", "果汁", "GZ", 8.0, QVariant()},
            {"0003", "Pizza", "pizza", 30.0, 1},
            {"0004", "pie", "PIE", 8.0, 7},
        };
        for (const QVariantList &row : rows)
            conn.execute("INSERT INTO 菜品库 VALUES (?, ?, ?, ?, ?)", row);
        ds.setConnection(&conn);
    }

    // Leaves the cursor at eof, so a test that needs a current row afterwards has to move again.
    // With no rows the result is an empty list.
    QStringList codes()
    {
        QStringList result;
        for (ds.first(); !ds.eof(); ds.next())
            result << ds.asString("菜品代码");
        return result;
    }

    Dataset ds;
};

TEST_F(DatasetCursorTest, WalksRowsAndReadsFieldsByName)
{
    ds.setSql("SELECT * FROM 菜品库 WHERE 单价 >= ? ORDER BY 菜品代码");
    // The lowest price is 8.0 and the comparison is >=, so the bound integer 8 lets all four rows
    // through.
    ds.setParamValues({8});
    ds.open();
    EXPECT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(ds.fieldNames(), QStringList({"菜品代码", "菜品名称", "拼音", "单价", "数量"}));
    EXPECT_EQ(ds.asString("菜品名称"), "啤酒");
    EXPECT_DOUBLE_EQ(ds.asFloat("单价"), 12.5);
    EXPECT_EQ(ds.asInteger("数量"), 3);
    EXPECT_EQ(ds.asString("单价"), "12.5");
    EXPECT_TRUE(ds.hasField("拼音"));
    EXPECT_THROW(ds.fieldByName("nope"), DbError);

    // On 0002 the quantity is NULL. Only isNull() tells that apart from real data, since
    // asInteger() folds it to 0 and asString() to an empty string.
    ds.next();
    EXPECT_FALSE(ds.bof());
    EXPECT_TRUE(ds.isNull("数量"));
    EXPECT_EQ(ds.asInteger("数量"), 0);
    EXPECT_EQ(ds.asString("数量"), "");
    EXPECT_EQ(ds.asString("单价"), "8");

    // last() rests on the final row, index 3, and eof() turns true only with one more next().
    // There recNo() is -1 and a known field reads as an invalid value, while prior() steps back
    // onto 0004.
    ds.last();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.eof());
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), -1);
    EXPECT_FALSE(ds.fieldByName("菜品代码").isValid());
    ds.prior();
    EXPECT_EQ(ds.asString("菜品代码"), "0004");
    ds.moveTo(1);
    EXPECT_EQ(ds.asString("菜品代码"), "0002");
    // moveTo() throws for a row out of range, whereas valueAt() answers row 4 of four with an
    // invalid value.
    EXPECT_THROW(ds.moveTo(9), DbError);
    EXPECT_EQ(ds.valueAt(2, "菜品名称").toString(), "Pizza");
    EXPECT_FALSE(ds.valueAt(4, "菜品名称").isValid());

    ds.close();
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_TRUE(ds.eof());
    // Once closed, even a name that was valid throws; at eof of an open data set the same read
    // gives an invalid value.
    EXPECT_THROW(ds.fieldByName("菜品代码"), DbError);
}

TEST_F(DatasetCursorTest, FieldNamesAreCaseInsensitive)
{
    ds.setSql("SELECT 菜品代码 AS Code, 单价 AS Price FROM 菜品库 ORDER BY 1");
    ds.open();
    EXPECT_EQ(ds.asString("code"), "0001");
    EXPECT_EQ(ds.asString("CODE"), "0001");
    EXPECT_DOUBLE_EQ(ds.asFloat("price"), 12.5);
}

// A name asked for under one statement is asked anew under the next: a field
// the first lacked is found, one it had is gone, in every spelling.
TEST_F(DatasetCursorTest, FieldNamesFollowTheStatementOpened)
{
    ds.setSql("SELECT 菜品代码 AS Code FROM 菜品库 ORDER BY 1");
    ds.open();
    EXPECT_FALSE(ds.hasField("Price"));
    EXPECT_THROW(ds.valueAt(0, "Price"), DbError);
    EXPECT_EQ(ds.valueAt(0, "Code").toString(), "0001");

    // The second statement replaces the first without a close() between them. Row 1 in code order
    // is 0002, hence the price 8.
    ds.setSql("SELECT 单价 AS Price, 菜品代码 AS Name FROM 菜品库 ORDER BY 菜品代码");
    ds.open();
    for (const char *spelling : {"Price", "price", "PRICE"}) {
        SCOPED_TRACE(spelling);
        EXPECT_TRUE(ds.hasField(spelling));
        EXPECT_DOUBLE_EQ(ds.valueAt(1, spelling).toDouble(), 8.0);
    }
    EXPECT_FALSE(ds.hasField("Code"));
    EXPECT_THROW(ds.valueAt(0, "Code"), DbError);
    EXPECT_EQ(ds.valueAt(0, "name").toString(), "0001");
}

TEST_F(DatasetCursorTest, EmptyResultHasNoCurrentRow)
{
    ds.setSql("SELECT * FROM 菜品库 WHERE 1 = 0");
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), -1);
    // The columns are known even without rows, so reading a known field yields an invalid value
    // rather than an exception, and locate() just returns false.
    EXPECT_FALSE(ds.fieldByName("菜品名称").isValid());
    EXPECT_EQ(ds.asString("菜品名称"), "");
    EXPECT_FALSE(ds.locate("菜品代码", "0001"));
}

TEST_F(DatasetCursorTest, HostileTextInAParameterStaysData)
{
    const QString hostile = QStringLiteral("x'); DROP TABLE 菜品库; --");
    ds.setSql("INSERT INTO 菜品库 (菜品代码, 菜品名称) VALUES (:code, :name)");
    // A parameter name is accepted with or without its leading colon.
    ds.setParam(":code", "0009");
    ds.setParam("name", hostile);
    EXPECT_EQ(ds.execSql(), 1);

    // The next statement binds by position, so the named values are dropped first.
    ds.clearParams();
    ds.setSql("SELECT 菜品名称 FROM 菜品库 WHERE 菜品名称 = ?");
    ds.setParamValues({hostile});
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.asString("菜品名称"), hostile);
    // Four rows from SetUp plus the inserted one: the table still exists and the text was stored
    // as a plain value.
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM 菜品库").toInt(), 5);
}

TEST_F(DatasetCursorTest, NamedPlaceholdersMayRepeatAndUseChineseNames)
{
    ds.setSql("SELECT 菜品代码 FROM 菜品库 WHERE 单价 = :价 OR 数量 = :价 OR 拼音 = :拼音 ORDER BY 1");
    // One value serves both places where :价 stands. With 8, rows 0002 and 0004 match by price and
    // 0003 by pinyin; with 3, row 0001 matches by quantity and 0003 again by pinyin, because the
    // value of :拼音 survives the close().
    ds.setParam(":价", 8);
    ds.setParam(":拼音", "pizza");
    ds.open();
    EXPECT_EQ(codes(), QStringList({"0002", "0003", "0004"}));
    ds.close();
    ds.setParam(":价", 3); // replaces the earlier value
    ds.open();
    EXPECT_EQ(codes(), QStringList({"0001", "0003"}));
}

TEST_F(DatasetCursorTest, ExecSqlReportsRowsAffected)
{
    ds.setSql("UPDATE 菜品库 SET 单价 = 单价 + 1 WHERE 单价 = ?");
    ds.setParamValues({8.0});
    // Two rows cost 8.0, so two are changed. A SELECT run the same way reports 0.
    EXPECT_EQ(ds.execSql(), 2);
    ds.clearParams();
    ds.setSql("SELECT * FROM 菜品库");
    EXPECT_EQ(ds.execSql(), 0);
    ds.setSql("SELECT * FROM no_table");
    EXPECT_THROW(ds.execSql(), DbError);
}

TEST_F(DatasetCursorTest, StaticCursorKeepsItsRowsAfterLaterStatements)
{
    ds.setSql("SELECT * FROM 菜品库 ORDER BY 菜品代码");
    ds.open();
    // The rows were fetched when the data set opened, so deleting them in the table shows up only
    // after refresh().
    conn.execute("DELETE FROM 菜品库");
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(codes(), QStringList({"0001", "0002", "0003", "0004"}));
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 0);
}

TEST_F(DatasetCursorTest, AQueryThatFailsInPlaceOfTheRowsShownLeavesThem)
{
    ds.replaceQuery("SELECT * FROM 菜品库 WHERE 单价 < ? ORDER BY 菜品代码", {10});
    ASSERT_EQ(codes(), QStringList({"0002", "0004"}));
    ds.moveTo(1);
    // Neither the failed statement nor its value may stick. If 20 were kept with the old
    // statement, the refresh() below would also bring in 0001 at 12.5.
    EXPECT_THROW(ds.replaceQuery("SELECT * FROM 没有的表 WHERE 单价 < ?", {20}), DbError);
    EXPECT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(codes(), QStringList({"0002", "0004"}));
    ds.refresh(); // the statement and its value are the ones shown
    EXPECT_EQ(codes(), QStringList({"0002", "0004"}));

    ds.replaceQuery("SELECT 菜品代码 FROM 菜品库 WHERE 单价 > ? ORDER BY 菜品代码", {10});
    EXPECT_EQ(ds.fieldNames(), QStringList{"菜品代码"});
    EXPECT_EQ(codes(), QStringList({"0001", "0003"}));

    // With no earlier rows to fall back on, a failed replaceQuery() leaves the data set closed.
    Dataset closed(&conn);
    EXPECT_THROW(closed.replaceQuery("SELECT * FROM 没有的表", {}), DbError);
    EXPECT_FALSE(closed.isOpen());
}

TEST_F(DatasetCursorTest, LocateMatchesExactCaseInsensitiveAndPartial)
{
    ds.setSql("SELECT * FROM 菜品库 ORDER BY 菜品代码");
    ds.open();
    struct Case { QString field; QVariant value; int options; QString expected; };
    // An empty expected code means no match. Numbers match across types, so 8 finds 8.0 and the
    // text "30" finds 30.0, and a null QVariant finds the NULL quantity. For "pi" without regard
    // to case both 0003 and 0004 qualify, and the earlier row wins.
    const Case cases[] = {
        {"菜品名称", "果汁", Dataset::NoLocateOptions, "0002"},
        {"菜品名称", "pizza", Dataset::NoLocateOptions, ""},
        {"菜品名称", "pizza", Dataset::CaseInsensitive, "0003"},
        {"拼音", "pi", Dataset::PartialKey, "0003"},
        {"拼音", "pi", Dataset::PartialKey | Dataset::CaseInsensitive, "0003"},
        {"拼音", "PI", Dataset::PartialKey, "0004"},
        {"单价", 8, Dataset::NoLocateOptions, "0002"},
        {"单价", "30", Dataset::NoLocateOptions, "0003"},
        {"数量", QVariant(), Dataset::NoLocateOptions, "0002"},
        {"数量", 7LL, Dataset::NoLocateOptions, "0004"},
    };
    for (const Case &c : cases) {
        ds.first();
        const bool found = ds.locate(c.field, c.value, c.options);
        EXPECT_EQ(found, !c.expected.isEmpty()) << c.field.toStdString() << " " << c.value.toString().toStdString();
        // A failed locate() must leave the cursor where first() put it, on 0001.
        EXPECT_EQ(ds.asString("菜品代码"), found ? c.expected : QStringLiteral("0001"));
    }
    ds.moveTo(3);
    // The match lies above the cursor, so the search is not limited to the rows that follow it.
    // Price 8 alone fits two rows; the name settles on 0002.
    EXPECT_TRUE(ds.locate(QStringList{"单价", "菜品名称"}, QVariantList{8, "果汁"}));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_THROW(ds.locate("nope", 1), DbError);
}

TEST_F(DatasetCursorTest, FilterAndSortWorkOnTheFetchedRows)
{
    ds.setSql("SELECT * FROM 菜品库 ORDER BY 菜品代码");
    ds.open();
    // The filter gets an index into the fetched rows and reads through rawValue(), independent of
    // the cursor. Only 0003 at 30.0 drops out.
    ds.setFilter([](const Dataset &d, int raw) { return d.rawValue(raw, "单价").toDouble() < 20; });
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(codes(), QStringList({"0001", "0002", "0004"}));

    // The direction word works in either case. After 12.5 come the two rows at 8, which the second
    // key puts in descending code order.
    ds.setSort("单价 DESC, 菜品代码 desc");
    EXPECT_EQ(codes(), QStringList({"0001", "0004", "0002"}));
    ds.setSort("[数量]");
    EXPECT_EQ(codes(), QStringList({"0002", "0001", "0004"})); // NULL first
    EXPECT_EQ(ds.sort(), "[数量]");

    ds.clearFilter();
    // Without the filter 0003 returns at its place in the sort still in force: NULL, 1, 3, 7.
    EXPECT_EQ(codes(), QStringList({"0002", "0003", "0001", "0004"}));
    ds.setSort("");
    EXPECT_EQ(codes(), QStringList({"0001", "0002", "0003", "0004"}));
    // An unknown field is refused and the previous sort, here none, stays.
    EXPECT_THROW(ds.setSort("nope"), DbError);
    EXPECT_EQ(ds.sort(), "");

    ds.moveTo(2);
    ds.setSort("菜品名称");
    EXPECT_EQ(ds.asString("菜品代码"), "0003"); // the cursor stays on its row
}

TEST_F(DatasetCursorTest, AfterScrollFiresWheneverTheCurrentRowChanges)
{
    QStringList seen;
    int opened = 0;
    ds.onAfterOpen = [&](Dataset &) { ++opened; };
    ds.onAfterScroll = [&](Dataset &d) { seen << (d.eof() ? QString("eof") : d.asString("菜品代码")); };
    ds.setSql("SELECT * FROM 菜品库 ORDER BY 菜品代码");
    ds.open();
    ds.next();
    ds.next();
    ds.next();
    ds.next();  // eof: no row to scroll to
    ds.last();
    ds.last();  // same row: nothing
    ds.locate("菜品代码", "0002");
    ds.first();
    EXPECT_EQ(opened, 1);
    // Opening gives the first entry. The second 0004 comes from last(), which moves from eof back
    // to a row; the repeated last() adds nothing.
    EXPECT_EQ(seen, QStringList({"0001", "0002", "0003", "0004", "0004", "0002", "0001"}));

    seen.clear();
    ds.close();
    ds.setSql("SELECT * FROM 菜品库 WHERE 1 = 0");
    ds.open();
    // Neither closing nor opening an empty result has a row to scroll to, yet the open event still
    // fires.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(opened, 2);
}

TEST_F(DatasetCursorTest, CalculatedFieldsAreFilledPerRow)
{
    // Calculated fields have to be declared before opening; the last line of this test shows an
    // open data set refusing one.
    ds.addCalculatedField("金额");
    ds.onCalcFields = [](Dataset &d) {
        d.setCalculatedValue("金额", d.asFloat("单价") * d.asInteger("数量"));
    };
    ds.setSql("SELECT * FROM 菜品库 ORDER BY 菜品代码");
    ds.open();
    EXPECT_TRUE(ds.fieldNames().contains("金额"));
    EXPECT_DOUBLE_EQ(ds.asFloat("金额"), 37.5);
    EXPECT_DOUBLE_EQ(ds.valueAt(3, "金额").toDouble(), 56.0);
    ds.setSort("金额 DESC");
    // Sorting keeps the cursor on 0001 (12.5 * 3 = 37.5), so first() is needed to reach the new
    // top row, 0004 (8 * 7 = 56).
    EXPECT_EQ(ds.asString("菜品代码"), "0001");
    ds.first();
    EXPECT_EQ(ds.asString("菜品代码"), "0004");
    // Calculated values can be set from within onCalcFields; called from outside it, as here, the
    // setter throws.
    EXPECT_THROW(ds.setCalculatedValue("金额", 1), DbError);
    EXPECT_THROW(ds.addCalculatedField("more"), DbError);
}
