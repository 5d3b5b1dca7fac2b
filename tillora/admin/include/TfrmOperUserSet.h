#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tillora {

class DataGrid;
class RowBinding;
class TDMod;

// The operators form "收银员管理": every operator of T_收银员 (through the data
// module's ADOTableOperUserSet) by code, with name, password, avatar, 启用状态
// and the 15 rights. New operators get the next 6-digit code, the empty
// password and no rights. The password box never shows the stored value; a
// text typed into it is stored as its hash when the row is saved. "000000"
// is never deleted. Saves are checked against the row as read (TDMod::SaveRow).
class TfrmOperUserSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOperUserSet(TDMod &dm, QWidget *parent = nullptr);

    static constexpr int kAvatarCount = 22;

    DataGrid *DBAdvStringGrid1;
    QLineEdit *DBEdit1; // 员工代码, read-only
    QLineEdit *DBEdit2; // 员工姓名
    QLineEdit *DBEdit3; // password, masked
    QCheckBox *DBCheckBox2; // 启用状态
    QComboBox *ImagePicker; // 头像代码: pictures 0 to 21
    QGroupBox *PanelSY;     // "操作权限定义："
    // The rights boxes in the order of patronvault::operatorRightsColumns().
    QList<QCheckBox *> RightsBoxes;
    QPushButton *BitBtn1, *BtnSave, *BitBtn2, *BitBtn3; // add, save, delete, OK

    void BitBtn1Click();
    bool BtnSaveClick(); // true when saved
    void BitBtn2Click();
    void BitBtn3Click();

    void done(int result) override; // the question over an edited row

private:
    void ShowRow();
    void RowEdited();

    TDMod &m_dm;
    RowBinding *m_binding;
    bool m_passwordTyped = false;
};

} // namespace tillora
