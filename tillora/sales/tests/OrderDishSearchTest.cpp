// Finding items: category tree, code box, name/pinyin box, item grid.
#include "DataGrid.h"
#include "OrderDishFixture.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace tillora {

namespace {

// Keeps the order of the dataset, so comparisons with a list check the sorting too.
QStringList codes(db::Dataset &menu)
{
    QStringList result;
    for (int i = 0; i < menu.recordCount(); ++i)
        result << menu.valueAt(i, "菜品代码").toString();
    return result;
}

// Finds nodes at any depth by their full text; the first match wins, and null means there is none.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void clickNode(QTreeWidget *tree, const QString &text)
{
    QTreeWidgetItem *item = node(tree, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    // An item under a collapsed parent has no rectangle, and one scrolled away lies outside the
    // viewport, so both steps come before the position is taken.
    tree->expandAll();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}


} // namespace

using OrderDishSearch = OrderDishFixture;

// Typing two digits also moves the tree's selection, but that is no tree click: the typed "01"
// stays. After a real click TreeClicked is set, and the next two digits empty both boxes once they
// have picked their category.
TEST_F(OrderDishSearch, TwoDigitsNarrowTheListAndPickTheCategoryEmptyingTheBoxesOnlyAfterATreeClick)
{
    TfrmOrderDish &f = openScreen();
    QTest::keyClicks(f.EditMenuID, "01");
    EXPECT_EQ(codes(dm->ADOQueryMenu), (QStringList{"0101", "0102", "0103"}));
    ASSERT_NE(f.TreeViewMenuType->currentItem(), nullptr);
    EXPECT_EQ(f.TreeViewMenuType->currentItem()->text(0), "01 | 啤酒");
    EXPECT_EQ(f.EditMenuID->text(), "01");
    // All three codes begin with "010", so the third digit leaves the list as it is.
    QTest::keyClicks(f.EditMenuID, "0");
    EXPECT_EQ(codes(dm->ADOQueryMenu), (QStringList{"0101", "0102", "0103"}));

    clickNode(f.TreeViewMenuType, "02 | 饮料");
    EXPECT_TRUE(f.TreeClicked);
    EXPECT_EQ(codes(dm->ADOQueryMenu), (QStringList{"0201", "0202", "0203"}));
    EXPECT_EQ(f.EditMenuID->text(), "");

    // Gives the name box a content, so that its emptying below can be seen.
    f.EditMenuName->setText("可乐");
    QTest::keyClicks(f.EditMenuID, "03");
    EXPECT_EQ(codes(dm->ADOQueryMenu), (QStringList{"0301", "0302"}));
    EXPECT_EQ(f.TreeViewMenuType->currentItem()->text(0), "03 | 香烟");
    EXPECT_EQ(f.EditMenuID->text(), "");
    EXPECT_EQ(f.EditMenuName->text(), "");
}

TEST_F(OrderDishSearch, TreeNodesListTheirItemsAndAllCategoriesListsEverythingOnSale)
{
    exec("update T_菜品库 set 启用状态 = 0 where 菜品代码 = '0402'");
    TfrmOrderDish &f = openScreen();
    clickNode(f.TreeViewMenuType, "04 | 果盘小吃");
    EXPECT_EQ(codes(dm->ADOQueryMenu), (QStringList{"0401"}));
    EXPECT_EQ(dm->ADOQueryMenu.recNo(), 0);
    clickNode(f.TreeViewMenuType, "所有菜类");
    // The demo data has 13 items on sale, and 0402 was taken off above.
    EXPECT_EQ(dm->ADOQueryMenu.recordCount(), 12);
    EXPECT_FALSE(codes(dm->ADOQueryMenu).contains("0402"));
    // A statistic class node lists the items of the category its text begins with: none.
    clickNode(f.TreeViewMenuType, "商品类");
    EXPECT_EQ(dm->ADOQueryMenu.recordCount(), 0);
}

TEST_F(OrderDishSearch, EnterInTheCodeBoxPicksTheItemOrRefusesAnUnknownCode)
{
    TfrmOrderDish &f = openScreen();
    typeAndEnter(f.EditMenuID, "0102");
    EXPECT_EQ(dm->ADOQueryMenu.asString("菜品代码"), "0102");
    // The grid row and the dataset record have to agree, as both count from 0.
    EXPECT_EQ(f.DBGridMenu->currentIndex().row(), dm->ADOQueryMenu.recNo());
    EXPECT_EQ(f.EditMenuName->text(), "百威啤酒");
    EXPECT_EQ(f.LastSearchEdit, f.EditMenuID);
    EXPECT_EQ(QApplication::focusWidget(), f.EditCount);
    EXPECT_EQ(boxes.count(), 0);

    // Category 01 exists but this item does not. The box is emptied and keeps the focus for
    // another try.
    typeAndEnter(f.EditMenuID, "0109");
    ASSERT_EQ(boxes.count(), 1);
    expectLastBox("Kestrun科技", "没有此【代码】的菜品。");
    EXPECT_EQ(f.EditMenuID->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), f.EditMenuID);
}

TEST_F(OrderDishSearch, TheNameBoxSearchesPinyinAndNamePrefixesWithTheTextTypedSoFar)
{
    TfrmOrderDish &f = openScreen();
    // The search runs before the key reaches the box, so it lags one key behind. After "q" it has
    // searched for nothing and lists all 13; after "d" it has searched for "q", which leaves 0101.
    QTest::keyClicks(f.EditMenuName, "q");
    EXPECT_EQ(dm->ADOQueryMenu.recordCount(), 13); // the key is not in the box yet
    QTest::keyClicks(f.EditMenuName, "d");
    EXPECT_EQ(codes(dm->ADOQueryMenu), (QStringList{"0101"}));
    EXPECT_EQ(f.LastSearchEdit, f.EditMenuName);
    // Enter picks the item found, filling both boxes and moving on to the count.
    QTest::keyClick(f.EditMenuName, Qt::Key_Return);
    EXPECT_EQ(f.EditMenuName->text(), "青岛啤酒");
    EXPECT_EQ(f.EditMenuID->text(), "0101");
    EXPECT_EQ(QApplication::focusWidget(), f.EditCount);

    typeAndEnter(f.EditMenuName, "红");
    EXPECT_EQ(codes(dm->ADOQueryMenu), (QStringList{"0203"}));
    EXPECT_EQ(f.EditMenuID->text(), "0203");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(OrderDishSearch, TypedQuotesAndWildcardsAreMatchedAsThemselves)
{
    // The three names hold a percent sign, an underscore and a quote, under category 06, which the
    // demo data does not use for its own items.
    addCatalogueItem("0601", "50%果汁", "02", 9, true);
    addCatalogueItem("0602", "500ml水", "02", 3, true);
    addCatalogueItem("0603", "O'Neil_酒", "02", 30, true);
    TfrmOrderDish &f = openScreen();
    // As a wildcard "50%" would also find 0602, and "%" or "_" would find nearly everything. A
    // quote and an underscore do occur in 0603, but not at its start, and the search goes by
    // prefix. The text with "or" has to be compared as a name, which matches nothing.
    const struct {
        const char *typed;
        QStringList found;
    } cases[] = {
        {"50%", {"0601"}},
        {"50", {"0601", "0602"}},
        {"O'Neil_", {"0603"}},
        {"O'N", {"0603"}},
        {"%", {}},
        {"_", {}},
        {"'", {}},
        {"x' or '1'='1", {}},
        {"\\", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        typeAndEnter(f.EditMenuName, QString::fromUtf8(c.typed));
        EXPECT_EQ(codes(dm->ADOQueryMenu), c.found);
        // Enter without a match brings one box, and with a match none.
        EXPECT_EQ(boxes.count(), c.found.isEmpty() ? 1 : 0);
    }
    // 13 demo items and the 3 added above: no typed text has changed the table.
    EXPECT_EQ(scalar("select count(*) from T_菜品库").toInt(), 16);
}

TEST_F(OrderDishSearch, EnterWithNothingFoundSaysSoAndEmptiesBothBoxes)
{
    TfrmOrderDish &f = openScreen();
    // A code is put in first to show that a failed name search empties this box too.
    f.EditMenuID->setText("0101");
    typeAndEnter(f.EditMenuName, "zz");
    ASSERT_EQ(boxes.count(), 1);
    expectLastBox("Kestrun科技", "无效的【菜品名称】或【拼音码】。请核对。");
    EXPECT_EQ(f.EditMenuName->text(), "");
    EXPECT_EQ(f.EditMenuID->text(), "");
    // Focus moves on to the count box even without a match, unlike in the code box, where an
    // unknown code keeps it.
    EXPECT_EQ(QApplication::focusWidget(), f.EditCount);
}

TEST_F(OrderDishSearch, TheItemGridFillsTheBoxesOnClickAndKeyAndAddsOnDoubleClick)
{
    TfrmOrderDish &f = openScreen();
    clickNode(f.TreeViewMenuType, "05 | 休闲服务");
    // Rows count from 0, so row 1 is 0502 and the Down key below leads to 0503.
    clickRow(f.DBGridMenu, 1);
    EXPECT_EQ(dm->ADOQueryMenu.asString("菜品代码"), "0502");
    EXPECT_EQ(f.EditMenuID->text(), "0502");
    EXPECT_EQ(f.EditMenuName->text(), "按摩");

    QTest::keyClick(f.DBGridMenu, Qt::Key_Down);
    EXPECT_EQ(f.EditMenuID->text(), "0503");
    EXPECT_EQ(f.EditMenuName->text(), "桑拿");

    // The first click of the pair moves from 0503 to 0501, and the double click then adds that
    // item. Being a service, it needs no quantity dialog.
    doubleClickRow(f.DBGridMenu, 0);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0501", 1, 88.0, 88.0}}));
}

} // namespace tillora
