#pragma once
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tillora {

class RowBinding;
class TDMod;

// The business parameters form "经营参数": the one row of T_经营参数 through the
// data module's ADOTableSysPare. "确定" stores the row with the reader type
// (a table without a row gets one) and says that the parameters take effect
// after a restart; "取消" drops the changes. Whole-number boxes (the baud
// rate included) take whole numbers only and are never left blank. Saves are checked against the row as read (TDMod::SaveRow).
class TfrmSysParameter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSysParameter(TDMod &dm, QWidget *parent = nullptr);

    QLineEdit *DBEdit5, *DBEdit6, *DBEdit1;   // 单位名称, 地址, 电话
    QLineEdit *DBEdit10, *DBEdit11, *DBEdit12; // 主标题, 副标题, 脚注
    QCheckBox *DBCheckBox1;                   // 启用会员卡读写器
    QGroupBox *RadioGroupICDrv;               // 会员卡读写器类型, not data-bound
    QRadioButton *RadioProximity, *RadioSwipe;
    QLineEdit *DBEdit3, *DBEdit4;             // 端口号, 波特率
    QCheckBox *DBCheckBox2;                   // 启用应收与实收差额限制
    QLineEdit *DBEdit7;                       // 实收与应收差额限制金额
    QCheckBox *DBCheckBox3, *DBCheckBox4, *DBCheckBox6, *DBCheckBox7; // receipt switches
    QComboBox *DBComboBox1;                   // 商品执行单价
    QCheckBox *DBCheckBox5, *DBCheckBox8;     // 启用仓库, 启用短信平台
    QLineEdit *DBEdit2, *DBEdit13, *DBEdit8;  // 充值/消费多少取得一积分, 本单位最低折扣率
    QPushButton *BtnOK, *BitBtn2;

    void BtnOKClick();
    void BitBtn2Click();
    int ReaderTypeIndex() const; // the radio group's index, -1 when none is chosen

protected:
    void closeEvent(QCloseEvent *event) override; // the question over an edited row
    void reject() override;                       // "取消" and the cancel key

private:
    bool Save(bool withReaderType);

    TDMod &m_dm;
    RowBinding *m_binding;
    QButtonGroup *m_readerTypes;
};

} // namespace tillora
