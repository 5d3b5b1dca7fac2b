#pragma once
#include "db/Dataset.h"
#include <QDialog>
#include <functional>

namespace tillora {

class DataGrid;
class TDMod;

// Base of the setting windows that edit the rows of one data set through
// controls beside a grid: a change in a control puts the current row into
// editing (the grid is locked meanwhile), and closing the window with a row
// being edited or inserted asks "是否保存当前设置？" (yes/no/cancel): Yes
// saves and closes when the save succeeds, No cancels the edit and closes,
// Cancel stays. The row goes through the data module's row editing: a save
// over a row that another workstation changed or deleted meanwhile is refused
// with the box of the administration forms.
class RowSettingDialog : public QDialog {
    Q_OBJECT
public:
    void done(int result) override;

protected:
    RowSettingDialog(TDMod &dataModule, db::Dataset &rows, QWidget *owner);

    // The current row into the controls (also a row being inserted).
    virtual void ShowRow() = 0;
    // Writes the controls into the row and posts it; false: refused or failed, still editing.
    virtual bool SaveRow() = 0;
    // Posts the row with values (column -> value) as the data module's checked
    // save; shows why it did not (code: the new row's key, for its box). True when saved.
    bool PostRow(const QString &code, const std::function<QVariantMap()> &values);

    void SetGrid(DataGrid *grid);
    bool Editing() const;
    bool HasRow() const;  // a current row to show
    void BeginEdit();     // an operator's change in a control
    void EndEdit();       // after a post: the grid is free again
    // Cancels an edit and deletes the current row, if any; a database error shows the error box.
    void DeleteRow();
    bool FormCloseQuery();

    TDMod &m_dataModule;
    db::Dataset &m_rows;
    bool m_showing = false; // ShowRow is filling the controls

private:
    DataGrid *m_grid = nullptr;
};

} // namespace tillora
