#include "TempDatabase.h"
#include "db/DatasetModel.h"

using db::Dataset;
using db::DatasetModel;
using money::Money;

// Money columns hold whole ten-thousandths; the data set hands them out as
// Money, the grid formats them exactly and editing writes ten-thousandths.
class DatasetMoneyTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE lines (id INTEGER PRIMARY KEY, price BIGINT, amount BIGINT, qty INTEGER)");
        conn.execute("INSERT INTO lines VALUES (1, 26750, 26750, 1), (2, 10050, 10050, 1), "
                     "(3, 1250, 1250, 1), (4, 999999950, 999999950, 1), (5, -5000, NULL, 1)");
        ds.setConnection(&conn);
        ds.setTableName("lines");
        ds.setMoneyFields({"price", "amount"});
        ds.open();
    }

    Dataset ds;
};

TEST_F(DatasetMoneyTest, MoneyFieldsReadAsMoneyAndShowExactlyInGrids)
{
    EXPECT_TRUE(Money::holdsMoney(ds.fieldByName("price")));
    EXPECT_EQ(ds.asMoney("price"), Money::fromStored(26750));
    EXPECT_EQ(ds.fieldByName("qty").toInt(), 1);

    DatasetModel model(&ds);
    model.setColumns({{"price", "单价", "0.00", Qt::AlignRight}, {"amount", "金额", "#.00", Qt::AlignRight}});
    const char *expected[][2] = {{"2.68", "2.68"}, {"1.01", "1.01"}, {"0.13", ".13"},
                                 {"100000.00", "100000.00"}, {"-0.50", ""}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.data(model.index(row, 0)).toString(), expected[row][0]);
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), expected[row][1]);
    }
}

TEST_F(DatasetMoneyTest, EditingWritesTenThousandthsAndLocatesByAmount)
{
    ASSERT_TRUE(ds.locate("price", QVariant(2.675)));
    ds.edit();
    ds.setFieldValue("price", QStringLiteral("3.125"));
    ds.setFieldValue("amount", 6.25);
    ds.post();
    EXPECT_EQ(conn.scalar("SELECT price FROM lines WHERE id = 1").toLongLong(), 31250);
    EXPECT_EQ(conn.scalar("SELECT amount FROM lines WHERE id = 1").toLongLong(), 62500);
    EXPECT_EQ(ds.asMoney("price").toString(), "3.125");

    ds.edit();
    EXPECT_THROW(ds.setFieldValue("price", QStringLiteral("abc")), db::DbError);
    ds.cancel();

    conn.execute("UPDATE lines SET price = ? WHERE id = 2", {Money::fromStored(77).toVariant()});
    EXPECT_EQ(conn.scalar("SELECT price FROM lines WHERE id = 2").toLongLong(), 77);
}

// A binary fraction where money is read (a column never moved to ten-thousandths) is an error.
TEST_F(DatasetMoneyTest, AFractionInAMoneyColumnIsAnError)
{
    conn.execute("CREATE TABLE legacy (id INTEGER PRIMARY KEY, price DOUBLE PRECISION)");
    conn.execute("INSERT INTO legacy VALUES (6, 12.5)");
    Dataset broken(&conn);
    broken.setSql("SELECT price FROM legacy WHERE id = 6");
    broken.setMoneyFields({"price"});
    EXPECT_THROW(broken.open(), db::DbError);

    Dataset plain(&conn);
    plain.setSql("SELECT l.price, SUM(m.amount) AS total FROM legacy l, lines m WHERE l.id = 6 GROUP BY l.price");
    plain.open();
    EXPECT_THROW(plain.asMoney("price"), db::DbError);
    EXPECT_EQ(plain.asMoney("total"), Money::fromStored(26750 + 10050 + 1250 + 999999950));
}

// A query's money columns read as those of a table: by name in any case, a
// NULL amount as no value, whole ten-thousandths given as text (as a server
// sums them) as money; the first row holding no amount is refused by value and
// by the field's name as the data set was given it.
TEST_F(DatasetMoneyTest, QueriesReadMoneyColumnsAndNameTheFirstRowHoldingNoAmount)
{
    Dataset query(&conn);
    query.setSql("SELECT id, amount AS Amount, CAST(price AS TEXT) AS 价格 FROM lines ORDER BY id");
    query.setMoneyFields({"AMOUNT", "价格"});
    query.open();
    ASSERT_EQ(query.recordCount(), 5);
    EXPECT_EQ(query.fieldByName("amount").value<Money>(), Money::fromStored(26750));
    EXPECT_EQ(query.fieldByName("价格").value<Money>(), Money::fromStored(26750));
    query.last();
    EXPECT_FALSE(query.fieldByName("amount").isValid());
    EXPECT_EQ(query.asMoney("amount"), Money());
    EXPECT_EQ(query.valueAt(4, "价格").value<Money>(), Money::fromStored(-5000));

    conn.execute("CREATE TABLE legacy (id INTEGER PRIMARY KEY, price DOUBLE PRECISION)");
    conn.execute("INSERT INTO legacy VALUES (6, NULL), (7, 12.5), (8, 13.5)");
    Dataset broken(&conn);
    broken.setSql("SELECT id, price FROM legacy ORDER BY id");
    broken.setMoneyFields({"Price"});
    try {
        broken.open();
        ADD_FAILURE() << "the data set opened";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), "“12.5”不是以万分之一为单位存放的金额（字段“Price”）。");
    }
    EXPECT_FALSE(broken.isOpen());
    EXPECT_EQ(broken.recordCount(), 0);
}

// A table without a primary key is written back by its hidden rowid; its money
// column reads and writes as in any table.
TEST_F(DatasetMoneyTest, RowidTablesReadAndWriteMoneyBesideTheHiddenRowid)
{
    ASSERT_TRUE(embedded()) << "rowid tables are the embedded engine's";
    conn.execute("CREATE TABLE tips (who TEXT, tip BIGINT)");
    conn.execute("INSERT INTO tips VALUES ('甲', 15000), ('乙', NULL)");
    Dataset tips(&conn);
    tips.setTableName("tips");
    tips.setMoneyFields({"tip"});
    tips.open();
    EXPECT_EQ(tips.keyFields(), QStringList{"rowid"});
    EXPECT_EQ(tips.fieldNames(), (QStringList{"who", "tip"}));
    EXPECT_EQ(tips.fieldByName("tip").value<Money>(), Money::fromStored(15000));
    tips.next();
    EXPECT_EQ(tips.asString("who"), "乙");
    EXPECT_FALSE(tips.fieldByName("tip").isValid());
    tips.edit();
    tips.setFieldValue("tip", QStringLiteral("2.5"));
    tips.post();
    EXPECT_EQ(conn.scalar("SELECT tip FROM tips WHERE who = '乙'").toLongLong(), 25000);
    EXPECT_EQ(tips.fieldByName("tip").value<Money>(), Money::fromStored(25000));
    EXPECT_EQ(tips.asString("who"), "乙");
    tips.refresh();
    EXPECT_EQ(tips.recNo(), 1);
    EXPECT_EQ(tips.asMoney("tip"), Money::fromStored(25000));
}
