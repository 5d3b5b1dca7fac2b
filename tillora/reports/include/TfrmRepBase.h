#pragma once
#include "TfrmRepPreview.h"
#include "db/DatasetModel.h"
#include "print/Report.h"
#include <QDialog>
#include <QPointer>
#include <memory>

class QFrame;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace tillora {

// Base of the front desk's report forms: a top bar with the report's choice
// controls and the buttons "生成报表", "打印预览", "打印", "关闭"; a grid page
// showing the report's rows and a preview page. A report derives from it, adds
// its choices to pnlContainer, its columns and its bands (fields refer to the
// data set named ReportData), and overrides GetReportDataSet.
class TfrmRepBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRepBase(QWidget *owner = nullptr);
    ~TfrmRepBase() override;

    // Runs the report's query and returns the data set holding the rows (owned
    // by the derived form). The base returns none.
    virtual db::Dataset *GetReportDataSet();

    // dsData's data set := GetReportDataSet(); the report and its fields use
    // it; the grid shows it.
    void BindReportData();

    // Name under which qrReport's bands and fields reach the bound data set.
    static const QString ReportData;

    QFrame *PanelTopBar;
    QLabel *Image1;
    QFrame *pnlContainer;
    QToolButton *sbCreateReport;
    QToolButton *sbPrintPreview;
    QToolButton *sbPrint;
    QToolButton *SpeedButton1;
    QStackedWidget *pcControl;
    QWidget *tsGrid;
    QTableView *DBAdvGrid;
    QWidget *tsReports;
    QWidget *pnlReport;
    print::Report qrReport; // A4 portrait, 10 mm margins, one copy

    db::Dataset *DataSet() const { return m_dsData; } // dsData's data set
    bool GridOnDataSource() const; // the grid is fed by dsData
    TfrmRepPreview *PreviewFrame() const { return m_preview; }

    void sbCreateReportClick();
    void sbPrintPreviewClick();
    void sbPrintClick();
    void SpeedButton1Click();
    // Preview event of qrReport: replaces the preview frame on page 1.
    void qrReportPreview(const print::PreparedReport &pages);

protected:
    // Grid columns of the derived report (field, title, format, alignment,
    // font and colour) and their widths in pixels, in column order (none: the
    // grid's own); both hold whenever the grid is bound again.
    void SetGridColumns(const QList<db::DatasetModel::Column> &columns, const QList<int> &widths = {});
    // Binds a data set as a derived form's layout does from the start.
    void SetDesignDataSet(db::Dataset *dataset);

private:
    void BindDataSet(db::Dataset *dataset);
    void AttachGrid();
    void DetachGrid();
    void ApplyColumnWidths();

    db::Dataset *m_dsData = nullptr;
    std::unique_ptr<db::DatasetModel> m_model;
    QList<db::DatasetModel::Column> m_columns;
    QList<int> m_columnWidths;
    QPointer<TfrmRepPreview> m_preview;
};

} // namespace tillora
