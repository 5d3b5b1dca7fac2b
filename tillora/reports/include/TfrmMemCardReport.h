#pragma once
#include "TfrmRepBase.h"
#include "db/Dataset.h"

class QDateEdit;
class QLabel;
class QRadioButton;

namespace tillora {

class TDMod;

// The card recharge and consumption report: the card movements of the open
// business day or of a range of closed days, grouped by card class with a
// "小合计" row per class and a "总合计" row, the sums computed by the database.
class TfrmMemCardReport : public TfrmRepBase {
    Q_OBJECT
public:
    explicit TfrmMemCardReport(TDMod &dm, QWidget *owner = nullptr);

    db::Dataset *GetReportDataSet() override;
    // Sets the title and condition labels and runs the report query.
    void BuildReportSQL(bool history);

    QRadioButton *RadioButton1; // "当日充值消费报表"
    QRadioButton *RadioButton2; // "历史充值消费报表"
    QDateEdit *SDateTimePicker;
    QLabel *LabelTo;
    QDateEdit *EDateTimePicker;

    db::Dataset ADOQuery1;
    print::TextObject *QRLabelTitle;
    print::TextObject *QRLabelCondition;
    print::TextObject *QRDBTextKind;

    // Print event of QRDBTextKind: subtotal and total rows in blue.
    static void QRDBTextKindPrint(print::PrintedText &text);

private:
    void BuildChoices();
    void BuildLayout();

    TDMod &m_dm;
};

} // namespace tillora
