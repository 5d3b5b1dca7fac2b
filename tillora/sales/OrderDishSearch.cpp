// Finding items: the category tree, the code box, the name/pinyin box and the item grid.
#include "DataGrid.h"
#include "OrderDishMessages.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace tillora {

namespace {

// Must match the node's text exactly; otherwise TreeViewMenuTypeChange would take its first two
// characters for a category code.
const QString kAllCategories = QStringLiteral("所有菜类");
// Holds 0 on a class node and 1 on a category node.
const int kImageRole = Qt::UserRole;

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both have to count.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Rebuilds the tree from the data module: classes at the top level, their categories below. The
// tree owns its nodes, so clear() deletes the old ones and pointers to them must not be kept.
void TfrmOrderDish::LoadCategoryTree()
{
    TreeViewMenuType->clear();
    const QIcon classIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon categoryIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const ItemClassNode &itemClass : m_dm.ItemClassTree()) {
        auto *node = new QTreeWidgetItem(TreeViewMenuType, {itemClass.name});
        node->setIcon(0, classIcon);
        node->setData(0, kImageRole, 0);
        for (const ItemClassNode::Category &category : itemClass.categories) {
            // The code must come first: TreeViewMenuTypeChange takes the first two characters of
            // this text, and EditMenuIDKeyUp compares its beginning with what is typed.
            auto *child = new QTreeWidgetItem(node, {category.code + QStringLiteral(" | ") + category.name});
            child->setIcon(0, categoryIcon);
            child->setData(0, kImageRole, 1);
        }
    }
}

void TfrmOrderDish::SetPriceColumn()
{
    static const QStringList prices = {QStringLiteral("单价1"), QStringLiteral("单价2"), QStringLiteral("单价3")};
    const QString mode = m_dm.SysOptions().SysOpt_PriceMode;
    // A price mode that is not one of the three field names falls back to the first, so the column
    // is always bound to a known price field.
    const QString price = prices.contains(mode) ? mode : prices.first();
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto centre = Qt::AlignCenter;
    DataSourceMenu->setColumns({{QStringLiteral("菜品代码"), QStringLiteral("品码"), {}, {}},
                                {QStringLiteral("菜品名称"), QStringLiteral("商品名称"), {}, {}},
                                {QStringLiteral("单位"), QStringLiteral("单位"), {}, {}},
                                {price, QStringLiteral("单价"), QStringLiteral("0.00"), right},
                                {QStringLiteral("会员单价"), QStringLiteral("会员单价"), QStringLiteral("0.00"), right},
                                {QStringLiteral("启用允许打折"), QStringLiteral("可打折"), {}, centre},
                                {QStringLiteral("启用允许赠送"), QStringLiteral("可赠送"), {}, centre}});
    // One width for each of the seven columns above, in the same order; the loop limit must follow
    // their number.
    const int widths[] = {60, 180, 60, 80, 80, 60, 60};
    for (int i = 0; i < 7; ++i)
        DBGridMenu->setColumnWidth(i, widths[i]);
}

// Until the first click TreeViewMenuTypeChange does nothing, so a node made current by code before
// then does not replace the items shown.
void TfrmOrderDish::TreeViewMenuTypeClick()
{
    TreeClicked = true;
}

void TfrmOrderDish::TreeViewMenuTypeChange(QTreeWidgetItem *node)
{
    if (!TreeClicked || !node)
        return;
    const QString text = node->text(0);
    // For a node "05 | name" the items of category "05" are selected.
    if (text == kAllCategories)
        m_dm.SelectActiveItems();
    else
        m_dm.SelectActiveItemsOfCategory(text.left(2));
    EditMenuID->clear();
    EditMenuName->clear();
}

// Acts only on a text of exactly two characters, taken as a category code. At any other length the
// grid keeps its items.
void TfrmOrderDish::EditMenuIDKeyUp(int)
{
    const QString text = EditMenuID->text();
    if (text.trimmed().isEmpty() || text.size() != 2)
        return;
    m_dm.SelectActiveItemsOfCategory(text);
    // The matches are collected before any is made current, so the walk through the tree is over
    // when selection handlers run. With several matches the last one stays current.
    QList<QTreeWidgetItem *> matching;
    for (QTreeWidgetItemIterator it(TreeViewMenuType); *it; ++it) {
        if ((*it)->text(0).startsWith(text))
            matching << *it;
    }
    for (QTreeWidgetItem *node : matching)
        TreeViewMenuType->setCurrentItem(node);
}

// Enter looks for the typed code among the items now in the dataset. A hit makes that record
// current, and EditCountKeyDown later adds it; LastSearchEdit brings the focus back here
// afterwards.
void TfrmOrderDish::EditMenuIDKeyDown(int key)
{
    if (!isEnter(key))
        return;
    db::Dataset &menu = m_dm.ADOQueryMenu;
    if (menu.isOpen() && menu.locate(QStringLiteral("菜品代码"), EditMenuID->text(), db::Dataset::CaseInsensitive)) {
        EditMenuName->setText(menu.asString(QStringLiteral("菜品名称")));
        LastSearchEdit = EditMenuID;
        FocusCountBox();
        return;
    }
    ui::messageBox(this, kCaptionKestrun, QStringLiteral("没有此【代码】的菜品。"), ui::Icon::Error);
    EditMenuID->clear();
    EditMenuID->setFocus();
    EditMenuID->selectAll();
}

// Selects again on each key, and Enter then takes the current record of that result as the chosen
// item.
void TfrmOrderDish::EditMenuNameKeyDown(int key)
{
    // Runs before the key reaches the box: the search uses the text typed so far.
    m_dm.SelectActiveItemsStartingWith(EditMenuName->text());
    LastSearchEdit = EditMenuName;
    if (!isEnter(key))
        return;
    if (m_dm.ADOQueryMenu.isEmpty())
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("无效的【菜品名称】或【拼音码】。请核对。"), ui::Icon::Error);
    ShowChosenItem();
    FocusCountBox();
}

// Fills both boxes from the current record or clears both, so they never show two different items.
// EditCountKeyDown accepts the count only when both are filled.
void TfrmOrderDish::ShowChosenItem()
{
    const db::Dataset &menu = m_dm.ADOQueryMenu;
    const bool chosen = menu.isOpen() && menu.recNo() >= 0;
    EditMenuName->setText(chosen ? menu.asString(QStringLiteral("菜品名称")) : QString());
    EditMenuID->setText(chosen ? menu.asString(QStringLiteral("菜品代码")) : QString());
}

void TfrmOrderDish::FocusCountBox()
{
    EditCount->setFocus();
    // With the old count selected, a typed number replaces it instead of being added to it.
    EditCount->selectAll();
}

void TfrmOrderDish::DBGridMenuClick()
{
    ShowChosenItem();
}

void TfrmOrderDish::DBGridMenuKeyPress()
{
    ShowChosenItem();
}

void TfrmOrderDish::DBGridMenuDblClick()
{
    // Goes through the button, so a double click does the same as the button and nothing while the
    // button is disabled.
    BtnAdd->click();
}

} // namespace tillora
