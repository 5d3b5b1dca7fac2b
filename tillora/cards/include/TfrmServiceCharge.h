#pragma once
#include "RowSettingDialog.h"

class QLineEdit;
class QPushButton;

namespace tillora {

class TDMod;

// "会员卡计次充值设置": edits the count-card packages (T_服务计次充值库) of
// one card class through the data module's package query, which it opens for
// that class and closes when it closes. Modal. Database errors and counts or
// amounts that are no numbers show the error box; the package stays in editing.
class TfrmServiceCharge : public RowSettingDialog {
    Q_OBJECT
public:
    TfrmServiceCharge(TDMod &dm, QWidget *owner, const QString &className, const QString &classCode);
    ~TfrmServiceCharge() override;

    DataGrid *Grid;        // ID, 卡类别代码, 充值次数, 充值金额
    QLineEdit *Edit1;      // class name, read-only
    QLineEdit *DBEdit1;    // 服务代码 (the class code), read-only
    QLineEdit *DBEdit2;    // 次数
    QLineEdit *DBEdit3;    // 金额
    QPushButton *BitBtn1;  // "添加(&A)"
    QPushButton *BtnSave;  // "保存(&S)"
    QPushButton *BitBtn2;  // "删除(&D)"
    QPushButton *BitBtn3;  // "确定"

private:
    void FormCreate();
    void BitBtn1Click();
    bool SaveRow() override; // BtnSaveClick
    void ShowRow() override;

    TDMod &m_dm;
    QString m_classCode;
};

} // namespace tillora
