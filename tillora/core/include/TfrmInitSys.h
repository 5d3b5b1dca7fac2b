#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tillora {

class TDMod;

// The opening initialisation "开业初始化": with the confirmation word typed,
// "确认" backs the database up into the backup folder and then deletes the
// business history and/or the member data, as ticked, in one transaction.
// A database error of the backup or the deletion escapes the click (the
// application's error box shows it); nothing is deleted without a backup.
class TfrmInitSys : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInitSys(TDMod &dm, QWidget *owner = nullptr);

    QCheckBox *RzCheckBox1; // business history
    QCheckBox *RzCheckBox2; // member data
    QLineEdit *RzEdit1;     // the confirmation word
    QLabel *RzLabel1;
    QPushButton *RzBitBtn1; // "确认"
    QPushButton *RzBitBtn2; // "取消"

public slots:
    void RzBitBtn1Click();

private:
    TDMod &m_dm;
};

} // namespace tillora
