/*
 * Tests the report and query windows on a scripted business day: bills A, B and C are normal, D is
 * void, and card 100001 paid B and C. Windows over the open day are tried after sellTheDay, those
 * over history after closeTheDay as well. Clicks go through the real buttons and grids, and
 * results are read from the windows' data sets, the grid models, the recorded boxes and the
 * recorded printouts. Several tests run a second query that fails, is refused or finds nothing, to
 * show whether the earlier rows stay.
 */
#include "DataGrid.h"
#include "ReportTestHelpers.h"
#include "ReportsFixture.h"
#include "TfrmAccountReport.h"
#include "TfrmMemCardReport.h"
#include "TfrmQueryBusinessSum.h"
#include "TfrmQueryAccountUnit.h"
#include "TfrmQueryMemConsume.h"
#include "print/PrintError.h"
#include "ui/testing/GridText.h"
#include "ui/testing/Screenshot.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QBrush>
#include <QDateEdit>
#include <QFont>
#include <QMessageBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace tillora {

using ReportWindows = ReportsFixture;

TEST_F(ReportWindows, DailyReportStartsWithTheCreationQueryAndTheCashierAtIndexOne)
{
    sellTheDay();
    // A bill opened but not settled; it must not appear in any of the lists below.
    const QString open = dm->CreateAccount();
    TfrmAccountReport form(*dm);
    form.show();
    EXPECT_EQ(column(form.ADOQuery1, "帐单号"), QStringList{}); // rooms of open bills: none kept
    EXPECT_EQ(form.QRLabel37->text(), "星光演示酒吧日营业报表");
    EXPECT_EQ(form.QRLabelQueryDay->text(), workDayText());
    // The box already holds the cashier at index 1, though it stays hidden while the report covers
    // all cashiers.
    EXPECT_EQ(form.cbbBalance->currentText(), "000001 王丽");
    EXPECT_FALSE(form.cbbBalance->isVisible());
    // The creation query runs with room type 0 and bill type 0, but the stored choices are 2 and
    // 1. That is why the first build below lists bills although the form opened empty.
    EXPECT_EQ(form.RoomType(), 2);
    EXPECT_EQ(form.BillType(), 1);

    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton); // no choice touched: room 2, bill type 1
    EXPECT_EQ(column(form.ADOQuery1, "帐单号"), (QStringList{A, B, C}));
    choose(form.cbbAccountReportType, "按收银员");
    EXPECT_TRUE(form.cbbBalance->isVisible());
    // Choosing the report by cashier takes over the code of the entry already shown, without the
    // cashier box being touched.
    EXPECT_EQ(form.Code(), "000001");
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    EXPECT_EQ(column(form.ADOQuery1, "帐单号"), (QStringList{A, B, C}));
    // This cashier settled nothing, so an empty list shows that the code really narrows the query.
    choose(form.cbbBalance, "000000 系统管理员");
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    EXPECT_EQ(column(form.ADOQuery1, "帐单号"), QStringList{});
    EXPECT_FALSE(open.isEmpty());
}

TEST_F(ReportWindows, DailyReportPrintsItsRowsAndAMissingPrinterReachesTheErrorBox)
{
    sellTheDay();
    TfrmAccountReport form(*dm);
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    QTest::mouseClick(form.sbPrint, Qt::LeftButton);
    ASSERT_EQ(printer.count(), 1);
    const QStringList texts = printer.last().textValues();
    for (const QString &bill : {A, B, C})
        EXPECT_TRUE(texts.contains(bill)) << bill.toStdString();
    // D is void and the report was built for normal bills.
    EXPECT_FALSE(texts.contains(D));

    // The printer now fails as if none were installed; the handler is taken off again right after
    // the click.
    print::setDirectPrintHandler([](const print::PreparedReport &) { throw print::PrintError("没有默认打印机"); });
    QTest::mouseClick(form.sbPrint, Qt::LeftButton);
    print::setDirectPrintHandler({});
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains("没有默认打印机")) << boxes.last().text.toStdString();
}

TEST_F(ReportWindows, DailyReportGridKeepsItsColumnWidthsAndTheDarkRedDiscountAndGifts)
{
    sellTheDay();
    TfrmAccountReport form(*dm);
    form.show();
    // Checks widths, fonts and colours of the grid as it stands; it is called again after each
    // step that binds the grid anew, since binding could lose them.
    const auto expectLook = [&form](const char *when) {
        SCOPED_TRACE(when);
        const QAbstractItemModel *grid = form.DBAdvGrid->model();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->columnCount(), 16);
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString title = grid->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(title.toStdString());
            // The first column is 106 pixels wide and the other fifteen 64 each.
            EXPECT_EQ(form.DBAdvGrid->columnWidth(c), c == 0 ? 106 : 64);
            const bool red = title == "折扣额" || title == "赠送额";
            for (int row = 0; row < grid->rowCount(); ++row) {
                const QModelIndex cell = grid->index(row, c);
                EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().bold(), red);
                // Other cells must give no foreground at all, so that the grid's own text colour
                // applies.
                if (red)
                    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(185, 0, 0));
                else
                    EXPECT_FALSE(cell.data(Qt::ForegroundRole).isValid());
            }
        }
    };
    expectLook("the creation query");
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    // The cell checks loop over rows and would pass on an empty grid; three rows make sure they
    // are carried out.
    ASSERT_EQ(form.DBAdvGrid->model()->rowCount(), 3);
    expectLook("a report built");
    // The first click takes the grid off its data, the second binds it again, which is where
    // widths and colours have to be restored.
    QTest::mouseClick(form.sbPrintPreview, Qt::LeftButton);
    QTest::mouseClick(form.sbPrintPreview, Qt::LeftButton);
    ASSERT_TRUE(form.GridOnDataSource());
    expectLook("back from the preview");
}

// A report query that fails: the platform's error box, answered there; the
// grid and what a print takes keep the rows shown before.
TEST_F(ReportWindows, DailyReportWhoseQueryFailsKeepsItsRows)
{
    sellTheDay();
    TfrmAccountReport form(*dm);
    form.show();
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    ASSERT_EQ(column(form.ADOQuery1, "帐单号"), (QStringList{A, B, C}));

    conn.execute("ALTER TABLE T_帐单库 RENAME TO T_帐单库_aside");
    // Void bills are chosen so that a query that did run would list D; finding A, B and C
    // afterwards can only mean the old rows were kept.
    choose(form.cbbAccountType, "废单(作废帐单)");
    {
        // Inside this block errors appear as real message boxes and not in the recorder, so the
        // box has to be answered.
        const ui::testing::PlatformBoxes platformBoxes(boxes);
        QString shown;
        // Installed before the click, because the box is modal and the click does not return until
        // OK is pressed.
        ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
            shown = box->windowTitle();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
        EXPECT_EQ(shown, QApplication::applicationName());
    }
    EXPECT_EQ(column(form.ADOQuery1, "帐单号"), (QStringList{A, B, C}));
    const QAbstractItemModel *grid = form.DBAdvGrid->model();
    ASSERT_NE(grid, nullptr);
    QStringList shownBills;
    // The grid is read through its own model, since the data set could keep its rows while the
    // grid had lost them.
    for (int row = 0; row < grid->rowCount(); ++row)
        shownBills << grid->index(row, 0).data().toString();
    EXPECT_EQ(shownBills, (QStringList{A, B, C}));
    QTest::mouseClick(form.sbPrint, Qt::LeftButton);
    ASSERT_EQ(printer.count(), 1);
    EXPECT_TRUE(printer.last().textValues().contains(A));

    // With the table back, the same form recovers, and the void choice made before the failure is
    // still in force, so D is listed.
    conn.execute("ALTER TABLE T_帐单库_aside RENAME TO T_帐单库");
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    EXPECT_EQ(column(form.ADOQuery1, "帐单号"), QStringList{D});
}

TEST_F(ReportWindows, HistorySummaryWritesNoTotalRowAndShowsOneWhateverTheRange)
{
    sellTheDay();
    closeTheDay();
    TfrmQueryBusinessSum form(*dm);
    // Printing before a query only brings up a box asking for one.
    QTest::mouseClick(form.SpeedButton7, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun娱乐管理");
    EXPECT_EQ(boxes.last().text, "请执行查询操作！");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Information);

    const auto tableRows = [this] { return conn.scalar("SELECT COUNT(*) FROM T_历史日营业汇总统计表").toInt(); };
    // The stored rows are counted after closing and before the queries, so a total row written by
    // a query would show as a difference.
    const int before = tableRows();
    struct Case {
        const char *name;
        QDate from, to;
        QStringList dates;
        QString total;
    };
    // The second range is four days wide but holds the same single closed day, so its total must
    // not grow from the first query. The third holds no day: the total row still appears, with an
    // empty sum because there is nothing to add.
    const Case cases[] = {
        {"the day", workDay(), workDay(), {workDayText(), "统计"}, "205.20"},
        {"the day again", workDay().addDays(-3), workDay(), {workDayText(), "统计"}, "205.20"},
        {"no days", workDay().addDays(-30), workDay().addDays(-20), {"统计"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form.DatePick1->setDate(c.from);
        form.DatePick2->setDate(c.to);
        QTest::mouseClick(form.SpeedButton8, Qt::LeftButton);
        EXPECT_EQ(column(form.ADOQuerySum, "查询日期"), c.dates);
        EXPECT_EQ(column(form.ADOQuerySum, "实收合计").last(), c.total);
        EXPECT_EQ(tableRows(), before);
        EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM T_历史日营业汇总统计表 WHERE 查询日期 = '统计'").toInt(), 0);
    }
    // The refused range leaves the list of the third case standing, which is just the total row.
    form.DatePick1->setDate(workDay().addDays(1));
    form.DatePick2->setDate(workDay());
    QTest::mouseClick(form.SpeedButton8, Qt::LeftButton);
    EXPECT_EQ(boxes.last().text, "起始日期不能晚于截至日期！");
    EXPECT_EQ(column(form.ADOQuerySum, "查询日期"), QStringList{"统计"});
}

TEST_F(ReportWindows, CardReportGroupsByClassWithSubtotalsInBlueAndATotal)
{
    // The recharges of the two cards alternate, so the report has to bring the rows of a class
    // together itself.
    recharge("100001", 100);
    recharge("100003", 10);
    recharge("100001", 50.5);
    recharge("100003", 20);
    recharge("100003", 30);
    TfrmMemCardReport form(*dm);
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.SDateTimePicker->date(), QDate::currentDate());
    // Five days after the work day the range would hold no movement, so the rows below prove that
    // the dates are not used.
    form.SDateTimePicker->setDate(workDay().addDays(5)); // the daily report ignores the dates
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    EXPECT_EQ(column(form.ADOQuery1, "分类"), (QStringList{"八折卡", "八折卡", "八折卡", "小合计", "金卡", "金卡", "小合计", "总合计"}));
    // In subtotal and total rows the card number column carries the count of movements: 3 and 2
    // make 5.
    EXPECT_EQ(column(form.ADOQuery1, "会员卡编号"),
              (QStringList{"100003", "100003", "100003", "3条", "100001", "100001", "2条", "5条"}));
    // The subtotals are 10 + 20 + 30 = 60.00 and 50.50 + 100 = 150.50, and the total is 210.50.
    // The total adds the movements once and does not count the subtotal rows again.
    EXPECT_EQ(column(form.ADOQuery1, "充值金额"),
              (QStringList{"10.00", "20.00", "30.00", "60.00", "50.50", "100.00", "150.50", "210.50"}));
    EXPECT_EQ(form.QRLabelTitle->text(), "当日会员卡充值消费报表");
    EXPECT_EQ(form.QRLabelCondition->text(), "");

    const print::PreparedReport pages = form.qrReport.prepare();
    QStringList blue;
    for (const print::PrintedText &t : pages.pages.first().texts) {
        // Collects only the blue texts of the class field, so a class name printed in blue would
        // show up as an extra entry.
        if (t.object == "QRDBText1" && t.style.colour == QColor(0, 0, 255))
            blue << t.text;
    }
    EXPECT_EQ(blue, (QStringList{"小合计", "小合计", "总合计"}));
}

TEST_F(ReportWindows, CardReportOfNoMovementsHoldsOnlyTheTotalAndABackwardsRangeToo)
{
    TfrmMemCardReport form(*dm);
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    // No class means no subtotal rows, but the total row remains, counting 0 and with an empty
    // sum, not 0.00.
    EXPECT_EQ(column(form.ADOQuery1, "分类"), QStringList{"总合计"});
    EXPECT_EQ(column(form.ADOQuery1, "会员卡编号"), QStringList{"0条"});
    EXPECT_EQ(column(form.ADOQuery1, "消费金额"), QStringList{""});

    // Now there are card movements in the history, so the empty result below comes from the
    // backwards range and not from empty tables.
    sellTheDay();
    closeTheDay();
    QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
    form.SDateTimePicker->setDate(workDay().addDays(1));
    form.EDateTimePicker->setDate(workDay());
    // The query runs with the backwards range and finds nothing; the condition label prints the
    // two dates in the order they were entered.
    QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
    EXPECT_EQ(column(form.ADOQuery1, "分类"), QStringList{"总合计"});
    EXPECT_EQ(form.QRLabelTitle->text(), "历史会员卡充值消费报表");
    EXPECT_EQ(form.QRLabelCondition->text(), QString("查询日期:%1到%2")
                                                 .arg(workDay().addDays(1).toString("yyyy-MM-dd"), workDayText()));
}

TEST_F(ReportWindows, MemberConsumptionStartsOnTheBusinessDateOfTheClock)
{
    struct Case {
        QDateTime now;
        QDate expected;
    };
    // A fixed date passed in as the current moment keeps the result independent of the real clock.
    const QDate day(2026, 3, 9);
    // Noon itself still belongs to the day before: 12:00 on the 9th gives the 8th, 15:00 gives the
    // 9th. The last case tries the final second of the day with a fraction.
    const Case cases[] = {
        {QDateTime(day, QTime(10, 0)), day.addDays(-1)},
        {QDateTime(day, QTime(12, 0)), day.addDays(-1)},
        {QDateTime(day, QTime(15, 0)), day},
        {QDateTime(day, QTime(23, 59, 59, 500)), day},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        TfrmQueryMemConsume form(*dm, nullptr, c.now);
        EXPECT_EQ(form.DatePick1->date(), c.expected);
        EXPECT_EQ(form.DatePick2->date(), c.expected);
        EXPECT_FALSE(form.DatePick1->isEnabled());
        EXPECT_EQ(form.BillTable(), BillTables::Today);
    }
}

TEST_F(ReportWindows, MemberConsumptionListsTheCardsOfThePeriodAndTheChosenCardsBills)
{
    sellTheDay();
    // Past noon, so that the window's business date is the work day itself and not the day before.
    const QDateTime afternoon(workDay(), QTime(15, 0));
    TfrmQueryMemConsume form(*dm, nullptr, afternoon);
    form.show();
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(column(form.ADOQueryMemCard, "会员卡编号"), QStringList{"100001"});
    EXPECT_EQ(column(form.ADOQueryMemCard, "余额"), QStringList{"489.80"});
    clickRow(form.DBAdvStringGrid1, 0);
    // Only the bills paid with the chosen card are listed, so A and D are missing.
    EXPECT_EQ(column(form.ADOQueryAccount, "帐单号"), (QStringList{B, C}));
    EXPECT_EQ(column(form.ADOQueryAccount, "实收金额"), (QStringList{"87.00", "43.20"}));

    closeTheDay();
    QTest::mouseClick(form.RadioGroup1History, Qt::LeftButton);
    EXPECT_TRUE(form.DatePick1->isEnabled());
    EXPECT_EQ(form.DatePick1->date(), workDay());
    // No new query has run, so the card list is still the one of the open day, but the click
    // already reads the history tables and finds the same two bills there.
    clickRow(form.DBAdvStringGrid1, 0); // the card list of the last query, the bills of the history
    EXPECT_EQ(column(form.ADOQueryAccount, "帐单号"), (QStringList{B, C}));
    // A range ending the day before the work day shows that the dates do limit the history query.
    form.DatePick1->setDate(workDay().addDays(-7));
    form.DatePick2->setDate(workDay().addDays(-1));
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(form.ADOQueryMemCard.recordCount(), 0);
    form.DatePick1->setDate(workDay().addDays(1));
    form.DatePick2->setDate(workDay());
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(boxes.last().text, "起始日期不能晚于截至日期！");
}

// The bill number and time columns of the daily report, the bill query and
// the member consumption query show every value whole, as a person reads it.
TEST_F(ReportWindows, BillNumbersAndTimesShowWholeInTheirColumns)
{
    sellTheDay();
    // Checks each row's text in the titled column as the grid draws it, at its current width.
    const auto expectWhole = [](const QAbstractItemView *grid, const QString &title) {
        SCOPED_TRACE(title.toStdString());
        // An empty grid would pass the loop without checking anything.
        ASSERT_GT(grid->model()->rowCount(), 0);
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QString shown = ui::testing::shownCellText(grid, row, title);
            EXPECT_FALSE(shown.isEmpty());
            // U+2026 is the ellipsis that Qt puts in place of text too long for its cell.
            EXPECT_FALSE(shown.contains(QChar(0x2026))) << shown.toStdString();
        }
    };
    {
        TfrmAccountReport form(*dm);
        // Whether a text is cut depends on the room it gets, so the windows are checked at one
        // fixed size.
        form.resize(1024, 700);
        form.show();
        QTest::mouseClick(form.sbCreateReport, Qt::LeftButton);
        expectWhole(form.DBAdvGrid, "帐单号");
        ui::testing::saveScreenshot(&form, "daily-report");
    }
    {
        TfrmQueryAccountUnit form(*dm);
        form.resize(1024, 700);
        form.show();
        // The day is not closed here, so the query is switched from its default, the history, to
        // the open day.
        QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
        QTest::mouseClick(form.SpeedButton8, Qt::LeftButton);
        expectWhole(form.DBAdvStringGrid2, "帐单号");
        ui::testing::saveScreenshot(&form, "bill-query");
    }
    {
        TfrmQueryMemConsume form(*dm, nullptr, QDateTime(workDay(), QTime(15, 0)));
        form.resize(1024, 700);
        form.show();
        QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
        // The bill grid stays empty until a card is chosen.
        clickRow(form.DBAdvStringGrid1, 0);
        expectWhole(form.DBAdvStringGrid2, "帐单号");
        expectWhole(form.DBAdvStringGrid2, "结算时间");
        ui::testing::saveScreenshot(&form, "member-consumption");
    }
}

// "打印" puts both lists on paper as the window shows them: the cards of the
// period, then the chosen card's bills under its number.
TEST_F(ReportWindows, MemberConsumptionPrintsBothListsAsShown)
{
    sellTheDay();
    TfrmQueryMemConsume form(*dm, nullptr, QDateTime(workDay(), QTime(15, 0)));
    form.show();
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    // The chosen card decides both the second list and the card number in its heading.
    clickRow(form.DBAdvStringGrid1, 0);
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(printer.count(), 1);
    const QStringList texts = printer.last().textValues();
    const QString day = workDay().toString("yyyy-MM-dd");
    // Title, period and heading of each list are expected along with the values, taking in the
    // card's 500.00 and its balance of 489.80.
    const QStringList expected = {"会员卡消费查询", "查询日期:" + day, "会员卡列表", "100001", "500.00", "489.80",
                                  "消费记录明细（卡号：100001）", B, C, "87.00", "43.20"};
    for (const QString &text : expected)
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    // Containing the texts says nothing of their order, so the positions of one card value and one
    // bill number are compared.
    EXPECT_LT(texts.indexOf("489.80"), texts.indexOf(B)) << "the cards come first, then the bills";
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace tillora
