// The data module's catalogue operations: the category and item data sets of the catalogue forms.
#include "TDMod.h"

namespace tillora {

// Both data sets are closed before they are opened, so a repeated call reads the tables afresh
// instead of keeping the earlier rows.
void TDMod::OpenMenuTypes()
{
    ADOQueryMenuType.close();
    ADOQueryMenuType.setUpdateTable(QStringLiteral("T_菜类库"));
    ADOQueryMenuType.open();
    ADOQueryMenuType.first();
    ADOTableMenuTypeTotalClass.close();
    ADOTableMenuTypeTotalClass.open();
}

// Items are opened before the categories on purpose: in the reverse order, the full reopening here
// would come after the category's item selection.
void TDMod::OpenMenus()
{
    ADOQueryMenu.close();
    ADOQueryMenu.setUpdateTable(QStringLiteral("T_菜品库"));
    ADOQueryMenu.open();
    OpenMenuTypes(); // its scroll re-selects the items of the first category
}

void TDMod::AppendMenuType(const QString &code)
{
    ADOQueryMenuType.append();
    // The new row was never read from the table, so the copy remembered for this data set must not
    // be held against it.
    m_rowsAsRead.remove(&ADOQueryMenuType);
    ADOQueryMenuType.setFieldValue(QStringLiteral("菜类统计代码"), QStringLiteral("01"));
    ADOQueryMenuType.setFieldValue(QStringLiteral("菜类代码"), code);
    ADOQueryMenuType.setFieldValue(QStringLiteral("菜类名称"), QString());
    ADOQueryMenuType.setFieldValue(QStringLiteral("启用允许打折"), 0);
    ADOQueryMenuType.setFieldValue(QStringLiteral("菜类描述"), QString());
}

// Fills in the new item's row but does not post it; saving is a separate step.
void TDMod::AppendMenu(const QString &categoryCode, const QString &code, bool discount, bool free)
{
    ADOQueryMenu.append();
    m_rowsAsRead.remove(&ADOQueryMenu);
    ADOQueryMenu.setFieldValue(QStringLiteral("菜类代码"), categoryCode);
    ADOQueryMenu.setFieldValue(QStringLiteral("菜品代码"), code);
    ADOQueryMenu.setFieldValue(QStringLiteral("启用允许打折"), discount ? 1 : 0);
    ADOQueryMenu.setFieldValue(QStringLiteral("启用允许赠送"), free ? 1 : 0);
    ADOQueryMenu.setFieldValue(QStringLiteral("启用状态"), 1);
}

} // namespace tillora
