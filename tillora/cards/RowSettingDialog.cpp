#include "RowSettingDialog.h"
#include "Captions.h"
#include "DataGrid.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"

namespace tillora {

RowSettingDialog::RowSettingDialog(db::Dataset &rows, QWidget *owner)
    : QDialog(owner)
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
    m_rows.edit();
    if (m_grid)
        m_grid->setEnabled(false);
}

void RowSettingDialog::EndEdit()
{
    if (m_grid)
        m_grid->setEnabled(true);
    ShowRow();
}

void RowSettingDialog::DeleteRow()
{
    if (Editing())
        m_rows.cancel();
    if (!m_rows.isEmpty()) {
        try {
            m_rows.remove();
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
        m_rows.cancel();
        return true;
    default: return false;
    }
}

void RowSettingDialog::done(int result)
{
    ui::runGuarded([&] {
        if (!FormCloseQuery())
            return;
        QDialog::done(result);
    });
}

} // namespace tillora
