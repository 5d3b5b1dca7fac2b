/*
 * Tests the behaviour shared by the report forms through a tiny report over a sales table. A build
 * runs the query and binds its rows to the grid and the report; the preview button then swaps the
 * grid for a frame of prepared pages and back. Preview and print use whatever is bound at that
 * moment, so several tests click them before a build as well as after it. Database errors and
 * printouts go to recorders in place of real boxes and a printer.
 */
#include "print/testing/PdfTools.h"
#include "TfrmRepPreview.h"
#include "TinyReport.h"
#include "print/Printing.h"
#include "print/ReportPreview.h"
#include "print/testing/RecordingPrinter.h"
#include "ui/testing/RecordingDialogs.h"
#include <QStackedWidget>
#include <QTableView>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace tillora {

namespace {

class RepBase : public ReportDatabase {
protected:
    void click(QToolButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Gives -1 when the grid has no model, which tells an unbound grid from a bound one with 0
    // rows.
    int gridRows(TinyReport &form) const
    {
        return form.DBAdvGrid->model() ? form.DBAdvGrid->model()->rowCount() : -1;
    }
};

TEST_F(RepBase, BuildShowsTheRowsInTheGrid)
{
    addSales(3);
    TinyReport form(conn);
    EXPECT_EQ(form.PreviewFrame(), nullptr);
    click(form.sbCreateReport);
    EXPECT_EQ(form.runs, 1);
    EXPECT_EQ(form.pcControl->currentIndex(), 0);
    EXPECT_FALSE(form.sbPrintPreview->isChecked());
    ASSERT_TRUE(form.GridOnDataSource());
    EXPECT_EQ(gridRows(form), 3);
    EXPECT_EQ(form.DBAdvGrid->model()->headerData(1, Qt::Horizontal).toString(), "金额");
    EXPECT_EQ(form.DBAdvGrid->model()->index(0, 1).data().toString(), "2.50");
    // The report's bands look their data set up by this name, so it must lead to the same data set
    // as the grid.
    EXPECT_EQ(form.qrReport.dataset(TfrmRepBase::ReportData), form.DataSet());
}

TEST_F(RepBase, PreviewBeforeAnyBuildSwitchesThePageOnly)
{
    addSales(3);
    TinyReport form(conn);
    // With nothing bound there is nothing to prepare: the button changes the page, but no frame is
    // made and no query runs.
    click(form.sbPrintPreview);
    EXPECT_TRUE(form.sbPrintPreview->isChecked());
    EXPECT_EQ(form.pcControl->currentIndex(), 1);
    EXPECT_EQ(form.PreviewFrame(), nullptr);
    EXPECT_EQ(form.runs, 0);
    click(form.sbPrintPreview);
    EXPECT_EQ(form.pcControl->currentIndex(), 0);
    EXPECT_FALSE(form.pnlReport->isVisible());
}

TEST_F(RepBase, PreviewTogglesBetweenReportAndGrid)
{
    // Sixty rows need more than one page, so the page count below cannot pass on a single-page
    // report.
    addSales(60);
    TinyReport form(conn);
    click(form.sbCreateReport);
    // Preparing the report walks through the same data set, so the current row is moved off the
    // start to show that it is put back.
    form.DataSet()->moveTo(7);

    click(form.sbPrintPreview);
    EXPECT_EQ(form.pcControl->currentIndex(), 1);
    EXPECT_FALSE(form.GridOnDataSource()) << "the grid is off the data source while previewing";
    // A QPointer turns null when its widget is destroyed, which later shows that the first frame
    // is really gone and not just hidden.
    QPointer<TfrmRepPreview> frame = form.PreviewFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), form.tsReports);
    EXPECT_EQ(frame->QRPreview->pageCount(), frame->QRPreview->report().pageCount());
    EXPECT_GT(frame->QRPreview->pageCount(), 1);
    EXPECT_EQ(form.DataSet()->recNo(), 7) << "the report's walk leaves the current row";

    click(form.sbPrintPreview); // up again: back to the grid, bound again
    EXPECT_EQ(form.pcControl->currentIndex(), 0);
    EXPECT_TRUE(form.GridOnDataSource());
    EXPECT_EQ(gridRows(form), 60);

    click(form.sbPrintPreview); // a new preview replaces the frame
    EXPECT_TRUE(frame.isNull());
    ASSERT_NE(form.PreviewFrame(), nullptr);
    // One frame is left under the page: the replaced one is not kept beside the new one.
    EXPECT_EQ(form.tsReports->findChildren<TfrmRepPreview *>().size(), 1);
}

TEST_F(RepBase, BuildWhilePreviewingReturnsToTheGrid)
{
    addSales(2);
    TinyReport form(conn);
    click(form.sbCreateReport);
    click(form.sbPrintPreview);
    // The extra row is added while the preview is open; a count of 3 after the build proves that
    // the query ran again and the old rows were not simply bound back.
    addSales(1);
    click(form.sbCreateReport);
    EXPECT_EQ(form.pcControl->currentIndex(), 0);
    EXPECT_FALSE(form.sbPrintPreview->isChecked());
    EXPECT_TRUE(form.GridOnDataSource());
    EXPECT_EQ(gridRows(form), 3);
}

TEST_F(RepBase, PrintPrintsTheBoundRowsOnTheDefaultPrinter)
{
    addSales(2);
    print::testing::RecordingPrinter printer;
    TinyReport form(conn);
    // Printing before a build is allowed and sends a report without rows; it does not run the
    // query by itself.
    click(form.sbPrint);
    ASSERT_EQ(printer.count(), 1);
    EXPECT_EQ(printer.last().findText("name"), nullptr) << "nothing bound yet: no rows";

    click(form.sbCreateReport);
    click(form.sbPrint);
    ASSERT_EQ(printer.count(), 2);
    const QString pdf = dir.filePath("report.pdf");
    print::writePdf(printer.last(), pdf);
    EXPECT_NEAR(pdftools::pageSizeMm(pdf).width(), 210, 0.2);
    // simplified() folds the gaps and line breaks of the PDF text into single spaces, so the cells
    // of a row can be matched as "商品01 2.50".
    const QString text = pdftools::text(pdf).simplified();
    for (const char *expected : {"小报表", "产品名称 金额", "商品01 2.50", "商品02 5.00", "页码: 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " missing in " << text.toStdString();
}

TEST_F(RepBase, DesignBindingPrintsBeforeAnyBuild)
{
    addSales(1);
    print::testing::RecordingPrinter printer;
    // Declared before the form and so destroyed after it, because the form only points to this
    // data set and does not own it.
    db::Dataset rows(&conn);
    rows.setSql("select name, amount from sales");
    rows.open();
    TinyReport form(conn);
    // Binds the rows without a build, so grid, print and preview work straight away.
    form.SetDesignDataSet(&rows);
    EXPECT_EQ(gridRows(form), 1);
    click(form.sbPrint);
    ASSERT_EQ(printer.count(), 1);
    EXPECT_EQ(printer.last().findText("name")->text, "商品01");
    click(form.sbPrintPreview);
    EXPECT_NE(form.PreviewFrame(), nullptr);
}

TEST_F(RepBase, DatabaseErrorIsShownAndTheGridKeepsItsRows)
{
    addSales(4);
    ui::testing::RecordingDialogs boxes;
    TinyReport form(conn);
    click(form.sbCreateReport);
    // Renaming the table makes the second build fail in the database while the rows of the first
    // are still bound.
    conn.execute("alter table sales rename to sales_gone");
    click(form.sbCreateReport);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_TRUE(form.GridOnDataSource());
    // The four rows of the first build survive, so a failed query must not clear or unbind the
    // data set.
    EXPECT_EQ(gridRows(form), 4);
}

TEST_F(RepBase, CloseClosesTheForm)
{
    TinyReport form(conn);
    form.show();
    EXPECT_TRUE(form.isVisible());
    click(form.SpeedButton1);
    EXPECT_FALSE(form.isVisible());
}

} // namespace

} // namespace tillora
