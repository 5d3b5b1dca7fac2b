/*
 * Drives the preview widget and its window over a two-page report: paging, zoom, printer setup and
 * export. The widget is checked through its own state and through the zoom factor of the Qt view
 * inside it. Modal dialogs and file choices would block a test, so their answers are set up before
 * the call that opens them.
 */
#include "ReportFixture.h"
#include "print/PreviewWindow.h"
#include "print/ReportPreview.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/RecordingDialogs.h"
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QSignalSpy>

using print::BandKind;
using print::PageSetup;
using print::PreparedReport;
using print::Report;

namespace {

// The report is a member, and twoPages() adds rows and a band to it. Call it once in a test: a
// second call would add ten more rows and a second band, and its page count would no longer be 2.
class PreviewTest : public ReportFixture {
protected:
    // Two pages: the rows overflow a 60 mm page.
    PreparedReport twoPages()
    {
        addLines(10);
        // The margins leave 50 mm and no other band takes height, so six rows of 8 mm fill page 1
        // with 48 mm and the other four go to page 2.
        rep.setPage(PageSetup::custom(100, 60, QMarginsF(5, 5, 5, 5)));
        rep.setDataset("lines", &query("SELECT * FROM lines ORDER BY id"));
        auto &rows = rep.addBand(BandKind::MasterData, 8, "rows");
        rows.setDataset("lines");
        rows.addField("name", {0, 0, 40, 6}, "lines", "name");
        PreparedReport out = rep.prepare();
        // EXPECT rather than ASSERT, since ASSERT returns without a value and does not compile in
        // a function that returns one.
        EXPECT_EQ(out.pageCount(), 2);
        return out;
    }

    Report rep;
};

TEST_F(PreviewTest, PagesMoveBackAndForwardWithinTheReport)
{
    print::ReportPreview preview;
    // The spy must be connected before setReport() so that the signal for the first page is
    // counted.
    QSignalSpy pageChanges(&preview, &print::ReportPreview::currentPageChanged);
    preview.setReport(twoPages());
    ASSERT_EQ(preview.pageCount(), 2);
    EXPECT_EQ(preview.currentPage(), 1);

    struct Step { void (print::ReportPreview::*action)(); int page; };
    const Step steps[] = {
        {&print::ReportPreview::previousPage, 1}, // the first page stays put
        {&print::ReportPreview::nextPage, 2},
        {&print::ReportPreview::nextPage, 2},     // so does the last
        {&print::ReportPreview::previousPage, 1},
    };
    for (const Step &step : steps) {
        (preview.*step.action)();
        EXPECT_EQ(preview.currentPage(), step.page);
    }
    // From page 1 a clamped 3 would land on page 2; staying on page 1 shows that a number out of
    // range is ignored.
    preview.setCurrentPage(3);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.setCurrentPage(0);
    EXPECT_EQ(preview.currentPage(), 1);
    // The two blocked steps and the two numbers out of range must emit nothing, otherwise the
    // count would exceed three.
    EXPECT_EQ(pageChanges.count(), 3); // 1 on setReport, then 2 and back to 1
}

TEST_F(PreviewTest, ZoomStepsByTenPercentAndKeepsAMinimum)
{
    print::ReportPreview preview;
    preview.setReport(twoPages());
    EXPECT_EQ(preview.zoomPercent(), 100);
    EXPECT_DOUBLE_EQ(preview.view()->zoomFactor(), 1.0);
    preview.zoomIn();
    preview.zoomIn();
    // Steps add ten points of the original size and do not compound: two of them give 120, not
    // 121.
    EXPECT_EQ(preview.zoomPercent(), 120);
    EXPECT_DOUBLE_EQ(preview.view()->zoomFactor(), 1.2);
    // Eleven steps lead from 120 down to 10; the other nine must leave the zoom there instead of
    // running to zero or below.
    for (int i = 0; i < 20; ++i)
        preview.zoomOut();
    EXPECT_EQ(preview.zoomPercent(), print::ReportPreview::kMinZoomPercent);
    EXPECT_DOUBLE_EQ(preview.view()->zoomFactor(), 0.1);

    // A new report keeps the zoom the user chose.
    preview.setZoomPercent(150);
    // Setting a report again must not put the view back to its first zoom, so the factor is read
    // from the view itself.
    preview.setReport(preview.report());
    EXPECT_DOUBLE_EQ(preview.view()->zoomFactor(), 1.5);
}

TEST_F(PreviewTest, PrinterSetUpIsTheDialogOfThePreviewsPrinter)
{
    print::ReportPreview preview;
    preview.setReport(twoPages());
    // Starting from page 2 makes a jump back to page 1 visible after the dialog closes.
    preview.nextPage();
    bool shown = false;
    // The handler is set first because printerSetup() does not return until its dialog is closed.
    // The flag proves that a dialog opened, since a false result alone could also mean that none
    // appeared.
    ui::testing::onNextModal([&shown](QWidget *dialog) {
        shown = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    EXPECT_FALSE(preview.printerSetup());
    EXPECT_TRUE(shown);

    ui::testing::onNextModal([](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    EXPECT_TRUE(preview.printerSetup());
    EXPECT_EQ(preview.pageCount(), 2);
    EXPECT_EQ(preview.currentPage(), 2) << "the preview stays on its page";
    // Accepting the dialog must not replace the 100 mm paper of the report with the printer's own.
    EXPECT_EQ(preview.printer()->pageLayout().fullRect(QPageLayout::Millimeter).width(), 100)
        << "the pages keep the report's paper";
}

TEST_F(PreviewTest, WindowActionsDriveThePreviewAndExport)
{
    ui::testing::RecordingDialogs dialogs;
    print::PreviewWindow window(twoPages());
    window.actNextPage->trigger();
    EXPECT_EQ(window.preview()->currentPage(), 2);
    window.actPreviousPage->trigger();
    EXPECT_EQ(window.preview()->currentPage(), 1);
    window.actZoomIn->trigger();
    EXPECT_EQ(window.preview()->zoomPercent(), 110);
    window.actZoomOut->trigger();
    window.actZoomOut->trigger();
    EXPECT_EQ(window.preview()->zoomPercent(), 90);

    dialogs.fileNext(dir.filePath("list.csv"));
    EXPECT_EQ(window.exportReport(), dir.filePath("list.csv"));
    QFile csv(dir.filePath("list.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // item10 stands on page 2, so finding it shows that the export covers more than the page on
    // view.
    EXPECT_TRUE(csv.readAll().contains("item10"));

    dialogs.fileNext(dir.filePath("list")); // no known suffix: PDF
    EXPECT_EQ(window.exportReport(), dir.filePath("list.pdf"));
    EXPECT_TRUE(QFile::exists(dir.filePath("list.pdf")));

    dialogs.fileNext(QString()); // the user gave up
    EXPECT_EQ(window.exportReport(), QString());

    dialogs.fileNext(dir.filePath("missing/list.txt"));
    EXPECT_EQ(window.exportReport(), QString());
    // One message in the whole test: the failed write reports an error, while the successful
    // exports and the cancelled choice stay silent.
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().icon, ui::Icon::Error);
    EXPECT_TRUE(dialogs.last().text.contains("missing/list.txt"));
}

} // namespace
