// Every printed report of the front desk painted on a picture: no text runs
// into another text or a rule.
#include "ReportsFixture.h"
#include "TfrmAccountReport.h"
#include "TfrmMemCardReport.h"
#include "TfrmQueryBusinessSum.h"
#include "print/testing/LayoutCheck.h"
#include "ui/testing/Screenshot.h"
#include <QDateEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace tillora {

using PrintoutLayout = ReportsFixture;

namespace {

// Fails with all layout faults of a report joined in one message and saves a picture of each page,
// numbered from 1, for example "daily-report-1".
void expectClearLayout(const print::PreparedReport &report, const QString &name)
{
    SCOPED_TRACE(name.toStdString());
    // A report without pages would have no faults either, so it is ruled out first. The assertion
    // leaves only this helper; the calling test goes on with the next report.
    ASSERT_GT(report.pageCount(), 0);
    EXPECT_EQ(print::testing::layoutFaults(report).join(u'\n').toStdString(), "");
    for (int page = 0; page < report.pageCount(); ++page)
        ui::testing::saveScreenshot(print::testing::pageImage(report, page), QStringLiteral("%1-%2").arg(name).arg(page + 1));
}

} // namespace

// The order follows the day: the daily report and the day's card report read the open day and come
// before closeTheDay, the history summary and the card range read closed days and come after it.
TEST_F(PrintoutLayout, DailyReportHistorySummaryAndCardReports)
{
    recharge("100001", 100);
    recharge("100003", 10.5);
    sellTheDay();
    {
        TfrmAccountReport form(*dm);
        QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
        // This report goes through the print button, so the pages checked are those sent to the
        // printer; the others are prepared directly.
        QTest::mouseClick(form.sbPrint, Qt::LeftButton);
        ASSERT_EQ(printer.count(), 1);
        expectClearLayout(printer.last(), "daily-report");
    }
    {
        TfrmMemCardReport form(*dm);
        QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
        expectClearLayout(form.qrReport.prepare(), "card-report-day");
    }
    closeTheDay();
    {
        TfrmQueryBusinessSum form(*dm);
        form.DatePick1->setDate(workDay().addDays(-3));
        form.DatePick2->setDate(workDay());
        QTest::mouseClick(form.SpeedButton8, Qt::LeftButton);
        expectClearLayout(form.QuickRep1.prepare(), "history-summary");
    }
    {
        TfrmMemCardReport form(*dm);
        QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
        // Seven days around the work day, so the closed day's movements lie well inside the range.
        form.SDateTimePicker->setDate(workDay().addDays(-3));
        form.EDateTimePicker->setDate(workDay().addDays(3));
        QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
        expectClearLayout(form.qrReport.prepare(), "card-report-range");
    }
}

} // namespace tillora
