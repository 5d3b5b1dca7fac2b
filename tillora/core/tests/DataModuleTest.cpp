/*
 * Tests the data module's general query routine, its card class names and the data sets that forms
 * show. Rows are seeded through the fixture's own connection and then read through dm, which has a
 * separate one. Tests that count catalogue rows empty those tables first, so rows already there
 * cannot change the result.
 */
#include "FrontDeskFixture.h"

namespace tillora {

class DataModule : public FrontDeskFixture {
protected:
    void SetUp() override
    {
        FrontDeskFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the data module would be opened on a database that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDataModule();
    }
};

TEST_F(DataModule, RunSqlBindsHostileTextAsData)
{
    const QString hostile = "x'); delete from T_收银员; --";
    // The return value is the number of rows changed. Spliced into the statement, the text would
    // end the literal and delete the operators; bound, it is stored as the name.
    EXPECT_EQ(dm->RunSQL(TDModTestAccess::query(*dm), "update T_收银员 set 员工姓名 = ? where 员工代码 = ?",
                         {hostile, "000000"}, false), 1);
    EXPECT_EQ(dm->RunSQL(TDModTestAccess::query1(*dm), "select * from T_收银员 where 员工姓名 = ?", {hostile}, true), 1);
    EXPECT_EQ(TDModTestAccess::query1(*dm).asString("员工姓名"), hostile);
    EXPECT_EQ(scalar("select count(*) from T_收银员").toInt(), 1);
    // The rows of one query stay while another query runs.
    EXPECT_EQ(dm->RunSQL(TDModTestAccess::query(*dm), "select * from T_收银员 where 员工代码 = ?", {"999999"}, true), 0);
    EXPECT_EQ(TDModTestAccess::query1(*dm).asString("员工代码"), "000000");
}

TEST_F(DataModule, CardClassNamesOnePerLineInDatabaseOrder)
{
    exec("delete from T_会员卡分类");
    EXPECT_EQ(dm->GetCardClassNames(), "");
    exec("insert into T_会员卡分类 (类别代码, 类别名称, 会员卡类型) values ('01', '金卡', '储值卡')");
    exec("insert into T_会员卡分类 (类别代码, 类别名称, 会员卡类型) values ('02', '次卡', '计次卡')");
    EXPECT_EQ(dm->GetCardClassNames(), "金卡\n次卡");
}

TEST_F(DataModule, CategoryScrollReselectsItemsOnlyWhileTheItemQueryIsOpen)
{
    exec("delete from T_菜品库");
    exec("delete from T_菜类库");
    exec("insert into T_菜类库 (菜类代码, 菜类名称, 菜类统计代码) values ('01', '酒水', '02'), ('02', '服务', '01')");
    // 0102 goes in before 0101, so the checks below show ordering by item code and not by
    // insertion.
    exec("insert into T_菜品库 (菜品代码, 菜品名称, 菜类代码, 启用状态) values "
         "('0102', '啤酒', '01', 1), ('0101', '红酒', '01', 1), ('0201', '包间', '02', 1)");

    dm->ADOQueryMenuType.open(); // item query closed: nothing happens
    EXPECT_FALSE(dm->ADOQueryMenu.isOpen());

    dm->ADOQueryMenu.open();
    EXPECT_EQ(dm->ADOQueryMenu.recordCount(), 3);
    dm->ADOQueryMenuType.first();
    dm->ADOQueryMenuType.next();
    // The move to category 02 has re-run the open item query, leaving one of its three rows.
    ASSERT_EQ(dm->ADOQueryMenu.recordCount(), 1);
    EXPECT_EQ(dm->ADOQueryMenu.asString("菜品代码"), "0201");
    dm->ADOQueryMenuType.first();
    ASSERT_EQ(dm->ADOQueryMenu.recordCount(), 2);
    EXPECT_EQ(dm->ADOQueryMenu.asString("菜品代码"), "0101");
    dm->ADOQueryMenu.next();
    EXPECT_EQ(dm->ADOQueryMenu.asString("菜品代码"), "0102");
}

TEST_F(DataModule, NamedTablesAndServicesOpenOnTheirTables)
{
    exec("delete from T_菜品库");
    exec("delete from T_菜类库");
    exec("insert into T_菜类库 (菜类代码, 菜类名称, 菜类统计代码) values ('01', '酒水', '02'), ('02', '服务', '01')");
    exec("insert into T_菜品库 (菜品代码, 菜品名称, 菜类代码) values ('0101', '红酒', '01'), ('0201', '包间', '02')");
    dm->ADOQueryServices.open();
    // Only 包间 counts as a service: its category 02 has 菜类统计代码 '01', while 红酒 belongs to a category
    // with '02'.
    ASSERT_EQ(dm->ADOQueryServices.recordCount(), 1);
    EXPECT_EQ(dm->ADOQueryServices.asString("菜品名称"), "包间");
    dm->ADOTableOperUserSet.open();
    EXPECT_EQ(dm->ADOTableOperUserSet.recordCount(), 1);
    dm->ADOTableSysPare.open();
    EXPECT_TRUE(dm->ADOTableSysPare.hasField("商品执行单价"));
}

} // namespace tillora
