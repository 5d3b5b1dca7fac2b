#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tillora {

class DataGrid;
class RowBinding;
class TDMod;

// The item form "商品设置": the categories on the left, the items of the
// current category (ADOQueryMenu, by item code) on the right. A new item's
// code is its category's code and the next 2-digit sequence (at most 99 a
// category); the name sets the pinyin initials, and while a new item is
// entered 单价1 is copied into 单价2 and 单价3. Prices must be numbers of at
// least 0. Saves are checked against the row as read (TDMod::SaveRow).
class TfrmMenuSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMenuSet(TDMod &dm, QWidget *parent = nullptr);

    DataGrid *DBAdvStringGrid1; // categories
    DataGrid *DBAdvStringGrid2; // items of the current category
    QLineEdit *DBEdit2;         // 菜品代码, read-only
    QLineEdit *DBEditMenuName;  // 菜品名称
    QLineEdit *DBEdit3;         // 拼音
    QComboBox *DBComboBox1;     // 单位
    QLineEdit *DBEdit1, *DBEdit7, *DBEdit8; // 单价1, 单价2, 单价3
    QLineEdit *DBEdit4;         // 会员单价
    QLineEdit *DBEdit5;         // 提成金额
    QLineEdit *DBEdit6;         // 成本
    QCheckBox *DBCheckBox4;     // 启用状态
    QCheckBox *DBCheckBox5;     // 启用允许赠送
    QCheckBox *DBCheckBox1;     // 启用允许打折
    QPushButton *BitBtn2, *BtnSave, *BitBtn4, *BitBtn1; // add, save, delete, close

    void BitBtn2Click(); // add
    bool BtnSaveClick(); // true when saved
    void BitBtn4Click(); // delete

    void done(int result) override; // the question over an edited row

private:
    void ShowRow();
    void RowEdited();
    void MenuNameChanged();
    void Price1Changed();
    void SetEditing(bool editing);

    TDMod &m_dm;
    RowBinding *m_binding;
};

} // namespace tillora
