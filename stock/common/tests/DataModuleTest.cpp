/*
 * Exercises the data module that the stock programs share, on a fresh test database. The fixture
 * opens it as SysData, and the tests change rows through the separate admin connection and then
 * look at what the module's calls return. Several of those calls report failure through an error
 * string passed by reference, empty on success, so the tests read that string as well as the
 * result. Covered are serial numbers, combo boxes, a stock switch, filtered lists, the server
 * clock and the category tree.
 */
#include "stock/testing/StockFixture.h"
#include <QComboBox>
#include <QTreeWidget>

namespace stock {
namespace {

using testing::StockFixture;

class DataModuleTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSysData();
    }

    // The parent is a QVariant so that a top-level category can be stored with either NULL or an
    // empty string as its parent.
    void addCategory(const QString &code, const QString &name, const QVariant &parent)
    {
        admin.execute("INSERT INTO SR_Sys_CheckItem (LeiBieBM, LeiBieMC, ShangJiBM, HeSuanJB) VALUES (?, ?, ?, ?)",
                      {code, name, parent, "1"});
    }

    // The cast is unchecked, so this may only be used on nodes whose children are TTypeNodeItem,
    // as LoadCategoryChildren makes them.
    static QStringList childCodes(QTreeWidgetItem *node)
    {
        QStringList codes;
        for (int i = 0; i < node->childCount(); ++i)
            codes << static_cast<TTypeNodeItem *>(node->child(i))->node.LeiBieBM;
        return codes;
    }
};

TEST_F(DataModuleTest, SerialNumberPeeksTwiceThenTakesTheSameNumber)
{
    QString first, second, taken, next, error;
    // With 0 as second argument the number is only shown and stays free, so asking twice gives the
    // same one. With 1 it is used up, and the next request gives another.
    SysData->GetSerialNo(4, 0, first, error);
    ASSERT_EQ(error, "");
    SysData->GetSerialNo(4, 0, second, error);
    EXPECT_EQ(second, first);
    SysData->GetSerialNo(4, 1, taken, error);
    EXPECT_EQ(taken, first);
    EXPECT_EQ(taken.size(), 13);
    SysData->GetSerialNo(4, 0, next, error);
    EXPECT_NE(next, taken);
}

TEST_F(DataModuleTest, SerialNumberRefusedByTheDatabaseGivesCodeAndReason)
{
    // Starts with a value so that the check below proves a refused call clears the number instead
    // of leaving it alone.
    QString number = "x", error;
    SysData->GetSerialNo(99, 0, number, error);
    EXPECT_EQ(error, "1 - 单据类别【99】无效！");
    EXPECT_EQ(number, "");
}

TEST_F(DataModuleTest, SerialNumberCallThatRaisesIsPrefixed)
{
    // Without procedures the call raises instead of returning a code, which takes the other error
    // path: a prefix before the reason, not "code - reason".
    SysData->Connection->setProcedures(nullptr);
    QString number, error;
    SysData->GetSerialNo(5, 0, number, error);
    EXPECT_TRUE(error.startsWith("取系统流水序列号出错: ")) << error.toStdString();
    EXPECT_EQ(number, "");
}

TEST_F(DataModuleTest, FillComboAddsTheAllItemAndTheRowsInOrder)
{
    QComboBox combo;
    combo.addItem("旧项", "old");
    QString error;
    // No user has this code, so only the "all" item remains. It carries an empty value, and the
    // old item is gone.
    SysData->FillCombo(&combo, TSelectStatement("select YongHuBM, YongHuXM from v_SR_Sys_User where YongHuBM = ?", {"nobody"}),
                       "YongHuBM", "YongHuXM", true, "全部", error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "全部");
    EXPECT_EQ(combo.itemData(0).toString(), "");

    admin.execute("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM) VALUES ('2', '李四'), ('3', '王五')");
    // Without the "all" item the three entries are rows: the two just inserted and one user the
    // test database already holds, whose code sorts before '2'.
    SysData->FillCombo(&combo, "select YongHuBM, YongHuXM from v_SR_Sys_User order by YongHuBM",
                       "YongHuBM", "YongHuXM", false, "", error);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "李四");
    ASSERT_TRUE(selectComboValue(&combo, "3"));
    EXPECT_EQ(comboValue(&combo), "3");
    EXPECT_EQ(combo.currentText(), "王五");
    // A value that is not in the list returns false and leaves the selection on "3".
    EXPECT_FALSE(selectComboValue(&combo, "9"));
    EXPECT_EQ(comboValue(&combo), "3");
}

TEST_F(DataModuleTest, FillComboFailureKeepsTheItemsAddedSoFar)
{
    QComboBox combo;
    QString error;
    // The "all" item is added before the query runs, so it is still there when the query fails.
    SysData->FillCombo(&combo, "select a from no_such_table", "a", "a", true, "全部", error);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "全部");
}

TEST_F(DataModuleTest, NegativeSalesStockOnlyForExactlyOne)
{
    // The stored text must be exactly "1": blanks are not trimmed, and NULL counts as no.
    const std::pair<QVariant, bool> cases[] = {
        {"0", false}, {" 1", false}, {"1 ", false}, {"1", true}, {QVariant(), false}};
    for (const auto &[value, allowed] : cases) {
        setSwitch("00005", value);
        EXPECT_EQ(SysData->AllowNegativeSalesStock(), allowed) << value.toString().toStdString();
        // The shared query must be closed again after each call, whatever the answer.
        EXPECT_FALSE(SysData->Query->isOpen());
    }
}

// A list opened with its client-side filter comes up narrowed in one reset;
// the next plain select on the data set keeps every row again.
TEST_F(DataModuleTest, ListOpensNarrowedByItsFilterInOneReset)
{
    for (const char *code : {"01", "02", "03"})
        addCategory(code, QStringLiteral("类别%1").arg(code), QVariant());
    db::Dataset list(SysData->Connection.get());
    int resets = 0;
    // Connected before the list opens, so that a reset for loading and another for filtering would
    // be counted as two.
    QObject::connect(&list, &db::Dataset::dataReset, [&] { ++resets; });
    const TSelectStatement select("select LeiBieBM from SR_Sys_CheckItem order by LeiBieBM");
    // The filter gets a row number of the unfiltered data and so must read with rawValue; valueAt
    // below counts the kept rows, where row 1 is "03".
    const int rows = TSysDataModule::OpenList(list, select, [](const db::Dataset &ds, int raw) {
        return ds.rawValue(raw, "LeiBieBM").toString() != "02";
    });
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(list.valueAt(1, "LeiBieBM").toString(), "03");
    EXPECT_EQ(TSysDataModule::RunSQL(list, select), 3);
}

TEST_F(DataModuleTest, ServerDateTimeIsTheDatabaseClock)
{
    const QDateTime server = SysData->ServerDateTime();
    ASSERT_TRUE(server.isValid());
    // Two minutes either way allow for clocks that differ a little between server and test
    // machine.
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(DataModuleTest, CategoryTreeLoadsTwoLevelsAndKeepsExistingNodes)
{
    addCategory("01", "酒水", QVariant());
    // An empty parent code counts as top level just as NULL does; both categories appear under the
    // root.
    addCategory("02", "香烟", "");
    addCategory("0101", "啤酒", "01");
    addCategory("0102", "洋酒", "01");
    addCategory("0103", "红酒", "01");

    QTreeWidget tree;
    QString error;
    SysData->LoadCategoryRoot(&tree, 0, 0, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    auto *root = static_cast<TTypeNodeItem *>(tree.topLevelItem(0));
    EXPECT_EQ(root->text(0), "商品类别列表");
    EXPECT_EQ(root->node.LeiBieMC, "商品类别列表");
    EXPECT_EQ(root->node.LeiBieBM, "");
    EXPECT_EQ(root->level(), 0);

    SysData->LoadCategoryChildren(&tree, root, 1, 2, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(childCodes(root), QStringList({"01", "02"}));
    auto *drinks = static_cast<TTypeNodeItem *>(root->child(0));
    EXPECT_EQ(drinks->imageIndex, 1);
    EXPECT_EQ(drinks->selectedIndex, 2);
    EXPECT_EQ(drinks->node.HeSuanJB, "1");

    SysData->LoadCategoryChildren(&tree, drinks, 1, 2, error);
    EXPECT_EQ(childCodes(drinks), QStringList({"0101", "0102", "0103"}));
    // Kept to compare addresses after the reload: an item that still has its row must be the same
    // object, not a new one with equal text.
    QTreeWidgetItem *beer = drinks->child(0);
    QTreeWidgetItem *wine = drinks->child(2);

    // A level-2 node loads nothing.
    addCategory("010101", "散装啤酒", "0101");
    SysData->LoadCategoryChildren(&tree, beer, 1, 2, error);
    EXPECT_EQ(beer->childCount(), 0);

    // A sub-category deleted, one renamed, one added: the others keep their place.
    admin.execute("DELETE FROM SR_Sys_CheckItem WHERE LeiBieBM = '0102'");
    admin.execute("UPDATE SR_Sys_CheckItem SET LeiBieMC = '葡萄酒' WHERE LeiBieBM = '0103'");
    addCategory("0104", "白酒", "01");
    // Reloading removes the node of the deleted 0102, renames 0103 in place and appends 0104, both
    // in the visible text and in the node's own record.
    SysData->LoadCategoryChildren(&tree, drinks, 1, 2, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(childCodes(drinks), QStringList({"0101", "0103", "0104"}));
    EXPECT_EQ(drinks->child(0), beer);
    EXPECT_EQ(drinks->child(1), wine);
    EXPECT_EQ(wine->text(0), "葡萄酒");
    EXPECT_EQ(static_cast<TTypeNodeItem *>(wine)->node.LeiBieMC, "葡萄酒");
}

TEST_F(DataModuleTest, CategoryTreeFailureIsReportedWithItsPrefix)
{
    QTreeWidget tree;
    QString error;
    SysData->LoadCategoryRoot(&tree, 0, 0, error);
    // The root is loaded while the view still exists, so the error can only come from loading the
    // children.
    admin.execute("DROP VIEW v_SR_Sys_CheckItem");
    SysData->LoadCategoryChildren(&tree, tree.topLevelItem(0), 1, 2, error);
    EXPECT_TRUE(error.startsWith("加载商品类别列表出错！\r错误原因：")) << error.toStdString();
}

} // namespace
} // namespace stock
