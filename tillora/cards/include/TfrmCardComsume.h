#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tillora {

class CardReaderPoll;
class NumericEdit;
class TDMod;

// Quick card deduction ("会员卡快捷扣款"): charges an amount (a count or time
// card: one use) to a member card without a sales bill opened by hand, through
// usp_Tillora_Comsume, and prints the sales receipt of the bill the database
// booked. The card number is typed or, with the reader switch on, read from
// the card every 500 ms; a read runs away from the window thread and a failed
// one is ignored. Database and printing errors pass to the caller of the
// handler (the application's error box); the window stays open.
class TfrmCardComsume : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCardComsume(TDMod &dm, QWidget *owner = nullptr);
    ~TfrmCardComsume() override;

    QLineEdit *Edit3;           // card number
    NumericEdit *RzNumericEdit1; // amount
    QLineEdit *RzEdit2, *RzEdit3, *RzEdit4, *RzEdit5, *RzEdit6, *RzEdit7; // name, balance, expiry, discount, points, kind
    QLabel *Label14;            // status text
    QPushButton *RzButton1, *RzButton3, *RzButton2; // "扣款", "清除", "退出"
    QTimer *Timer1;             // reader poll
    CardReaderPoll *ReaderPoll;

public slots:
    void Timer1Timer();
    void Edit3Change();
    void RzButton1Click();
    void RzButton3Click();
    void RzButton2Click();

private:
    void FormCreate();
    void ClearCard(); // amount, info boxes and status emptied, "扣款" disabled

    TDMod &m_dm;
};

} // namespace tillora
