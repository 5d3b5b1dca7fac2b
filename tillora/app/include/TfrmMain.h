#pragma once
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace tillora {

class TDMod;
struct MemberCardActions;

// The front desk's main window: menus and tool buttons enabled by the
// operator's rights and the business options, the operator and log-on time,
// the business's name, a clock and the optional picture etc/picture.jpg
// (relative to the working directory). Created after log-on; closing it ends
// the program.
//
// Every menu entry and tool button calls the public slot named after it
// (N13 -> N13Click(), ToolButton10 -> ToolButton10Click(), ...). Entries whose
// windows are not part of the program yet have no slot and stay disabled (the
// menu table in TfrmMain.cpp says which); ToolButton5 and ToolButton1 do what
// N3 and N12 do and follow them.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(TDMod &dm, QWidget *parent = nullptr);

    // The password re-check of the logged-on operator: masked input dialog,
    // the typed text trimmed and checked against the operator's password.
    // Cancel: false without a message; a wrong password: its box and false.
    bool CheckOperatorPassword();

    // Menus and their entries, in menu order.
    QMenu *MenuMemberCard; // "会员卡管理"
    QAction *N3, *N33, *N35, *N9, *N30;
    QMenu *MenuSales; // "销售管理"
    QAction *N13, *N28, *N12, *N29, *N11;
    QMenu *MenuStock; // "库存管理"
    QAction *N17, *N18, *N19, *N21, *N4, *N34, *N23, *N36, *N24;
    QMenu *MenuSystem; // "系统管理"
    QAction *N10, *N14, *N26, *N27, *N25, *N31, *N32, *N37, *N15;

    // Top bar.
    QLabel *Banner;
    QToolButton *ToolButton5, *ToolButton10, *ToolButton1, *ToolButton8;
    QWidget *PanelClock;
    QLabel *LabelClock, *LabelDate;
    // Bottom bar: operator, log-on time, business name, address and telephone.
    QLabel *Label2, *Label4, *Label5;
    // Middle.
    QWidget *PanelMiddle;
    QLabel *Image2;
    QPushButton *FocusButton;

    QTimer *Timer1;

public slots:
    // "会员卡管理"
    void N3Click();  // card list, as ToolButton5
    void N33Click(); // quick card deduction
    void N35Click(); // password re-check, then promotional messages
    // "销售管理"
    void N13Click(); // sale start, as ToolButton10
    void N11Click(); // daily closing
    // Reports (ToolButton1 runs N12).
    void N28Click(); // bill query
    void N12Click(); // daily business report
    void N29Click(); // history summary
    void N9Click();  // card recharge and consumption report
    void N30Click(); // member consumption query
    // "库存管理": start the stock programs.
    void N17Click();
    void N18Click();
    void N19Click();
    void N21Click();
    void N4Click();
    void N34Click();
    void N23Click();
    void N36Click();
    void N24Click();
    // "系统管理"
    void N10Click(); // operators
    void N14Click(); // business parameters
    void N26Click(); // categories
    void N27Click(); // items
    void N25Click(); // card classes
    void N31Click(); // backup into dbbackup/
    void N32Click(); // restore from a chosen backup, then the program ends
    void N37Click(); // password re-check, then the opening initialisation
    void N15Click(); // own password change
    // Tool buttons.
    void ToolButton10Click(); // sale start: a new bill through usp_CreateAccount
    void ToolButton8Click();  // closes the window (ends the program)

    void Timer1Timer(); // clock

private:
    void BuildMenus();
    QWidget *BuildTopBar();
    QWidget *BuildMiddle();
    QWidget *BuildBottomBar();
    void FormCreate();
    void StartStockProgram(const QString &program, const QString &arguments);
    // The card windows the card list opens: details, new card, recharge.
    MemberCardActions CardListActions();

    TDMod &m_dm;
};

} // namespace tillora
