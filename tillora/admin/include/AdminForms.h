#pragma once
#include "TDMod.h"
#include "ui/Dialogs.h"
#include <functional>
#include <optional>

class QWidget;

namespace tillora {

// What the administration forms share: the save of an edited row with its
// boxes, and the question before closing over an edited row.

// The box of a save that found the row changed by someone else.
inline const QString kRowChangedElsewhere =
    QStringLiteral("此记录已被其他操作员修改或删除，本次修改未保存。请取消修改后重新打开窗口再修改!!!");
// The box of a new row whose code another workstation took meanwhile.
inline const QString kCodeTaken = QStringLiteral("代码【%1】已被使用，本次添加未保存。请取消后重新添加!!!");

// Runs save and shows why it did not save: the two boxes above (caption
// "Kestrun科技", warning icon) or the error box with a database's or a
// value's error. True when saved.
bool RunRowSave(QWidget *form, const QString &code, const std::function<TDMod::RowSave()> &save);

// Closing over an edited row of ds asks "是否保存当前设置？" (caption
// "Kestrun科技", Yes, No and Cancel, question icon): Yes runs save, No drops
// the changes. True when the form may close: nothing was edited, No, or Yes
// and save() succeeded; false for Cancel or a failed save.
bool MayCloseOverRow(QWidget *form, TDMod &dm, db::Dataset &ds, const std::function<bool()> &save);

// The code a new row gets from rule(): none after showing the conversion
// error box (rule() threw) or limitBox (rule() gave none).
std::optional<QString> NextCode(QWidget *form, const std::function<std::optional<QString>()> &rule,
                                const ui::BoxRequest &limitBox);

// The data set's current row is being edited or inserted.
bool IsEditing(const db::Dataset &ds);

} // namespace tillora
