#pragma once
#include "MemberCardActions.h"
#include "MemberCardRecords.h"
#include "db/Dataset.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tillora {

class DataGrid;
class TDMod;

// The member card window ("会员卡管理"): every card with its member, filtered
// by the class tree and the state boxes, searched by number (overriding the
// class and state filter) or by member attributes, with the buttons that
// freeze, report lost or cancel a card (or clear that state) after a question,
// and that lead to the card details, a new card, a recharge and reading a card.
// The details, the new card and the recharge are the actions given by the
// creator. Database errors pass to the caller of the handler (the
// application's error box); the window stays usable.
class TfrmMemCardMgr : public QDialog {
    Q_OBJECT
public:
    TfrmMemCardMgr(TDMod &dm, MemberCardActions actions, QWidget *owner = nullptr);
    ~TfrmMemCardMgr() override;

    // --- operations
    void LoadCardClassTree();
    void ShowPageCounts();
    // Recharges the card through the recharge action.
    void RechargeCard(const QString &cardNo);

    // --- window state
    int CurrentPage = 1;
    int PageCount = 0;
    int RecordCount = 0;
    const MemberCardFilter &Filter() const { return m_filter; }

    // --- controls
    QLabel *LabelTitle;
    QToolButton *BtnRefresh, *ToolBtn_OpenRoom, *ToolButton3, *BtnDJ, *BtnGS, *BtnZX, *ToolButton8, *ToolButton1,
        *ToolBtnInstantOrder, *ToolButton5;
    QCheckBox *CheckBox0, *CheckBox1, *CheckBox2, *CheckBox3;
    QTreeWidget *TreeViewCardType;
    QTreeWidgetItem *RootNode; // "全部卡类"
    QLineEdit *EditSearchByNo;
    db::Dataset dsMemCard;
    DataGrid *DBAdvStringGrid;
    QLabel *lblPageCount, *lblDisplayCount;
    // Class panel.
    QWidget *PanelCardTypeInfo;
    QLabel *LabelTypeDes, *Label44, *LabelParvalue;
    QCheckBox *CheckBox8;
    // Attribute search panel.
    QWidget *PanelSearch;
    QLineEdit *EditName, *EditSPoint, *EditEPoint, *EditSTotalMoney, *EditETotalMoney, *EditSSendDate,
        *EditESendDate, *EditSAuditDate, *EditEAuditDate, *EditBirthday;
    QComboBox *EditSex, *EditAuditName;
    QDateEdit *DateTimePicker1, *DateTimePicker2, *DateTimePicker3, *DateTimePicker5, *DateTimePicker6;
    QToolButton *BtnPrintBill, *SpeedButton1;

public slots:
    void BtnRefreshClick();
    void ToolBtn_OpenRoomClick();
    void DBAdvStringGridDblClick();
    void BtnDJClick(QToolButton *button);
    void ToolButton8Click();
    void ToolButton1Click();
    void ToolBtnInstantOrderClick();
    void ToolButton5Click();
    void CheckBox0Click();
    void TreeViewCardTypeChange();
    void TreeViewCardTypeClick();
    void EditSearchByNoChange();
    void DBAdvStringGridClick();
    void BtnPrintBillClick();
    void SpeedButton1Click();
    void DateTimePicker1CloseUp(QDateEdit *picker);

private:
    void FormCreate();
    QWidget *BuildToolBar();
    QWidget *BuildClassSide();
    QWidget *BuildSearchPanel();
    void BuildGrid();
    // The current row's 会员卡编号; empty without a row.
    QString CurrentCardNo() const;
    QString SelectedClassCode() const;
    // Reloads the list and puts the cursor back on the card when it is still listed.
    void ReloadAt(const QString &cardNo);
    MemberCardSearch SearchOfPanel() const;
    QList<QToolButton *> StateButtons() const;
    QLineEdit *EditOfPicker(QDateEdit *picker) const;

    TDMod &m_dm;
    MemberCardActions m_actions;
    MemberCardFilter m_filter;
};

} // namespace tillora
