#pragma once
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace tillora {

class TDMod;

// Promotional text messages ("会员促销短信"): queues one message for the
// members of the ticked card classes through KR_MemberSMS, to be sent at once
// or at the picked date and time by the outside text-message platform; nothing
// is sent from here. The main window re-checks the operator's password before
// opening it. Database errors pass to the caller of the handler (the
// application's error box); the form stays open.
class TfrmMemSms : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 128;

    explicit TfrmMemSms(TDMod &dm, QWidget *owner = nullptr);

    QListWidget *RzCheckList1;   // card classes
    QPlainTextEdit *Memo1;       // message text
    QGroupBox *RzRadioGroup1;    // "短信类型"
    QRadioButton *RadioButtonNow, *RadioButtonTimed; // "即时短信", "定时短信"
    QDateEdit *RzDateTimePicker1;
    QTimeEdit *RzDateTimePicker2;
    QPushButton *RzButton1, *RzButton2; // "确认发送", "退出"

    // The chosen index of RzRadioGroup1: 0 immediate, 1 scheduled.
    int ItemIndex() const;

public slots:
    void RzButton1Click();
    void RzRadioGroup1Changing();
    void RzButton2Click();

private:
    void FormCreate();
    void Memo1Change(); // keeps the text within kMaxLength

    TDMod &m_dm;
};

} // namespace tillora
