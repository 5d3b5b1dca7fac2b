#pragma once
#include "FrontDeskRecords.h"
#include "ReportRecords.h"
#include "db/Dataset.h"
#include <QDialog>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace tillora {

class DataGrid;
class TDMod;

// The bill query: finds settled bills of the open day or of closed days by
// dates, bill number prefix and payment, narrows them to normal or void
// bills, shows a bill's lines and payments, and prints its receipt again
// (one copy, plain subtitle, 帐单打印次数 left as it is). Reads only.
// A backwards date range, an empty list and a printer failure are told in a box.
class TfrmQueryAccountUnit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQueryAccountUnit(TDMod &dm, QWidget *owner = nullptr);
    ~TfrmQueryAccountUnit() override;

    QRadioButton *RadioButton1; // "当日帐单"
    QRadioButton *RadioButton2; // "历史帐单"
    QDateEdit *DatePick1;
    QDateEdit *DatePick2;
    QComboBox *ComboBox1;
    QLineEdit *EditAccountNo;
    QToolButton *SpeedButton8; // "查询"
    QToolButton *SpeedButton7; // "打印"
    QToolButton *SpeedButton6; // "关闭"
    QToolButton *SpeedButton5; // "所有帐单"
    QToolButton *SpeedButton1; // "正常类帐单"
    QToolButton *SpeedButton4; // "废单类帐单"
    DataGrid *DBAdvStringGrid2; // bills (the data module's ADOQueryAccountUnit)
    DataGrid *DBAdvStringGrid1; // lines
    DataGrid *DBAdvStringGrid3; // payments

    db::Dataset ADOQueryConsume;
    db::Dataset ADOQueryPayList;

    void RadioButton1Click();
    void RadioButton2Click();
    void SpeedButton8Click();
    void SpeedButton5Click();
    void SpeedButton1Click();
    void SpeedButton4Click();
    void DBAdvStringGrid2ClickCell();
    void SpeedButton7Click();
    void SpeedButton6Click();

private:
    void FormCreate();
    void RunLastQuery(std::optional<int> state);
    BillTables SelectedTables() const;

    TDMod &m_dm;
    std::optional<BillQuery> m_lastQuery;
};

} // namespace tillora
