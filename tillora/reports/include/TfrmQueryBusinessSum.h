#pragma once
#include "db/Dataset.h"
#include "print/Report.h"
#include <QDialog>

class QDateEdit;
class QToolButton;

namespace tillora {

class DataGrid;
class TDMod;

// The history summary: the daily summaries of a range of closed business
// days, one row per day, and the total row "统计" summed over those rows by
// the database in the same query (nothing is written), shown in a grid and
// printed as an A4 report through the preview window. A backwards range is
// refused with a box.
class TfrmQueryBusinessSum : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQueryBusinessSum(TDMod &dm, QWidget *owner = nullptr);
    ~TfrmQueryBusinessSum() override;

    QDateEdit *DatePick1;
    QDateEdit *DatePick2;
    QToolButton *SpeedButton8; // "查询"
    QToolButton *SpeedButton7; // "打印"
    QToolButton *SpeedButton6; // "关闭"
    DataGrid *DBAdvStringGrid2;

    db::Dataset ADOQuerySum;
    print::Report QuickRep1;

    void SpeedButton8Click();
    void SpeedButton7Click();
    void SpeedButton6Click();

private:
    void FormCreate();
    void BuildReport();

    TDMod &m_dm;
};

} // namespace tillora
