#pragma once
#include "money/Money.h"
#include <QDialog>
#include <QString>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace db { class DatasetModel; }
namespace ui { class UpDown; }

namespace tillora {

class DataGrid;
struct SettlementTenders;
class TDMod;
class NumericEdit;

// The sales screen ("商品销售"): builds one open bill. The main window opens a
// bill (usp_CreateAccount), constructs the screen with its number and runs it
// modally. exec() gives QDialog::Accepted after a settled bill; any other way
// out gives QDialog::Rejected, and the bill with its lines has been deleted.
//
// Items are found through the category tree, the code box, the name/pinyin
// box and the item grid, and added as lines through usp_OrderDish (at most
// 12). RecalcBill keeps the totals, the amount due after the card discount
// and the tender boxes up to date. The member card box, the tender handlers
// and the settlement button's handler belong to the settlement side of the
// screen; they work on the public controls and fields below.
class TfrmOrderDish : public QDialog {
    Q_OBJECT
public:
    TfrmOrderDish(TDMod &dm, const QString &billNo, QWidget *owner = nullptr);
    ~TfrmOrderDish() override;

    // --- window state
    QString AccountNo;          // number of the open bill
    int DiscountRate = 100;     // card discount in percent; 100: none
    bool CardValid = false;     // the card number box passed the card lookup
    money::Money CardBalance;   // 余额 of the card in use
    QString CardKind;           // 会员卡类型 of the card's class
    QString ServiceCode;        // 服务代码 of the card's class (count and time cards)
    bool TreeClicked = false;   // the category tree was clicked since the window opened
    QLineEdit *LastSearchEdit = nullptr; // code or name box that last picked an item

    // --- operations
    void LoadCategoryTree();
    void SetPriceColumn();
    // Adds one line through usp_OrderDish; false (with the limit message) when
    // the bill already has 12 lines.
    bool AddBillLine(const QString &menuId, int count);
    void RecalcBill();

    // Sum of 金额 over the bill's lines (not cancelled) whose item allows the
    // card discount.
    money::Money DiscountableMoney();
    // The total (edShouldMoney) and the amount due (edFactMoney) as shown.
    money::Money BillTotal() const;
    money::Money AmountDue() const;
    // What the other tender amount boxes leave of the amount due; 0 when they
    // cover it or more (a tender is never filled with a negative amount).
    money::Money RestOfDue(const NumericEdit *box) const;
    // total − discountable × (100 − rate) ÷ 100, rounded once to cents
    static money::Money DiscountedAmount(money::Money total, money::Money discountable, int rate);
    // Writes an amount into edShouldMoney, edFactMoney or EditSumMoney.
    static void SetMoneyBox(QLineEdit *box, money::Money value);

    // --- event handlers
    void FormCreate();
    void FormClose();
    void TreeViewMenuTypeClick();
    void TreeViewMenuTypeChange(QTreeWidgetItem *node);
    void EditMenuIDKeyDown(int key);
    void EditMenuIDKeyUp(int key);
    void EditMenuNameKeyDown(int key);
    void EditCountKeyDown(int key);
    void DBGridMenuClick();
    void DBGridMenuKeyPress();
    void DBGridMenuDblClick();
    void BtnAddClick();
    void ToolBtnModifClick();
    void DBAdvStringGridDblClickCell(int row);
    void ToolButton5Click();
    void ToolBtnCancelClick();
    void TimerTimer();
    // Member card, tenders and settlement. SetTicked ticks or unticks a tender
    // box as the program does, running the box's handler when its state changes.
    void SetTicked(QCheckBox *box, bool ticked);
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void Edit3Change();
    void Edit3Exit();
    void ToolButton1Click();

    // --- controls
    QLabel *LabelRoomName1;
    QLabel *LabelUser;
    QTreeWidget *TreeViewMenuType;
    DataGrid *DBGridMenu;
    db::DatasetModel *DataSourceMenu;
    QLineEdit *EditMenuID;
    QLineEdit *EditMenuName;
    QLineEdit *EditCount;
    ui::UpDown *UpDown;
    QToolButton *BtnAdd;        // "点单"
    QToolButton *ToolButton5;   // "删除"
    QToolButton *ToolBtnModif;  // "修改"
    QToolButton *ToolButton1;   // " 落单 " (settlement)
    QToolButton *ToolBtnCancel; // " 取消 "
    DataGrid *DBAdvStringGrid;
    db::DatasetModel *DataSourceConsume;
    QLineEdit *edShouldMoney;   // total before any discount
    QLineEdit *edFactMoney;     // amount due after the card discount (read-only: the screen works it out)

    // Tender group "付款方式".
    QCheckBox *CheckBox1;       // "现金："
    NumericEdit *Edit1;         // cash amount
    QCheckBox *CheckBox2;       // "会员卡："
    NumericEdit *Edit2;         // card amount
    QLineEdit *Edit3;           // card number
    QLabel *Label14;            // card status line
    QLabel *Label10;            // member's name
    QLabel *Label15;            // balance
    QLabel *LabelBalanceUnit;   // "元", or "次" for a count card's uses
    QLabel *Label19;            // discount rate with "%"
    QLabel *Label20;            // card kind
    QCheckBox *CheckBox3;       // "免   单"
    QCheckBox *CheckBox4;       // "抵扣券："
    NumericEdit *Edit4;         // voucher amount
    QCheckBox *CheckBox5;       // "信用卡："
    NumericEdit *Edit5;         // credit card amount

    // Status bar.
    QLabel *LabelOrderedCount;
    QLineEdit *EditSumMoney;
    QTimer *Timer;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    QWidget *CreateTenderGroup();
    void CenterOnScreen();
    void ShowChosenItem();
    void FocusCountBox();
    bool StockAllows(const QString &menuId, int count);
    bool AskQuantity(int &count);
    // Settlement side.
    void ConnectSettlement();
    void ForgetCard(); // no card in use; the status line keeps its text
    void ReadCardIntoBox();
    void CommitSettlement(const SettlementTenders &tenders);

    TDMod &m_dm;
    bool m_closing = false;
};

} // namespace tillora
