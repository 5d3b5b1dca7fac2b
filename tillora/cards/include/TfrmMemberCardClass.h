#pragma once
#include "RowSettingDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tillora {

class TDMod;

// "会员卡类别设置": edits the card classes (T_会员卡分类) through the data
// module's class table, one row at a time, and opens the count-card packages
// of a count card class. Modal; for the system operator. Database errors of
// a save or delete show the error box and leave the row as it was.
class TfrmMemberCardClass : public RowSettingDialog {
    Q_OBJECT
public:
    TfrmMemberCardClass(TDMod &dm, QWidget *owner = nullptr);

    DataGrid *DBAdvStringGrid1;
    QLineEdit *DBEdit1;       // 类别代码, read-only
    QLineEdit *DBEdit2;       // 类别名称
    QComboBox *DBComboBox1;   // 会员卡类型
    QLineEdit *DBEdit4;       // 有效天数
    QCheckBox *DBCheckBox5;   // 启用允许打折
    QLineEdit *DBEdit17;      // 折扣率
    QLabel *LabelService;     // "服务名称："
    QComboBox *DBLookupComboBox4; // 服务代码 (shows 菜品名称)
    QLineEdit *DBEdit3;       // 面值金额, hidden
    QPushButton *BitBtn1;     // "添加(&A)"
    QPushButton *BtnSave;     // "保存(&S)"
    QPushButton *BitBtn2;     // "删除(&D)"
    QPushButton *BitBtn4;     // "会员卡计次充值设置"
    QPushButton *BitBtn3;     // "确定"

private:
    void FormCreate();
    void BitBtn1Click();
    bool SaveRow() override; // BtnSaveClick
    void DBComboBox1Change();
    void BitBtn4Click();
    bool eventFilter(QObject *watched, QEvent *event) override; // DBEdit2Exit
    void ShowRow() override;

    TDMod &m_dm;
};

} // namespace tillora
