/*
 * Runs one scripted day through the daily report, the business summary, the card report and the
 * receipt reprint, and checks that they give the same figures. The tests drive the real forms by
 * mouse and keyboard and read the data sets behind them, the recorded prints or the text of
 * exported PDFs. Order matters: the daily report and the first receipt are taken while the day is
 * open, then closeTheDay runs, and the history forms are queried afterwards. The figures kept from
 * before the closing are what the later ones are measured against.
 */
#include "ReceiptPrinting.h"
#include "ReportTestHelpers.h"
#include "ReportsFixture.h"
#include "TfrmAccountReport.h"
#include "TfrmMemCardReport.h"
#include "TfrmQueryAccountUnit.h"
#include "TfrmQueryBusinessSum.h"
#include "DataGrid.h"
#include "print/PreviewWindow.h"
#include "print/Printing.h"
#include "print/testing/PdfTools.h"
#include "ui/testing/ModalDriver.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace tillora {

namespace {

using ScriptedDay = ReportsFixture;

// The sum of a money column over rows as a text with two decimals.
QString sum(db::Dataset &ds, const QString &field, int rows)
{
    // Adds up as Money rather than double, so the comparison to the cent has no binary rounding in
    // it. A value that yields no amount counts as zero, and the caller sets how many rows go in.
    money::Money total;
    for (int row = 0; row < rows; ++row)
        total += money::Money::fromStoredVariant(ds.valueAt(row, field)).value_or(money::Money());
    return total.toString(2);
}

} // namespace

TEST_F(ScriptedDay, DailyReportHistorySummaryAndCardReportAgreeWithTheBillsToTheCent)
{
    sellTheDay();

    TfrmAccountReport daily(*dm);
    daily.show();
    choose(daily.cbbAccountType, "正常收入");
    QTest::mouseClick(daily.sbCreateReport, Qt::LeftButton);
    db::Dataset &bills = daily.ADOQuery1;
    EXPECT_EQ(column(bills, "帐单号"), (QStringList{A, B, C}));
    EXPECT_EQ(column(bills, "菜类消费金额"), (QStringList{"75.00", "90.00", "48.00"}));
    // Ten percent off applies to part of bill B, 30.00 of its 90.00, but to the whole of bill C,
    // 48.00. That leaves 87.00 and 43.20 as the amounts received below.
    EXPECT_EQ(column(bills, "折扣金额"), (QStringList{"0.00", "3.00", "4.80"}));
    EXPECT_EQ(column(bills, "现金"), (QStringList{"75.00", "0.00", "20.00"}));
    EXPECT_EQ(column(bills, "会员卡"), (QStringList{"0.00", "87.00", "23.20"}));
    EXPECT_EQ(column(bills, "实收金额"), (QStringList{"75.00", "87.00", "43.20"}));
    EXPECT_EQ(column(bills, "收银员姓名"), (QStringList{"王丽", "王丽", "王丽"}));
    // The order of entries is count, discount, cash, card, received, receivable; the summary list
    // built after the closing must keep it, since the two are compared as whole lists.
    const QStringList dailySums = {QString::number(bills.recordCount()), sum(bills, "折扣金额", 3),
                                   sum(bills, "现金", 3), sum(bills, "会员卡", 3), sum(bills, "实收金额", 3),
                                   sum(bills, "应收金额", 3)};
    // Cash 95.00 and card 110.20 make the 205.20 received, and adding the discount of 7.80 gives
    // the receivable 213.00. The voided bill D would have added 10.00 to the cash.
    EXPECT_EQ(dailySums, (QStringList{"3", "7.80", "95.00", "110.20", "205.20", "213.00"}));
    choose(daily.cbbAccountType, "废单(作废帐单)");
    QTest::mouseClick(daily.sbCreateReport, Qt::LeftButton);
    EXPECT_EQ(column(bills, "帐单号"), (QStringList{D}));

    closeTheDay();

    TfrmQueryBusinessSum history(*dm);
    history.DatePick1->setDate(workDay());
    history.DatePick2->setDate(workDay());
    QTest::mouseClick(history.SpeedButton8, Qt::LeftButton);
    db::Dataset &days = history.ADOQuerySum;
    EXPECT_EQ(column(days, "查询日期"), (QStringList{workDayText(), "统计"}));
    // The range covers a single day, so the total row 统计 must repeat the figures of the day's own
    // row.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        const QStringList summary = {days.valueAt(row, "帐单数量").toString(),
                                     print::formatValue(days.valueAt(row, "折扣合计"), "0.00"),
                                     print::formatValue(days.valueAt(row, "现金合计"), "0.00"),
                                     print::formatValue(days.valueAt(row, "会员卡"), "0.00"),
                                     print::formatValue(days.valueAt(row, "实收合计"), "0.00"),
                                     print::formatValue(days.valueAt(row, "应收合计"), "0.00")};
        EXPECT_EQ(summary, dailySums);
    }

    TfrmMemCardReport cards(*dm);
    QTest::mouseClick(cards.RadioButton2, Qt::LeftButton);
    cards.SDateTimePicker->setDate(workDay());
    cards.EDateTimePicker->setDate(workDay());
    QTest::mouseClick(cards.sbCreateReport, Qt::LeftButton);
    db::Dataset &movements = cards.ADOQuery1;
    EXPECT_EQ(column(movements, "分类"), (QStringList{"金卡", "金卡", "金卡", "小合计", "总合计"}));
    EXPECT_EQ(column(movements, "会员卡编号"), (QStringList{"100001", "100001", "100001", "3条", "3条"}));
    // The purchases stand before the recharge, bill C ahead of bill B. The subtotal and the grand
    // total agree because a single card of a single kind moved.
    EXPECT_EQ(column(movements, "消费金额"), (QStringList{"23.20", "87.00", "0.00", "110.20", "110.20"}));
    EXPECT_EQ(column(movements, "充值金额"), (QStringList{"0.00", "0.00", "100.00", "100.00", "100.00"}));
    EXPECT_EQ(column(movements, "实收金额"), (QStringList{"0.00", "0.00", "100.00", "100.00", "100.00"}));
    // Both purchase rows show the final balance, 600.00 - 110.20 = 489.80, while the recharge row
    // shows the balance right after it. The totals simply add the column: 489.80 + 489.80 + 600.00
    // = 1579.60.
    EXPECT_EQ(column(movements, "余额"), (QStringList{"489.80", "489.80", "600.00", "1579.60", "1579.60"}));
    EXPECT_EQ(column(movements, "充值时间"), (QStringList{" ", " ", workDayText() + " 19:30:00", "", ""}));
    // Ties the two reports together: the card spending in the grand total equals the card takings
    // of the closed day.
    EXPECT_EQ(column(movements, "消费金额").last(), print::formatValue(days.valueAt(0, "会员卡"), "0.00"));
    EXPECT_EQ(cents(conn.scalar("SELECT 余额 FROM T_会员卡信息 WHERE 会员卡编号 = ?", {"100001"})), "489.80");
}

TEST_F(ScriptedDay, ReprintOfAHistoryBillIsItsReceiptWithThePlainSubtitle)
{
    sellTheDay();
    PrintBillReceipt(*dm, nullptr, ReceiptKind::SalesSettlement, C);
    ASSERT_EQ(printer.count(), 1);
    // Kept as text before the closing, because the reprint is later compared with it value by
    // value.
    const QStringList original = printer.last().textValues();
    closeTheDay();

    TfrmQueryAccountUnit form(*dm);
    form.show();
    form.DatePick1->setDate(workDay());
    form.DatePick2->setDate(workDay());
    QTest::keyClicks(form.EditAccountNo, C);
    QTest::mouseClick(form.SpeedButton8, Qt::LeftButton);
    ASSERT_EQ(column(dm->ADOQueryAccountUnit, "帐单号"), QStringList{C});
    // The bill has to be picked in the grid before its dishes and payments are checked; the split
    // tender gives two payment rows.
    clickRow(form.DBAdvStringGrid2, 0);
    EXPECT_EQ(column(form.ADOQueryConsume, "菜品名称"), (QStringList{"矿泉水", "水果拼盘"}));
    EXPECT_EQ(column(form.ADOQueryPayList, "付款方式名称"), (QStringList{"现金", "会员卡"}));
    EXPECT_EQ(column(form.ADOQueryPayList, "付款金额"), (QStringList{"20.00", "23.20"}));
    QTest::mouseClick(form.SpeedButton7, Qt::LeftButton);

    ASSERT_EQ(printer.count(), 2);
    QStringList expected = original;
    // The subtitle must occur exactly once, as the replacement below changes the first match and
    // would leave a second one behind.
    ASSERT_EQ(expected.count("消费小票(第一联)"), 1);
    expected.replace(expected.indexOf("消费小票(第一联)"), "消费小票");
    EXPECT_EQ(printer.last().textValues(), expected);
    EXPECT_TRUE(expected.contains("43.20"));
    // Neither the first print nor the reprint may show up in the stored print count, and the
    // reprint must raise no message box.
    EXPECT_EQ(conn.scalar("SELECT 帐单打印次数 FROM T_历史帐单库 WHERE 帐单号 = ?", {C}).toInt(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ScriptedDay, ExportedPdfsShowTheFigures)
{
    sellTheDay();
    TfrmAccountReport daily(*dm);
    choose(daily.cbbAccountType, "正常收入");
    QTest::mouseClick(daily.sbCreateReport, Qt::LeftButton);
    const QString dailyPdf = dir.filePath("daily.pdf");
    print::writePdf(daily.qrReport.prepare(), dailyPdf);
    const QString dailyText = pdftools::text(dailyPdf);
    // The literals are wrapped in QString because a braced list in a range for needs one element
    // type, and B already is a QString.
    for (const QString &figure : {B, QString("星光演示酒吧日营业报表"), QString("87.00"), QString("23.20"),
                                  QString("43.20"), QString("付款方式"), QString("页码:")})
        EXPECT_TRUE(dailyText.contains(figure)) << figure.toStdString() << "\n" << dailyText.toStdString();

    closeTheDay();
    TfrmQueryBusinessSum history(*dm);
    history.DatePick1->setDate(workDay());
    history.DatePick2->setDate(workDay());
    QTest::mouseClick(history.SpeedButton8, Qt::LeftButton);
    const QString historyPdf = dir.filePath("history.pdf");
    // The file name and the modal handler are both set up before the click, since the click does
    // not return until the preview is closed. The handler exports to the queued name and then
    // closes the window, which lets the test go on.
    boxes.fileNext(historyPdf);
    ui::testing::onNextModal<print::PreviewWindow>([](print::PreviewWindow *preview) {
        preview->exportReport();
        preview->close();
    });
    QTest::mouseClick(history.SpeedButton7, Qt::LeftButton);
    const QString historyText = pdftools::text(historyPdf);
    for (const QString &figure : {QString("营业汇总表"), workDayText(), QString("统计"), QString("205.20"),
                                  QString("110.20"), QString("95.00"), QString("7.80")})
        EXPECT_TRUE(historyText.contains(figure)) << figure.toStdString() << "\n" << historyText.toStdString();

    TfrmMemCardReport cards(*dm);
    QTest::mouseClick(cards.RadioButton2, Qt::LeftButton);
    cards.SDateTimePicker->setDate(workDay());
    cards.EDateTimePicker->setDate(workDay());
    QTest::mouseClick(cards.sbCreateReport, Qt::LeftButton);
    const QString cardPdf = dir.filePath("cards.pdf");
    print::writePdf(cards.qrReport.prepare(), cardPdf);
    const QString cardText = pdftools::text(cardPdf);
    // 600.00 is the balance after the recharge and 110.20 the card spending of bills B and C,
    // 87.00 + 23.20.
    for (const QString &figure : {QString("历史会员卡充值消费报表"), QString("总合计"), QString("小合计"),
                                  QString("3条"), QString("110.20"), QString("600.00")})
        EXPECT_TRUE(cardText.contains(figure)) << figure.toStdString() << "\n" << cardText.toStdString();
}

} // namespace tillora
