/*
 * Checks how prepare() turns bands and data sets into pages: band order and positions, page
 * breaks, totals, master and detail lists, variables and print events. Tests build a report, bind
 * an open data set under the name its bands use, call prepare() and compare the resulting bands
 * and texts; nothing is painted. Positions are millimetres from the paper's corner, margins
 * included. Page numbers passed to findText() count from 0, while the printed Page variable counts
 * from 1.
 */
#include "ReportFixture.h"
#include "print/Report.h"
#include <QDateTime>

using print::Aggregate;
using print::BandKind;
using print::PageSetup;
using print::PreparedReport;
using print::Report;

namespace {

// A list report on 100 x 60 mm paper with 5 mm margins: 50 mm of height, of
// which the page header (6), column header (5) and page footer (5) take 16,
// leaving 34 mm: after the title (8) the first page holds 5 rows of 5 mm, the
// following pages 6 rows.
class ReportLayoutTest : public ReportFixture {
protected:
    // Binds no data set: a test must call setDataset("lines", ...) before prepare(), which lets it
    // choose the rows and change bands first.
    void buildList(Report &rep)
    {
        rep.setPage(PageSetup::custom(100, 60, QMarginsF(5, 5, 5, 5)));
        rep.addBand(BandKind::PageHeader, 6, "pageHeader").addText("venue", {0, 0, 90, 5}, "Kestrun");
        rep.addBand(BandKind::Title, 8, "title").addText("caption", {0, 0, 90, 6}, "营业汇总表");
        auto &columns = rep.addBand(BandKind::ColumnHeader, 5, "columns");
        columns.addText("hName", {0, 0, 40, 5}, "产品名称");
        columns.addText("hAmount", {60, 0, 30, 5}, "金额");
        auto &rows = rep.addBand(BandKind::MasterData, 5, "rows");
        rows.setDataset("lines");
        rows.addField("name", {0, 0, 40, 5}, "lines", "name");
        rows.addField("price", {60, 0, 30, 5}, "lines", "price").setMask("0.00").setAlignment(Qt::AlignRight);
        // The footer is added before the summary, yet the summary prints first: the kind of a band
        // decides its place here, not the order of adding.
        auto &footer = rep.addBand(BandKind::PageFooter, 5, "footer");
        footer.addText("pageCaption", {0, 0, 15, 5}, "页码:");
        footer.addVariable("page", {15, 0, 10, 5}, "Page");
        // The total has to be right on page 1 too, although it is known only once the last page
        // has been laid out.
        footer.addVariable("pages", {30, 0, 10, 5}, "TotalPages");
        auto &summary = rep.addBand(BandKind::Summary, 6, "summary");
        summary.addText("totalCaption", {0, 0, 20, 5}, "合计");
        summary.addTotal("sum", {60, 0, 30, 5}, Aggregate::Sum, "lines", "price").setMask("0.00");
        // A count needs no field, as it counts rows of the data set.
        summary.addTotal("count", {30, 0, 10, 5}, Aggregate::Count, "lines");
    }
};

TEST_F(ReportLayoutTest, BandsPrintInOrderOnOnePage)
{
    addLines(3);
    Report rep;
    buildList(rep);
    rep.setDataset("lines", &query("SELECT * FROM lines ORDER BY id"));
    const PreparedReport out = rep.prepare();

    ASSERT_EQ(out.pageCount(), 1);
    // The three rows end at 39 mm and the summary at 45 mm, short of the footer at 50 mm, so
    // everything fits on one page.
    EXPECT_EQ(out.pages[0].bandNames(),
              QStringList({"pageHeader", "title", "columns", "rows", "rows", "rows", "summary", "footer"}));
    EXPECT_EQ(out.pages[0].textValues(),
              QStringList({"Kestrun", "营业汇总表", "产品名称", "金额", "item01", "1.50", "item02", "3.00",
                           "item03", "4.50", "合计", "9.00", "3", "页码:", "1", "1"}));
    // Bands stack from the top margin; the page footer sits on the bottom margin.
    EXPECT_DOUBLE_EQ(out.pages[0].bands[0].topMm, 5);
    // The first row follows page header, title and column header: 5 + 6 + 8 + 5 = 24 mm.
    EXPECT_DOUBLE_EQ(out.pages[0].bands[3].topMm, 5 + 6 + 8 + 5);
    // The footer starts at 50 mm however few rows there are, so a gap of 5 mm stays above it here.
    EXPECT_DOUBLE_EQ(out.pages[0].bands.last().topMm, 60 - 5 - 5);
    // With no page given, the first match is found, which is the price of item01.
    const print::PrintedText *price = out.findText("price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->rectMm, QRectF(65, 24, 30, 5)); // left margin + object x, band top + object y
    // The print keeps the number as well as its masked text: 1.5 beside "1.50".
    EXPECT_EQ(price->value.toDouble(), 1.5);
}

TEST_F(ReportLayoutTest, PageBreaksRepeatPageAndColumnHeaders)
{
    addLines(12);
    Report rep;
    buildList(rep);
    rep.setDataset("lines", &query("SELECT * FROM lines ORDER BY id"));
    const PreparedReport out = rep.prepare();

    // 5 rows on page 1, 6 on page 2, 1 and the summary on page 3.
    ASSERT_EQ(out.pageCount(), 3);
    const QStringList page2 = out.pages[1].bandNames();
    EXPECT_EQ(page2, QStringList({"pageHeader", "columns", "rows", "rows", "rows", "rows", "rows", "rows", "footer"}));
    // The title prints once, so pages 2 and 3 go straight from page header to column header. The
    // summary follows the last row without a page of its own.
    EXPECT_EQ(out.pages[2].bandNames(), QStringList({"pageHeader", "columns", "rows", "summary", "footer"}));
    // The repeated flag tells first prints from reprints; the data exports are expected to leave
    // the reprints out.
    EXPECT_FALSE(out.pages[0].bands[0].repeated);
    EXPECT_TRUE(out.pages[1].bands[0].repeated);
    EXPECT_TRUE(out.pages[1].bands[1].repeated);
    // The first name on a page tells where the break fell: items 01 to 05 are on page 1, so page 2
    // opens with item06.
    EXPECT_EQ(out.findText("name", 1)->text, "item06");
    EXPECT_EQ(out.findText("name", 2)->text, "item12");
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(out.findText("page", page)->text, QString::number(page + 1));
        EXPECT_EQ(out.findText("pages", page)->text, "3");
        for (const auto &band : out.pages[page].bands) {
            if (band.kind != BandKind::PageFooter) {
                // The limit is the footer's top at 50 mm. The tiny allowance absorbs rounding in
                // the summed band heights.
                EXPECT_LE(band.topMm + band.heightMm, 60 - 5 - 5 + 1e-9) << "band overlaps the page footer";
            }
        }
    }
    EXPECT_EQ(out.findText("sum", 2)->text, "117.00"); // 1.5 * (1 + ... + 12)
    EXPECT_EQ(out.findText("count", 2)->text, "12");
}

TEST_F(ReportLayoutTest, PageTotalsStartAgainAfterEachPrint)
{
    addLines(8);
    Report rep;
    buildList(rep);
    // A total in the footer has added up the rows printed so far, so resetting it after each print
    // turns it into a total of the page.
    auto &pageTotal = rep.band("footer")->addTotal("pageSum", {60, 0, 30, 5}, Aggregate::Sum, "lines", "price");
    pageTotal.setResetAfterPrint(true);
    rep.band("summary")->addTotal("avg", {45, 0, 10, 5}, Aggregate::Average, "lines", "qty").setMask("0.0");
    rep.band("summary")->addTotal("max", {45, 0, 10, 5}, Aggregate::Max, "lines", "qty");
    rep.setDataset("lines", &query("SELECT * FROM lines ORDER BY id"));
    const PreparedReport out = rep.prepare();

    ASSERT_EQ(out.pageCount(), 2);
    // No mask is set on this total, so it prints 22.5 and not 22.50.
    EXPECT_EQ(out.findText("pageSum", 0)->text, "22.5"); // rows 1-5: 1.5 * 15
    EXPECT_EQ(out.findText("pageSum", 1)->text, "31.5"); // rows 6-8: 1.5 * 21
    // The summary's sum is a separate total that the footer's reset must not touch: 1.5 * 36 =
    // 54.00, which is 22.5 + 31.5.
    EXPECT_EQ(out.findText("sum", 1)->text, "54.00");
    // Quantities run from 1 to 8, so the average is 36 / 8 = 4.5 and the largest is 8.
    EXPECT_EQ(out.findText("avg", 1)->text, "4.5");
    EXPECT_EQ(out.findText("max", 1)->text, "8");
}

TEST_F(ReportLayoutTest, DisabledBandsAndHiddenObjectsTakeNoPartAndOptionsApply)
{
    addLines(2);
    Report rep;
    buildList(rep);
    rep.band("columns")->setEnabled(false);
    rep.text("venue")->setVisible(false);
    // With a single page, which is both first and last, these two options remove header and footer
    // from the whole report.
    rep.setPrintFirstPageHeader(false);
    rep.setPrintLastPageFooter(false);
    rep.setDataset("lines", &query("SELECT * FROM lines ORDER BY id"));
    const PreparedReport out = rep.prepare();

    ASSERT_EQ(out.pageCount(), 1);
    EXPECT_EQ(out.pages[0].bandNames(), QStringList({"title", "rows", "rows", "summary"}));
    // Bands left out reserve no height: the first row starts at 13 mm instead of 24 mm.
    EXPECT_DOUBLE_EQ(out.pages[0].bands[1].topMm, 5 + 8); // the title starts at the top margin
    EXPECT_FALSE(out.pages[0].textValues().contains("产品名称"));
}

TEST_F(ReportLayoutTest, EmptyMasterPrintsUnlessToldNotTo)
{
    Report rep;
    buildList(rep);
    rep.setDataset("lines", &query("SELECT * FROM lines"));
    PreparedReport out = rep.prepare();
    ASSERT_EQ(out.pageCount(), 1);
    EXPECT_EQ(out.pages[0].bandNames(), QStringList({"pageHeader", "title", "columns", "summary", "footer"}));
    // With no rows the sum is a masked zero and not an empty text.
    EXPECT_EQ(out.findText("sum")->text, "0.00");
    EXPECT_EQ(out.findText("count")->text, "0");

    rep.setPrintIfEmpty(false);
    // The same report is prepared a second time, now giving no pages at all instead of a page
    // without rows.
    EXPECT_EQ(rep.prepare().pageCount(), 0);
}

TEST_F(ReportLayoutTest, DetailListsUnderEachMasterRow)
{
    conn.execute("CREATE TABLE bills (bill TEXT PRIMARY KEY, total REAL)");
    // The master's totals of 10 and 20 are not printed; the sums expected below come from the
    // prices of the lines.
    conn.execute("INSERT INTO bills VALUES ('B1', 10), ('B2', 20)");
    addLine("B1", "啤酒", 5, 2);
    addLine("B2", "果盘", 20, 1);
    addLine("B2", "小吃", 8, 1);
    db::Dataset &bills = query("SELECT * FROM bills ORDER BY bill");
    db::Dataset &lines = query("SELECT * FROM lines WHERE bill = ? ORDER BY id", {QString("B1")});
    // The detail follows the master's current row, as a linked query does.
    bills.onAfterScroll = [&lines](db::Dataset &master) {
        lines.close();
        lines.setParamValues({master.asString("bill")});
        lines.open();
    };

    Report rep;
    rep.setPage(PageSetup::a4Portrait(10));
    rep.setDataset("bills", &bills);
    rep.setDataset("lines", &lines);
    auto &master = rep.addBand(BandKind::MasterData, 6, "bill");
    master.setDataset("bills");
    master.addField("billNo", {0, 0, 30, 5}, "bills", "bill");
    auto &detail = rep.addBand(BandKind::Detail, 5, "line");
    detail.setDataset("lines");
    // The line number starts again under each master row: 1 for B1, then 1 and 2 for B2.
    detail.addVariable("lineNo", {0, 0, 10, 5}, "Line");
    detail.addField("lineName", {10, 0, 30, 5}, "lines", "name");
    // Header and footer are tied to this detail band, so they print around its rows once for each
    // bill.
    rep.addDetailHeader(detail, 5, "lineHeader").addText("h", {10, 0, 30, 5}, "产品名称");
    auto &footer = rep.addDetailFooter(detail, 5, "lineFooter");
    // Without the reset the second bill would carry the first one along and show 5 + 28 = 33
    // instead of 28.
    footer.addTotal("billSum", {40, 0, 20, 5}, Aggregate::Sum, "lines", "price").setResetAfterPrint(true);

    // Rows count from 0, so the cursor stands on B2. The report must still begin with B1 and
    // afterwards return the cursor to row 1.
    bills.moveTo(1);
    const PreparedReport out = rep.prepare();
    ASSERT_EQ(out.pageCount(), 1);
    EXPECT_EQ(out.pages[0].bandNames(), QStringList({"bill", "lineHeader", "line", "lineFooter", "bill",
                                                     "lineHeader", "line", "line", "lineFooter"}));
    EXPECT_EQ(out.pages[0].textValues(), QStringList({"B1", "产品名称", "1", "啤酒", "5", "B2", "产品名称", "1",
                                                      "果盘", "2", "小吃", "28"}));
    EXPECT_EQ(bills.recNo(), 1) << "the master cursor goes back where it was";
}

TEST_F(ReportLayoutTest, DetailWithoutMasterPrintsOnceAndHeaderRepeatsWhenAsked)
{
    addLines(9);
    Report rep;
    // Page 1 is filled exactly: title 20, header 5 and five rows of 5 make 50 mm. A band that ends
    // right on the page's edge still fits.
    rep.setPage(PageSetup::custom(80, 50, QMarginsF(0, 0, 0, 0)));
    rep.setDataset("lines", &query("SELECT * FROM lines ORDER BY id"));
    rep.addBand(BandKind::Title, 20, "title").addText("t", {0, 0, 80, 6}, "title");
    auto &detail = rep.addBand(BandKind::Detail, 5, "line");
    detail.setDataset("lines");
    detail.addField("n", {0, 0, 40, 5}, "lines", "name");
    // The reprint is asked for explicitly here, and the header then opens page 2 above the four
    // remaining rows.
    rep.addDetailHeader(detail, 5, "lineHeader").setReprintOnNewPage(true);
    rep.addBand(BandKind::Summary, 10, "summary");
    const PreparedReport out = rep.prepare();

    ASSERT_EQ(out.pageCount(), 2);
    EXPECT_EQ(out.pages[0].bandNames(),
              QStringList({"title", "lineHeader", "line", "line", "line", "line", "line"}));
    // Header, four rows and summary take 5 + 20 + 10 = 35 mm of the second page.
    EXPECT_EQ(out.pages[1].bandNames(), QStringList({"lineHeader", "line", "line", "line", "line", "summary"}));
    EXPECT_TRUE(out.pages[1].bands[0].repeated);
}

TEST_F(ReportLayoutTest, FieldsOutsideDataBandsReadTheCurrentRowAndVariablesResolve)
{
    addLines(3);
    db::Dataset &lines = query("SELECT * FROM lines ORDER BY id");
    // Row 2 counted from 0 is item03. A title field has no row of its own and prints from wherever
    // the cursor stands.
    lines.moveTo(2);
    Report rep;
    rep.setDataset("lines", &lines);
    rep.setVariable("operator", QString("收银员01"));
    auto &title = rep.addBand(BandKind::Title, 10, "title");
    title.addField("current", {0, 0, 30, 5}, "lines", "name");
    title.addVariable("op", {30, 0, 30, 5}, "operator");
    title.addVariable("printed", {60, 0, 40, 5}, "DateTime");
    title.addField("missing", {0, 5, 30, 5}, "nobody", "name");
    // The printed time has whole seconds, so a print at 12:00:00.900 reads back as 12:00:00. The
    // second of slack keeps it from seeming earlier than the start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const PreparedReport out = rep.prepare();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    EXPECT_EQ(out.findText("current")->text, "item03");
    EXPECT_EQ(out.findText("op")->text, "收银员01");
    const QDateTime printed = QDateTime::fromString(out.findText("printed")->text, "yyyy-MM-dd hh:mm:ss");
    EXPECT_TRUE(printed >= before && printed <= after) << out.findText("printed")->text.toStdString();
    EXPECT_EQ(out.findText("missing")->text, "") << "an unbound data set prints nothing";
}

TEST_F(ReportLayoutTest, PrintEventMayRestyleEachPrint)
{
    addLine("B1", "小合计", 1, 1);
    addLine("B1", "储值卡", 2, 1);
    Report rep;
    rep.setDataset("lines", &query("SELECT * FROM lines ORDER BY id"));
    auto &rows = rep.addBand(BandKind::MasterData, 5, "rows");
    rows.setDataset("lines");
    // The handler runs for each row's print and may change it before it is stored. It sets a
    // colour in both cases, so no print depends on the one before.
    rows.addField("kind", {0, 0, 30, 5}, "lines", "name").onPrint = [](print::PrintedText &text) {
        text.style.colour = text.text.trimmed() == "小合计" ? QColor(Qt::blue) : QColor(Qt::black);
    };
    const PreparedReport out = rep.prepare();
    ASSERT_EQ(out.pages[0].texts.size(), 2);
    EXPECT_EQ(out.pages[0].texts[0].style.colour, QColor(Qt::blue));
    EXPECT_EQ(out.pages[0].texts[1].style.colour, QColor(Qt::black));
}

TEST_F(ReportLayoutTest, RowsReadLeftToRightTopToBottom)
{
    Report rep;
    auto &title = rep.addBand(BandKind::Title, 20, "title");
    // Added out of reading order, different heights on one row.
    title.addText("right", {50, 0.5, 20, 4}, "收 银 员：");
    title.addText("left", {0, 0, 20, 6}, "单    号：").setFontSize(16);
    title.addText("below", {0, 8, 20, 4}, "消费日期：");
    const PreparedReport out = rep.prepare();
    // Texts on one row are ordered from left to right and joined by one blank, while blanks inside
    // a text stay. The box at 8 mm starts below both others and forms its own row.
    EXPECT_EQ(out.pages[0].rowTexts(), QStringList({"单    号： 收 银 员：", "消费日期："}));
}

} // namespace
