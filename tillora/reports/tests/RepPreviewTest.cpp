/*
 * Tests the tool bar of the preview frame on its own, over prepared pages and without the report
 * form that normally hosts it. The actions are triggered directly and their effect is read from
 * the page and zoom state of the preview widget. The set-up action opens a modal dialog, which a
 * handler installed beforehand closes.
 */
#include "TfrmRepPreview.h"
#include "TinyReport.h"
#include "print/ReportPreview.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QDialog>
#include <QToolButton>

namespace tillora {

namespace {

class RepPreview : public ReportDatabase {
protected:
    // The tiny report over 60 rows fills two A4 pages (42 rows on the first).
    print::PreparedReport twoPages()
    {
        addSales(60);
        TinyReport form(conn);
        form.BindReportData();
        print::PreparedReport pages = form.qrReport.prepare();
        EXPECT_EQ(pages.pageCount(), 2);
        // The pages are returned by value and outlive both the form and its data set, so a frame
        // can show them after the report is gone.
        return pages;
    }
};

TEST_F(RepPreview, ToolButtonsCarryTheActions)
{
    QWidget host;
    TfrmRepPreview frame(twoPages(), &host);
    const QList<QPair<QToolButton *, QString>> buttons = {
        {frame.tbPreviousPage, "上一页"}, {frame.tbNextPage, "下一页"}, {frame.tbZoomin, "放大"},
        {frame.tbZoomOut, "缩小"}, {frame.tbPrintSetup, "打印设置"}};
    for (const auto &[button, caption] : buttons) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), caption);
        // 75 is a lower limit only: a longer caption may make a button wider.
        EXPECT_GE(button->minimumWidth(), 75);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
}

TEST_F(RepPreview, PageActionsStayWithinTheReport)
{
    QWidget host;
    TfrmRepPreview frame(twoPages(), &host);
    ASSERT_EQ(frame.QRPreview->pageCount(), 2);
    struct Step { QAction *action; int page; };
    // Starting on page 1, going back stays on 1, forward gives 2, forward again stays on 2, and
    // back gives 1, so both ends are tried.
    for (const Step &step : {Step{frame.actPreviousPage, 1}, Step{frame.actNextPage, 2}, Step{frame.actNextPage, 2},
                             Step{frame.actPreviousPage, 1}}) {
        step.action->trigger();
        EXPECT_EQ(frame.QRPreview->currentPage(), step.page) << step.action->text().toStdString();
    }
}

TEST_F(RepPreview, ZoomActionsStepTenPercent)
{
    QWidget host;
    TfrmRepPreview frame(twoPages(), &host);
    EXPECT_EQ(frame.QRPreview->zoomPercent(), 100);
    // The steps add to the percentage and do not multiply: 100 becomes 110 and then 120, not 121,
    // and one step out gives 110.
    frame.actZoomIn->trigger();
    frame.actZoomIn->trigger();
    EXPECT_EQ(frame.QRPreview->zoomPercent(), 120);
    frame.actZoomOut->trigger();
    EXPECT_EQ(frame.QRPreview->zoomPercent(), 110);
}

TEST_F(RepPreview, PrintSetUpOpensThePrintersDialog)
{
    QWidget host;
    TfrmRepPreview frame(twoPages(), &host);
    bool shown = false;
    // Installed before the trigger, because the modal dialog holds up trigger() until it is
    // closed. Rejecting it ends the dialog as a cancel does.
    ui::testing::onNextModal([&shown](QWidget *dialog) {
        shown = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    frame.actPrintSetup->trigger();
    // Without this the test would also pass if no dialog had opened.
    EXPECT_TRUE(shown);
}

} // namespace

} // namespace tillora
