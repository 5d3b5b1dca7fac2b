#pragma once
#include "db/Dataset.h"
#include <QDialog>

namespace tillora {

class DataGrid;

// Base of the setting windows that edit the rows of one data set through
// controls beside a grid: a change in a control puts the current row into
// editing (the grid is locked meanwhile), and closing the window with a row
// being edited or inserted asks "是否保存当前设置？" (yes/no/cancel): Yes
// saves and closes when the save succeeds, No cancels the edit and closes,
// Cancel stays.
class RowSettingDialog : public QDialog {
    Q_OBJECT
public:
    void done(int result) override;

protected:
    RowSettingDialog(db::Dataset &rows, QWidget *owner);

    // The current row into the controls (also a row being inserted).
    virtual void ShowRow() = 0;
    // Writes the controls into the row and posts it; false: refused or failed, still editing.
    virtual bool SaveRow() = 0;

    void SetGrid(DataGrid *grid);
    bool Editing() const;
    bool HasRow() const;  // a current row to show
    void BeginEdit();     // an operator's change in a control
    void EndEdit();       // after a post: the grid is free again
    // Cancels an edit and deletes the current row, if any; a database error shows the error box.
    void DeleteRow();
    bool FormCloseQuery();

    db::Dataset &m_rows;
    bool m_showing = false; // ShowRow is filling the controls

private:
    DataGrid *m_grid = nullptr;
};

} // namespace tillora
