/*
 * Shared steps of the admin dialogs around the row being edited: saving it, asking before a dialog
 * closes over it, and finding the next free code. The helpers show their own boxes and hand back a
 * plain result, so a caller just stops on false or on an empty optional.
 */
#include "AdminForms.h"
#include "ui/GuardedHandler.h"
#include "Captions.h"
#include "ui/Application.h"

namespace tillora {

// Gives true for RowSave::Saved alone. Exceptions from save end here as an error box and false.
bool RunRowSave(QWidget *form, const QString &code, const std::function<TDMod::RowSave()> &save)
{
    try {
        switch (save()) {
        case TDMod::RowSave::Saved:
            return true;
        case TDMod::RowSave::ChangedElsewhere:
            ui::messageBox(form, kCaptionKestrun, kRowChangedElsewhere, ui::Icon::Warning);
            return false;
        case TDMod::RowSave::DuplicateKey:
            ui::messageBox(form, kCaptionKestrun, kCodeTaken.arg(code), ui::Icon::Warning);
            return false;
        }
    } catch (...) {
        ui::showError(form, ui::currentExceptionText());
    }
    return false;
}

// Yes lets the form close only if save succeeds; an answer other than Yes or No keeps it open with
// the edit untouched.
bool MayCloseOverRow(QWidget *form, TDMod &dm, db::Dataset &ds, const std::function<bool()> &save)
{
    if (!IsEditing(ds))
        return true;
    switch (ui::messageBox(form, kCaptionKestrun, QStringLiteral("是否保存当前设置？"), ui::Icon::Question,
                           ui::Buttons::YesNoCancel)) {
    case ui::Answer::Yes:
        return save();
    case ui::Answer::No:
        dm.CancelRow(ds);
        return true;
    default:
        return false;
    }
}

std::optional<QString> NextCode(QWidget *form, const std::function<std::optional<QString>()> &rule,
                                const ui::BoxRequest &limitBox)
{
    std::optional<QString> code;
    if (!ui::runGuarded([&] { code = rule(); }, form))
        return std::nullopt;
    // Reached only when rule ran through, so an empty code here means the numbers are used up.
    if (!code)
        ui::dialogs().messageBox(form, limitBox);
    return code;
}

bool IsEditing(const db::Dataset &ds)
{
    return ds.isOpen() && (ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert);
}

} // namespace tillora
