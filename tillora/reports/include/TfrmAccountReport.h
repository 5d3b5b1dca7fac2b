#pragma once
#include "TfrmRepBase.h"
#include "db/Dataset.h"

class QComboBox;
class QLabel;

namespace tillora {

class TDMod;

// The daily business report: the open business day's bills, one row each
// with its amounts and tenders, of all cashiers or of one, normal or void
// (QX_000023 / QX_000024). Creating it runs the creation query (room type
// 0, bill type 0) and reads the cashiers, the business day and the business
// name; database errors abort the creation (db::DbError).
class TfrmAccountReport : public TfrmRepBase {
    Q_OBJECT
public:
    explicit TfrmAccountReport(TDMod &dm, QWidget *owner = nullptr);

    db::Dataset *GetReportDataSet() override;

    // The report's choices: report type 0 all cashiers, 1 one; room type
    // 0 rooms, 1 pay-at-once, 2 all; bill type 1 normal, 2 void; the cashier's code.
    int ReportType() const { return m_reportType; }
    int RoomType() const { return m_roomType; }
    int BillType() const { return m_billType; }
    QString Code() const { return m_code; }

    QLabel *LabelAccountReportType;
    QComboBox *cbbAccountReportType;
    QLabel *LabelBalance;
    QComboBox *cbbBalance;
    QLabel *LabelAccountType;
    QComboBox *cbbAccountType;

    db::Dataset ADOQuery1;
    print::TextObject *QRLabel37;       // title: 单位名称 + "日营业报表"
    print::TextObject *QRLabelQueryDay; // the business day

    void cbbAccountReportTypeChange();
    void cbbBalanceChange();
    void cbbAccountTypeChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildChoices();
    void BuildLayout();

    TDMod &m_dm;
    int m_reportType = 0;
    int m_roomType = 2;
    int m_billType = 1;
    QString m_code = QStringLiteral("0");
    bool m_shown = false;
};

} // namespace tillora
