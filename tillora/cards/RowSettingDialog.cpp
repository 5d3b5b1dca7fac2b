/*
 * Lets a modal dialog edit one row of a dataset shown in a grid. A change of the current row calls
 * ShowRow; BeginEdit puts the row into edit and locks the grid, and EndEdit, reached after a save
 * or a delete, unlocks it and shows the row again. Closing goes through done, which first asks
 * about a pending edit.
 */
#include "RowSettingDialog.h"
#include "AdminForms.h"
#include "Captions.h"
#include "DataGrid.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"

namespace tillora {

RowSettingDialog::RowSettingDialog(TDMod &dataModule, db::Dataset &rows, QWidget *owner)
    : QDialog(owner)
    , m_dataModule(dataModule)
    , m_rows(rows)
{
    setModal(true);
    connect(&rows, &db::Dataset::currentChanged, this, [this] { ShowRow(); });
}

void RowSettingDialog::SetGrid(DataGrid *grid)
{
    m_grid = grid;
}

bool RowSettingDialog::Editing() const
{
    return m_rows.state() == db::Dataset::State::Edit || m_rows.state() == db::Dataset::State::Insert;
}

bool RowSettingDialog::HasRow() const
{
    return Editing() || (m_rows.isOpen() && !m_rows.isEmpty() && !m_rows.eof());
}

void RowSettingDialog::BeginEdit()
{
    if (m_showing || Editing() || m_rows.isEmpty())
        return;
    m_dataModule.EditRow(m_rows);
    if (m_grid)
        m_grid->setEnabled(false);
}

void RowSettingDialog::EndEdit()
{
    if (m_grid)
        m_grid->setEnabled(true);
    ShowRow();
}

bool RowSettingDialog::PostRow(const QString &code, const std::function<QVariantMap()> &values)
{
    if (!RunRowSave(this, code, [&] { return m_dataModule.SaveRow(m_rows, values()); }))
        return false;
    // Reached only after a successful save, so a refused one leaves the grid locked.
    EndEdit();
    return true;
}

void RowSettingDialog::DeleteRow()
{
    // A pending edit or insert is dropped first. Cancelling an insert may leave the dataset empty,
    // so the emptiness test has to come afterwards.
    if (Editing())
        m_dataModule.CancelRow(m_rows);
    if (!m_rows.isEmpty()) {
        try {
            m_dataModule.DeleteRow(m_rows);
        } catch (const std::exception &) {
            ui::showError(this, ui::currentExceptionText());
        }
    }
    EndEdit();
}

bool RowSettingDialog::FormCloseQuery()
{
    if (!Editing())
        return true;
    switch (ui::messageBox(this, kCaptionKestrun, QStringLiteral("是否保存当前设置？"), ui::Icon::Question,
                           ui::Buttons::YesNoCancel)) {
    case ui::Answer::Yes: return SaveRow();
    case ui::Answer::No:
        m_dataModule.CancelRow(m_rows);
        return true;
    default: return false;
    }
}

void RowSettingDialog::done(int result)
{
    // QDialog's accept and reject both end here, so returning before QDialog::done keeps the
    // dialog open.
    ui::runGuarded([&] {
        if (!FormCloseQuery())
            return;
        QDialog::done(result);
    });
}

} // namespace tillora
