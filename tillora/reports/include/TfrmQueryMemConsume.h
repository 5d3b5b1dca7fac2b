#pragma once
#include "FrontDeskRecords.h"
#include "db/Dataset.h"
#include <QDialog>
#include <QDateTime>

class QDateEdit;
class QLabel;
class QRadioButton;
class QToolButton;

namespace tillora {

class DataGrid;
class TDMod;

// The member consumption query: the cards that paid bills of the open day
// or of a range of closed days, and the chosen card's bills of that period.
// Reads only; a backwards range is refused with a box. "打印" prints both
// lists as they are shown.
class TfrmQueryMemConsume : public QDialog {
    Q_OBJECT
public:
    // now: the moment whose business date the window starts with.
    explicit TfrmQueryMemConsume(TDMod &dm, QWidget *owner = nullptr,
                                 const QDateTime &now = QDateTime::currentDateTime());
    ~TfrmQueryMemConsume() override;

    // The business date of a moment: its own date after 12:00:00, else the day before.
    static QDate CurrentBusinessDate(const QDateTime &now);

    QRadioButton *RadioGroup1Today;   // item 0 "查看今日营业数据"
    QRadioButton *RadioGroup1History; // item 1 "查看历史营业数据"
    QLabel *LabelFrom;
    QDateEdit *DatePick1;
    QLabel *LabelTo;
    QDateEdit *DatePick2;
    QToolButton *SpeedButton3; // "查询"
    QToolButton *SpeedButton1; // "打印": prints both lists as shown
    QToolButton *SpeedButton2; // "关闭"
    DataGrid *DBAdvStringGrid1; // cards
    DataGrid *DBAdvStringGrid2; // the card's bills

    db::Dataset ADOQueryMemCard;
    db::Dataset ADOQueryAccount;

    BillTables BillTable() const { return m_billTable; }

    void RadioGroup1Click();
    void SpeedButton3Click();
    void DBAdvStringGrid1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    void ApplyRadioGroup(const QDateTime &now);
    void SetBothDates(const QDate &date);

    TDMod &m_dm;
    BillTables m_billTable = BillTables::Today;
    QString m_billsCardNo; // the card whose bills the bill list holds
};

} // namespace tillora
