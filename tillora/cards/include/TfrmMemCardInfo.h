#pragma once
#include "CardAccountRecords.h"
#include "db/Dataset.h"
#include "money/Money.h"
#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

namespace tillora {

class DataGrid;
class TDMod;

// "会员/卡详细资料": one member card and its member on five pages, in one of
// three modes: new card (issues the card and its member through
// usp_MC_NewCard), edit (saves the operator's changes) and read-only. From it
// the operator writes the number onto the card through the reader ("制卡"),
// recharges the card (RechargeCard) and exchanges points ("兑分").
// Modal; OK closes it with Accepted once the card is saved. Database errors
// show the error box and leave the form open.
class TfrmMemCardInfo : public QDialog {
    Q_OBJECT
public:
    // New card.
    TfrmMemCardInfo(TDMod &dm, QWidget *owner);
    // The card cardNo, editable (right CanEditMemberInfo) or read-only.
    TfrmMemCardInfo(TDMod &dm, QWidget *owner, const QString &cardNo, bool editable);

    QLabel *LabelCaption;
    QFrame *Shape5; // title bar: drags the window
    QFrame *Shape99; // the number box's frame: a click on it focuses the box
    QLineEdit *DBEditCardNo;
    QFrame *PanelHint;
    QTimer *Timer;
    QLabel *LabelA, *LabelB, *LabelE, *LabelF; // page tabs 0, 1, 3, 4
    QStackedWidget *Notebook;

    // Member page: one control per column of T_会员档案 (MemberDetails::columns()).
    QMap<QString, QWidget *> MemberControls;

    // Card page.
    QComboBox *DBCBoxMemCardType;
    QDateEdit *DBDateIssue; // 发卡日期
    QDateEdit *DBDateEnd;   // 截止日期
    QCheckBox *DBCheckBoxDiscount;
    QLineEdit *DBEditRate, *DBEditFace, *DBEditDayLimit;
    QLabel *Label37; // kind
    QLabel *Label38, *Label39; // "服务名称：" and the service item
    QLineEdit *DBEditMadeCount, *DBEditConsumed, *DBEditBalance, *DBEditPoints;
    QLabel *LabelConsumed, *LabelBalance;
    QPushButton *SpeedButton1; // "兑分"
    QLineEdit *DBEditChecker, *DBEditPaid;
    QDateEdit *DBDateCheck;
    QPlainTextEdit *DBMemoState;

    // Record pages.
    DataGrid *DBAdvGridAccountHis;
    QRadioButton *RadioButton4, *RadioButton5;
    DataGrid *DBAdvGridPushMoneyHis;

    QPushButton *BtnOK;         // "确定"
    QPushButton *BtnCancel;     // "取消"
    QPushButton *BtnMarkICCard; // "制卡"
    QPushButton *BtnMCPlusMoney; // " 充值"

    void ShowPage(int page); // LabelEClick for the tab of that page

private:
    TfrmMemCardInfo(TDMod &dm, QWidget *owner, const QString &cardNo, bool editable, bool newCard);
    void BuildLayout();
    QWidget *BuildMemberPage();
    QWidget *BuildCardPage();
    QWidget *BuildConsumePage();
    QWidget *BuildRechargePage();
    void FormCreate();
    // Balance, points and consumption as stored now, and the record page on show
    // read again: after a recharge or a points exchange from this form.
    void ShowStoredAccount();
    void ShowClass(const QString &kind, const QString &serviceName);
    void SetReadOnly();
    // 余额 and 累计消费金额 as the kind shown counts them: uses in whole numbers, money to the cent.
    void ShowCounters(money::Money balance, money::Money consumed);

    void BtnOKClick();
    void BtnCancelClick();
    void DBCBoxMemCardTypeChange();
    void TimerTimer();
    void BtnMarkICCardClick();
    void BtnMCPlusMoneyClick();
    void SpeedButton1Click();
    void RadioButton4Click();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString MemberValue(const QString &column) const;
    void SetMemberValue(const QString &column, const QString &text);
    void SetBoxColour(int bgr);

    TDMod &m_dm;
    QString m_cardNo;    // the number the form was opened with; empty for a new card
    QString m_classCode; // chosen in new-card mode
    CardDetailsEdit m_asRead; // an existing card and its member as the form read them
    bool m_editable = false;
    bool m_newCard = false;
    bool m_red = false;
    db::Dataset dsConsumeRecord;
    db::Dataset dsPluRecord;
};

} // namespace tillora
