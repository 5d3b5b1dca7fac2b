/*
 * Checks DatasetModel, the Qt item model that presents a Dataset's rows and fields to views. Each
 * test builds a model over an open data set of three items and reads it back through the usual
 * model calls. Changes are made on the data set alone; the model has to pick them up and announce
 * them through its signals, which QSignalSpy counts.
 */
#include "TempDatabase.h"
#include "db/DatasetModel.h"
#include <QSignalSpy>

using db::Dataset;
using db::DatasetModel;

class DatasetModelTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE items (code TEXT PRIMARY KEY, name TEXT, price REAL)");
        conn.execute("INSERT INTO items VALUES ('01', '啤酒', 12.5), ('02', '果汁', 8), ('03', NULL, 1234.567)");
        ds.setConnection(&conn);
        ds.setTableName("items");
        ds.open();
    }

    QString text(const DatasetModel &m, int row, int column)
    {
        return m.data(m.index(row, column)).toString();
    }

    Dataset ds;
};

TEST_F(DatasetModelTest, ShowsEveryFieldWhenNoColumnsAreNamed)
{
    DatasetModel model(&ds);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "name");
    // Row headers count from 1 although rows are indexed from 0.
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
    EXPECT_EQ(text(model, 0, 1), "啤酒");
    EXPECT_EQ(text(model, 1, 2), "8");
    EXPECT_EQ(text(model, 2, 1), "");
    // Row 3 is past the end, so index() gives an invalid index and data() answers it with an
    // invalid value.
    EXPECT_FALSE(model.data(model.index(3, 0)).isValid());
}

TEST_F(DatasetModelTest, NamedColumnsCarryTitlesFormatsAndAlignment)
{
    DatasetModel model(&ds);
    // A field may appear in several columns, each with its own format: 1234.567 shows as 1234.57
    // under "0.00" and as 1,234.6 under "#,##0.0".
    model.setColumns({{"name", "名称", "", Qt::AlignLeft | Qt::AlignVCenter},
                      {"price", "单价", "0.00", Qt::AlignRight | Qt::AlignVCenter, {{Qt::ToolTipRole, "元"}}},
                      {"price", "金额", "#,##0.0", Qt::AlignRight | Qt::AlignVCenter}});
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.fieldAt(1), "price");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "单价");
    const struct { int row, column; const char *text; } cases[] = {
        {0, 1, "12.50"}, {1, 1, "8.00"}, {2, 1, "1234.57"}, {2, 2, "1,234.6"}, {0, 0, "啤酒"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(model, c.row, c.column), c.text) << c.row << "," << c.column;
    // The edit role returns the number itself, untouched by the display format.
    EXPECT_DOUBLE_EQ(model.data(model.index(0, 1), Qt::EditRole).toDouble(), 12.5);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // A column's further roles hold for each of its cells, and only for its cells.
    EXPECT_EQ(model.data(model.index(2, 1), Qt::ToolTipRole).toString(), "元");
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(3, 1), Qt::ToolTipRole).isValid());
}

TEST_F(DatasetModelTest, FollowsChangesOfTheDataSet)
{
    DatasetModel model(&ds);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    ds.append();
    ds.setFieldValue("code", "04");
    ds.post();
    EXPECT_EQ(model.rowCount(), 4);
    ds.first();
    ds.edit();
    ds.setFieldValue("price", 13);
    ds.post();
    // The append and its post came before this, so the single dataChanged shows that only the edit
    // of an existing row is announced that way.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(text(model, 0, 2), "13");
    ds.setFilter([](const Dataset &d, int raw) { return d.rawValue(raw, "price").toDouble() > 10; });
    // Prices are now 13, 8, 1234.567 and NULL. The NULL converts to 0, so two rows exceed 10.
    EXPECT_EQ(model.rowCount(), 2);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    // A lower bound, so additional resets do not break the test.
    EXPECT_GE(resets.count(), 3);
}

TEST_F(DatasetModelTest, ADataSetDestroyedBeforeTheModelLeavesItEmptyAndResetsTheViews)
{
    // Allocated on the heap so that it can be destroyed while the model is still alive.
    auto *items = new Dataset;
    items->setConnection(&conn);
    items->setTableName("items");
    items->open();
    DatasetModel model(items);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    delete items;
    // Views learn of the loss through one reset; after it the model must answer every call below
    // without its data set.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(model.fieldAt(0), "");
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}
