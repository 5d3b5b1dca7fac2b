/*
 * Checks how a db::Dataset writes edits back to the database and keeps its own rows in step. The
 * data set opens on a table or view by name, or on a query with an update table, and finds the key
 * fields it writes by. An edit begins with edit() or append(), takes values through
 * setFieldValue() and ends with post() or cancel(), while the state goes from Browse to Edit or
 * Insert and back. Expectations look at both sides: the stored rows through conn and the current
 * row through the data set.
 */
#include "TempDatabase.h"
#include "db/Dataset.h"
#include "db/DbError.h"

using db::Dataset;
using db::DbError;

class DatasetEditingTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE 收银员 (员工代码 TEXT PRIMARY KEY, 员工姓名 TEXT NOT NULL, "
                     "启用状态 INTEGER NOT NULL DEFAULT 1, 备注 TEXT)");
        // 000002 goes in first, so finding 000001 on top after opening shows key order and not
        // insertion order.
        conn.execute("INSERT INTO 收银员 (员工代码, 员工姓名) VALUES ('000002', '李四'), ('000001', '张三')");
        conn.execute("CREATE TABLE 经营参数 (单位名称 TEXT, 端口号 INTEGER DEFAULT 1)");
        // The statement uses SQLite's AUTOINCREMENT spelling, so it passes through the
        // connection's dialect before it runs.
        conn.execute(conn.dialect().schemaStatement(
            "CREATE TABLE 明细 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, "
            "数量 INTEGER NOT NULL DEFAULT 1, 单价 DOUBLE PRECISION NOT NULL DEFAULT 0, "
            "金额 DOUBLE PRECISION GENERATED ALWAYS AS (数量 * 单价) STORED)"));
        ds.setConnection(&conn);
    }

    Dataset ds;
};

TEST_F(DatasetEditingTest, TableOpensInKeyOrderAndWritesBackByPrimaryKey)
{
    ds.setTableName("收银员");
    ds.open();
    EXPECT_EQ(ds.keyFields(), QStringList({"员工代码"}));
    EXPECT_EQ(ds.fieldNames(), QStringList({"员工代码", "员工姓名", "启用状态", "备注"}));
    EXPECT_EQ(ds.asString("员工代码"), "000001");

    ds.edit();
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    ds.setFieldValue("员工姓名", "张三丰");
    // An assigned value can be read back at once, before post() has written it.
    EXPECT_EQ(ds.asString("员工姓名"), "张三丰");
    ds.post();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(conn.scalar("SELECT 员工姓名 FROM 收银员 WHERE 员工代码 = '000001'").toString(), "张三丰");
    EXPECT_EQ(conn.scalar("SELECT 员工姓名 FROM 收银员 WHERE 员工代码 = '000002'").toString(), "李四");

    // Changing the key writes by the old key.
    ds.edit();
    ds.setFieldValue("员工代码", "000009");
    ds.post();
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM 收银员 WHERE 员工代码 = '000001'").toInt(), 0);
    EXPECT_EQ(conn.scalar("SELECT 员工姓名 FROM 收银员 WHERE 员工代码 = '000009'").toString(), "张三丰");

    ds.append();
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    // The new row stands after the two existing ones, at zero-based index 2.
    EXPECT_EQ(ds.recNo(), 2);
    ds.setFieldValue("员工代码", "000003");
    ds.setFieldValue("员工姓名", "王五");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.asInteger("启用状态"), 1); // default read back from the database
    EXPECT_TRUE(ds.isNull("备注"));

    ds.locate("员工代码", "000002");
    // Deletes the current row directly; no post() follows.
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(columnValues("SELECT 员工代码 FROM 收银员 ORDER BY 1"), (QStringList{"000003", "000009"}));
    ds.refresh();
    // In key order the two remaining rows are 000003 and 000009, and the refresh leaves the cursor
    // on the first.
    EXPECT_EQ(ds.asString("员工代码"), "000003");
}

TEST_F(DatasetEditingTest, RowidTablesWriteBackByRowidAndEditOnEmptyAppends)
{
    if (!embedded())
        GTEST_SKIP() << "rowid keys are SQLite's; a server table is written back by its primary key";
    ds.setTableName("经营参数");
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    // The table declares no primary key, so rows are identified by SQLite's rowid, which serves as
    // the key without appearing among the fields.
    EXPECT_EQ(ds.keyFields(), QStringList({"rowid"}));
    EXPECT_FALSE(ds.hasField("rowid"));

    ds.edit(); // an empty table starts a new row
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    ds.setFieldValue("单位名称", "一号店");
    ds.post();
    EXPECT_EQ(ds.asInteger("端口号"), 1);

    // Only the rowid tells the two rows apart. An update that matched on column values would
    // change both, and the result would read "3,3" instead of "1,3".
    conn.execute("INSERT INTO 经营参数 (单位名称) VALUES ('一号店')"); // same values, other row
    ds.refresh();
    ASSERT_EQ(ds.recordCount(), 2);
    ds.moveTo(1);
    ds.edit();
    ds.setFieldValue("端口号", 3);
    ds.post();
    EXPECT_EQ(conn.scalar("SELECT group_concat(端口号) FROM (SELECT 端口号 FROM 经营参数 ORDER BY rowid)").toString(),
              "1,3");
    ds.first();
    ds.remove();
    EXPECT_EQ(conn.scalar("SELECT 端口号 FROM 经营参数").toInt(), 3);
}

TEST_F(DatasetEditingTest, InsertReadsBackTheNewIdAndComputedValues)
{
    ds.setTableName("明细");
    ds.open();
    ds.append();
    ds.setFieldValue("名称", "啤酒");
    ds.setFieldValue("单价", 12.5);
    ds.post();
    // Neither value was assigned. The id comes from the engine, and the amount from the default
    // quantity: 1 * 12.5.
    EXPECT_EQ(ds.asInteger("ID"), 1);
    EXPECT_DOUBLE_EQ(ds.asFloat("金额"), 12.5);

    ds.append();
    ds.post(); // nothing assigned: every column takes its default
    EXPECT_EQ(ds.asInteger("ID"), 2);
    EXPECT_EQ(ds.asInteger("数量"), 1);

    ds.first();
    ds.edit();
    ds.setFieldValue("数量", 4);
    ds.post();
    // The computed column is read back after an update too: 4 * 12.5.
    EXPECT_DOUBLE_EQ(ds.asFloat("金额"), 50.0);
}

TEST_F(DatasetEditingTest, BeforePostMayRefuseAndTheRowStaysInEdit)
{
    ds.setTableName("收银员");
    // Throwing from this handler stops post() before anything is written. The row stays in Edit
    // with its values, so it can be corrected and posted again.
    ds.onBeforePost = [](Dataset &d) {
        if (d.asString("员工姓名").isEmpty())
            throw DbError("姓名不能为空");
    };
    int posted = 0;
    ds.onAfterPost = [&](Dataset &) { ++posted; };
    ds.open();
    ds.edit();
    ds.setFieldValue("员工姓名", "");
    EXPECT_THROW(ds.post(), DbError);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(conn.scalar("SELECT 员工姓名 FROM 收银员 WHERE 员工代码 = '000001'").toString(), "张三");
    ds.setFieldValue("员工姓名", "赵六");
    ds.post();
    // The refused attempt must not count; the after-post event belongs to the successful one
    // alone.
    EXPECT_EQ(posted, 1);

    ds.edit();
    ds.setFieldValue("员工姓名", "x");
    ds.cancel();
    // cancel() returns to the last posted value, not to the one first loaded.
    EXPECT_EQ(ds.asString("员工姓名"), "赵六");
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
}

TEST_F(DatasetEditingTest, EngineErrorsKeepTheEditAndLostRowsAreReported)
{
    ds.setTableName("收银员");
    ds.open();
    ds.append();
    ds.setFieldValue("员工代码", "000001"); // duplicate key
    ds.setFieldValue("员工姓名", "重复");
    try {
        ds.post();
        FAIL();
    } catch (const DbError &e) {
        // The engine's own text reaches the caller, so the wording to look for depends on the
        // engine.
        EXPECT_TRUE(e.message().contains(embedded() ? "UNIQUE" : "duplicate key")) << e.what();
    }
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    // Drops the pending row and puts the cursor back on 000001, where it was before append().
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.asString("员工代码"), "000001");

    // The row vanishes behind the data set's back. An UPDATE or DELETE by key then touches no row,
    // which SQL does not treat as an error, so post() and remove() have to report it themselves.
    conn.execute("DELETE FROM 收银员 WHERE 员工代码 = '000001'");
    ds.edit();
    ds.setFieldValue("员工姓名", "x");
    EXPECT_THROW(ds.post(), DbError);
    // The failed post() left the edit pending; it is given up before remove() is tried.
    ds.cancel();
    EXPECT_THROW(ds.remove(), DbError);
}

TEST_F(DatasetEditingTest, EditableQueryWritesToItsUpdateTable)
{
    ds.setSql("SELECT 员工代码, 员工姓名, 员工姓名 || '!' AS 显示 FROM 收银员 WHERE 员工代码 = ?");
    ds.setParamValues({"000002"});
    // Names the table that edits go to, since the rows come from a free query. The column 显示 is an
    // expression and not part of that table, so a value assigned to it is left out of the write.
    ds.setUpdateTable("收银员");
    ds.open();
    EXPECT_EQ(ds.keyFields(), QStringList({"员工代码"}));
    ds.edit();
    ds.setFieldValue("员工姓名", "李四四");
    ds.setFieldValue("显示", "not a column");
    ds.post();
    EXPECT_EQ(conn.scalar("SELECT 员工姓名 FROM 收银员 WHERE 员工代码 = '000002'").toString(), "李四四");
    EXPECT_EQ(ds.asString("员工姓名"), "李四四");

    ds.append();
    ds.setFieldValue("员工代码", "000005");
    ds.setFieldValue("员工姓名", "钱七");
    ds.post();
    // The query does not select this column, so the insert leaves it to the table's default of 1.
    EXPECT_EQ(conn.scalar("SELECT 启用状态 FROM 收银员 WHERE 员工代码 = '000005'").toInt(), 1);
}

TEST_F(DatasetEditingTest, ReadOnlyDataSetsRefuseEdits)
{
    ds.setSql("SELECT * FROM 收银员");
    ds.open();
    // A plain query without an update table has nowhere to write, so every editing call throws,
    // post() included.
    EXPECT_THROW(ds.edit(), DbError);
    EXPECT_THROW(ds.append(), DbError);
    EXPECT_THROW(ds.remove(), DbError);
    EXPECT_THROW(ds.setFieldValue("员工姓名", "x"), DbError);
    EXPECT_THROW(ds.post(), DbError);
}

TEST_F(DatasetEditingTest, ViewsOpenAsTablesButHaveNoKeyToWriteBy)
{
    conn.execute("CREATE VIEW 在职 AS SELECT 员工代码, 员工姓名 FROM 收银员 WHERE 启用状态 = 1");
    ds.setTableName("在职");
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
    // A view reads like a table but yields no key fields, and without a key edit() refuses at once
    // instead of failing later in post().
    EXPECT_TRUE(ds.keyFields().isEmpty());
    EXPECT_THROW(ds.edit(), DbError);

    // On SQLite this table has no rowid to fall back on, so both writes must go by the declared
    // key.
    conn.execute(QStringLiteral("CREATE TABLE 分类 (代码 TEXT PRIMARY KEY, 名称 TEXT)")
                 + (embedded() ? QStringLiteral(" WITHOUT ROWID") : QString()));
    Dataset table(&conn);
    table.setTableName("分类");
    table.open();
    table.append();
    table.setFieldValue("代码", "01");
    table.setFieldValue("名称", "服务");
    table.post();
    // Edits the row just inserted without a refresh, so its key must already be known after
    // post().
    table.edit();
    table.setFieldValue("名称", "服务类");
    table.post();
    EXPECT_EQ(conn.scalar("SELECT 名称 FROM 分类 WHERE 代码 = '01'").toString(), "服务类");
}

TEST_F(DatasetEditingTest, MovingPostsAPendingEdit)
{
    ds.setTableName("收银员");
    ds.open();
    ds.edit();
    ds.setFieldValue("备注", "晚班");
    // Moving away writes the pending edit first instead of discarding it.
    ds.next();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(conn.scalar("SELECT 备注 FROM 收银员 WHERE 员工代码 = '000001'").toString(), "晚班");
}

TEST_F(DatasetEditingTest, EventsFollowInsertDeleteAndCalculatedFieldsAfterPost)
{
    QStringList events;
    ds.setTableName("收银员");
    ds.addCalculatedField("标签");
    ds.onCalcFields = [](Dataset &d) { d.setCalculatedValue("标签", d.asString("员工代码") + d.asString("员工姓名")); };
    // Fills in defaults for a new row. The name is NOT NULL and is assigned nowhere else in this
    // test, so post() depends on it.
    ds.onNewRecord = [&](Dataset &d) {
        events << "new";
        d.setFieldValue("员工姓名", "新员工");
    };
    ds.onAfterScroll = [&](Dataset &d) { events << "scroll:" + QString::number(d.recNo()); };
    ds.onBeforeDelete = [&](Dataset &) { events << "before-delete"; };
    ds.onAfterDelete = [&](Dataset &) { events << "after-delete"; };
    ds.open();
    ds.append();
    ds.setFieldValue("员工代码", "000007");
    ds.post();
    // The label is computed again from the posted values, including the name set by onNewRecord.
    EXPECT_EQ(ds.asString("标签"), "000007新员工");
    ds.remove();
    // append() fires the new-record event before the scroll to index 2, and post() adds no scroll.
    // Deleting that last row leaves two, so the cursor lands on index 1, after both delete events.
    EXPECT_EQ(events, QStringList({"scroll:0", "new", "scroll:2", "before-delete", "after-delete", "scroll:1"}));
    EXPECT_EQ(ds.asString("标签"), "000002李四");
}
