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

namespace {

const QString kAllCategories = QStringLiteral("所有菜类");
const QString kActiveItems = QStringLiteral("Select * from T_菜品库 WHERE 启用状态=1 order by 菜品代码");
const QString kActiveItemsOfCategory =
    QStringLiteral("Select * from T_菜品库 WHERE 启用状态=1 and 菜类代码 = ? order by 菜品代码");
const int kImageRole = Qt::UserRole;

// A LIKE pattern that matches what begins with text; '%', '_' and '\' typed
// by the cashier are matched as themselves.
QString startsWithPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return escaped + QLatin1Char('%');
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void TfrmOrderDish::LoadCategoryTree()
{
    TreeViewMenuType->clear();
    const QIcon classIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon categoryIcon = style()->standardIcon(QStyle::SP_FileIcon);
    db::Dataset &classes = DMod->ADOQuery;
    db::Dataset &categories = DMod->ADOQueryTemp;
    DMod->RunSQL(classes, QStringLiteral("select * from T_菜类统计分类 order by 统计代码"), {}, true);
    for (classes.first(); !classes.eof(); classes.next()) {
        auto *node = new QTreeWidgetItem(TreeViewMenuType, {classes.asString(QStringLiteral("统计名称"))});
        node->setIcon(0, classIcon);
        node->setData(0, kImageRole, 0);
        DMod->RunSQL(categories, QStringLiteral("select * from T_菜类库 where 菜类统计代码 = ? order by 菜类代码"),
                     {classes.fieldByName(QStringLiteral("统计代码"))}, true);
        for (categories.first(); !categories.eof(); categories.next()) {
            auto *child = new QTreeWidgetItem(node, {categories.asString(QStringLiteral("菜类代码")) + QStringLiteral(" | ")
                                                     + categories.asString(QStringLiteral("菜类名称"))});
            child->setIcon(0, categoryIcon);
            child->setData(0, kImageRole, 1);
        }
    }
}

void TfrmOrderDish::SetPriceColumn()
{
    static const QStringList prices = {QStringLiteral("单价1"), QStringLiteral("单价2"), QStringLiteral("单价3")};
    const QString mode = DMod->SysOptions.SysOpt_PriceMode;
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
    const int widths[] = {60, 180, 60, 80, 80, 60, 60};
    for (int i = 0; i < 7; ++i)
        DBGridMenu->setColumnWidth(i, widths[i]);
}

void TfrmOrderDish::SelectMenu(const QString &sql, const QVariantList &params)
{
    DMod->RunSQL(DMod->ADOQueryMenu, sql, params, true);
}

void TfrmOrderDish::TreeViewMenuTypeClick()
{
    TreeClicked = true;
}

void TfrmOrderDish::TreeViewMenuTypeChange(QTreeWidgetItem *node)
{
    if (!TreeClicked || !node)
        return;
    const QString text = node->text(0);
    if (text == kAllCategories)
        SelectMenu(kActiveItems, {});
    else
        SelectMenu(kActiveItemsOfCategory, {text.left(2)});
    EditMenuID->clear();
    EditMenuName->clear();
}

void TfrmOrderDish::EditMenuIDKeyUp(int)
{
    const QString text = EditMenuID->text();
    if (text.trimmed().isEmpty() || text.size() != 2)
        return;
    SelectMenu(kActiveItemsOfCategory, {text});
    QList<QTreeWidgetItem *> matching;
    for (QTreeWidgetItemIterator it(TreeViewMenuType); *it; ++it) {
        if ((*it)->text(0).startsWith(text))
            matching << *it;
    }
    for (QTreeWidgetItem *node : matching)
        TreeViewMenuType->setCurrentItem(node);
}

void TfrmOrderDish::EditMenuIDKeyDown(int key)
{
    if (!isEnter(key))
        return;
    db::Dataset &menu = DMod->ADOQueryMenu;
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

void TfrmOrderDish::EditMenuNameKeyDown(int key)
{
    // Runs before the key reaches the box: the search uses the text typed so far.
    const QString pattern = startsWithPattern(EditMenuName->text());
    SelectMenu(QStringLiteral("Select * from T_菜品库 WHERE 启用状态=1 and "
                              "(拼音 like ? escape '\\' or 菜品名称 like ? escape '\\') order by 菜品代码"),
               {pattern, pattern});
    LastSearchEdit = EditMenuName;
    if (!isEnter(key))
        return;
    if (DMod->ADOQueryMenu.isEmpty())
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("无效的【菜品名称】或【拼音码】。请核对。"), ui::Icon::Error);
    ShowChosenItem();
    FocusCountBox();
}

void TfrmOrderDish::ShowChosenItem()
{
    const db::Dataset &menu = DMod->ADOQueryMenu;
    const bool chosen = menu.isOpen() && menu.recNo() >= 0;
    EditMenuName->setText(chosen ? menu.asString(QStringLiteral("菜品名称")) : QString());
    EditMenuID->setText(chosen ? menu.asString(QStringLiteral("菜品代码")) : QString());
}

void TfrmOrderDish::FocusCountBox()
{
    EditCount->setFocus();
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
    BtnAdd->click();
}
