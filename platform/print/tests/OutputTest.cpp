/*
 * Prepares a small price list, sends it through the PDF writer, the CSV, HTML and plain text
 * exports and the printing functions, and reads the results back. Rows go into the fixture's table
 * before build(), because build() opens the query; prepare() then turns the report into the pages
 * that the output functions take. PDF files are read with poppler's pdfinfo and pdftotext, so both
 * must be on the machine. Direct printing is checked with a recording handler and, where no
 * default printer exists, by the error it raises.
 */
#include "print/testing/PdfTools.h"
#include "ReportFixture.h"
#include "print/Export.h"
#include "print/PrintError.h"
#include "print/Printing.h"
#include "print/testing/RecordingPrinter.h"
#include <QFile>
#include <QPrinterInfo>

using print::Aggregate;
using print::BandKind;
using print::ExportFormat;
using print::PageSetup;
using print::PreparedReport;
using print::Report;

namespace {

constexpr double kHalfPointMm = 25.4 / 72.0 / 2.0;

class OutputTest : public ReportFixture {
protected:
    // A small list: title, column header, one row per line, summary, page footer.
    void build(Report &rep, const PageSetup &page)
    {
        rep.setTitle("营业汇总表");
        rep.setPage(page);
        // The fixture owns the data set, so it outlives the report that refers to it.
        rep.setDataset("lines", &query("SELECT * FROM lines ORDER BY id"));
        rep.addBand(BandKind::Title, 10, "title")
            .addText("caption", {0, 0, page.printableWidth(), 8}, "营业汇总表")
            .setFontSize(16)
            .setBold()
            .setAlignment(Qt::AlignHCenter);
        auto &columns = rep.addBand(BandKind::ColumnHeader, 6, "columns");
        columns.addText("hName", {0, 0, 30, 5}, "产品名称");
        columns.addText("hPrice", {35, 0, 20, 5}, "单价").setAlignment(Qt::AlignRight);
        // The rule lies below the 5 mm text boxes but inside the 6 mm band, so it crosses no
        // heading.
        columns.addRule("rule", 5.5, page.printableWidth());
        auto &rows = rep.addBand(BandKind::MasterData, 5, "rows");
        rows.setDataset("lines");
        rows.addField("name", {0, 0, 30, 5}, "lines", "name");
        // Heading, price and total share the box from 35 to 55 mm and align right, so their right
        // edges meet; the plain text test counts on that edge.
        rows.addField("price", {35, 0, 20, 5}, "lines", "price").setMask("0.00").setAlignment(Qt::AlignRight);
        auto &summary = rep.addBand(BandKind::Summary, 6, "summary");
        // The four blanks inside the caption are part of the text: CSV must keep them, while the
        // PDF test folds them into one with simplified().
        summary.addText("total", {0, 0, 30, 5}, "合    计：");
        summary.addTotal("sum", {35, 0, 20, 5}, Aggregate::Sum, "lines", "price").setMask("0.00").setAlignment(Qt::AlignRight);
        auto &footer = rep.addBand(BandKind::PageFooter, 5, "footer");
        footer.addText("pageCaption", {0, 0, 12, 5}, "页码:");
        footer.addVariable("page", {12, 0, 10, 5}, "Page");
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    static QString readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(OutputTest, PdfKeepsChineseTextAndTheCustomPaper)
{
    // The total adds prices without regard to quantity: 12.50 + 38.00 = 50.50.
    addLine("B1", "青岛啤酒", 12.5, 2);
    addLine("B1", "果盘(大)", 38, 1);
    Report rep;
    build(rep, PageSetup::custom(72.2, 94.2, QMarginsF(0, 0, 0, 1.0)));
    print::writePdf(rep.prepare(), path("receipt.pdf"));

    // PDF page boxes are whole points: the paper is within half a point.
    const QSizeF size = pdftools::pageSizeMm(path("receipt.pdf"));
    EXPECT_NEAR(size.width(), 72.2, kHalfPointMm);
    EXPECT_NEAR(size.height(), 94.2, kHalfPointMm);
    // Ideographs that share their glyph with a radical (青 大 页) come back as ideographs.
    const QString text = pdftools::text(path("receipt.pdf")).simplified();
    for (const char *expected : {"营业汇总表", "产品名称 单价", "青岛啤酒 12.50", "果盘(大) 38.00", "合 计： 50.50", "页码: 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " missing in:\n" << text.toStdString();
}

TEST_F(OutputTest, PdfHasOnePagePerPreparedPage)
{
    // Of the 70 mm between the margins, column header and footer take 11. The title leaves room
    // for 9 rows on the first page, later pages hold 11, so 60 rows run well past two pages.
    addLines(60);
    Report rep;
    build(rep, PageSetup::custom(100, 80, QMarginsF(5, 5, 5, 5)));
    const PreparedReport out = rep.prepare();
    ASSERT_GT(out.pageCount(), 2);
    print::writePdf(out, path("list.pdf"));
    EXPECT_EQ(pdftools::pageCount(path("list.pdf")), out.pageCount());
    const QString text = pdftools::text(path("list.pdf"));
    EXPECT_TRUE(text.contains("item60"));
    // The row names are item01 to item60, so the heading text can come from the column header
    // alone and its count equals the number of headers printed.
    EXPECT_EQ(text.count(QString::fromUtf8("产品名称")), out.pageCount()) << "column header on every page";
}

TEST_F(OutputTest, UnwritablePdfFails)
{
    Report rep;
    build(rep, PageSetup::a4Portrait(10));
    EXPECT_THROW(print::writePdf(rep.prepare(), path("no/such/folder/x.pdf")), print::PrintError);
}

TEST_F(OutputTest, DataExportsLeaveOutRepeatedHeadersAndPageFooters)
{
    addLines(30);
    // A comma and quotes in one name force CSV quoting and HTML escaping; without them both
    // exports could skip escaping unnoticed.
    conn.execute("UPDATE lines SET name = 'a, \"b\"' WHERE id = 1");
    Report rep;
    build(rep, PageSetup::custom(100, 80, QMarginsF(5, 5, 5, 5)));
    const PreparedReport out = rep.prepare();
    ASSERT_GT(out.pageCount(), 1);

    // The file ends its last line with a line break too, and skipping empty parts drops the empty
    // piece behind it.
    const QStringList csv = print::toCsv(out).split("\r\n", Qt::SkipEmptyParts);
    // Title, column header, 30 rows and summary make 33 lines. Row n stands at index n + 1, so
    // item30 is csv[31] with 30 * 1.5 = 45.00, and the total is 1.5 * 465 = 697.50.
    ASSERT_EQ(csv.size(), 1 + 1 + 30 + 1);
    EXPECT_EQ(csv[0], "营业汇总表");
    EXPECT_EQ(csv[1], "产品名称,单价");
    // CSV wraps a value holding a comma or quote in quotes and doubles the quotes inside it.
    EXPECT_EQ(csv[2], "\"a, \"\"b\"\"\",1.50");
    EXPECT_EQ(csv[31], "item30,45.00");
    EXPECT_EQ(csv[32], "合    计：,697.50");

    const QString html = print::toHtml(out);
    // The same 33 lines as in the CSV, one table row for each; the rule under the headings adds
    // none.
    EXPECT_EQ(html.count("<tr>"), 33);
    EXPECT_TRUE(html.contains("<td style=\"text-align:center;font-weight:bold\">营业汇总表</td>"));
    EXPECT_TRUE(html.contains("<td style=\"text-align:left\">a, &quot;b&quot;</td>"));
    EXPECT_TRUE(html.contains("<td style=\"text-align:right\">45.00</td>"));
}

TEST_F(OutputTest, PlainTextKeepsColumnsAndPages)
{
    addLine("B1", "啤酒", 12.5, 2);
    Report rep;
    build(rep, PageSetup::custom(72.2, 94.2, QMarginsF(0, 0, 0, 1.0)));
    const QStringList lines = print::toPlainText(rep.prepare()).split('\n');
    // 1.6 mm a column: the price column ends at 55 mm, column 34; wide characters take two.
    EXPECT_EQ(lines[1], QString::fromUtf8("产品名称") + QString(22, ' ') + QString::fromUtf8("单价"));
    EXPECT_EQ(lines[2], QString::fromUtf8("啤酒") + QString(25, ' ') + "12.50");
    // The title is centred, so the blanks before it depend on the paper width and are trimmed off.
    EXPECT_EQ(lines[0].trimmed(), QString::fromUtf8("营业汇总表"));
    EXPECT_FALSE(print::toPlainText(rep.prepare()).contains('\f')) << "one page, no form feed";
}

TEST_F(OutputTest, ExportWritesEachFormat)
{
    addLine("B1", "啤酒", 12.5, 2);
    Report rep;
    build(rep, PageSetup::a4Portrait(10));
    const PreparedReport out = rep.prepare();
    struct Case { const char *file; ExportFormat format; const char *start; };
    // The CSV has to start with the UTF-8 byte order mark. The hex escape ends where it should
    // because the title's first character is no hex digit.
    for (const Case &c : {Case{"r.csv", ExportFormat::Csv, "\xEF\xBB\xBF营业汇总表"},
                          Case{"r.html", ExportFormat::Html, "<!DOCTYPE html>"},
                          Case{"r.txt", ExportFormat::Text, ""},
                          Case{"r.pdf", ExportFormat::Pdf, "%PDF"}}) {
        // The format is worked out from the bare file name; the file itself is written into the
        // temporary folder.
        ASSERT_EQ(print::exportFormatForFile(c.file), c.format);
        print::exportReport(out, c.format, path(c.file));
        QFile f(path(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(QByteArray(c.start))) << c.file;
        // Page text in a PDF need not appear as plain bytes, so that format is left out of the
        // search for the price.
        EXPECT_TRUE(bytes.contains("12.50") || c.format == ExportFormat::Pdf) << c.file;
    }
    EXPECT_EQ(print::exportFormatForFile("r.doc"), std::nullopt);
    EXPECT_THROW(print::exportReport(out, ExportFormat::Csv, path("none/r.csv")), print::PrintError);
}

TEST_F(OutputTest, DefaultPrinterMissingIsAnError)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    Report rep;
    build(rep, PageSetup::a4Portrait(10));
    // A try block instead of EXPECT_THROW, because the message shown to the user is compared as
    // well. FAIL() returns from the test and is not caught below.
    try {
        print::printToDefaultPrinter(rep.prepare());
        FAIL() << "printing without a printer reported success";
    } catch (const print::PrintError &e) {
        EXPECT_EQ(e.message(), "没有默认打印机。");
    }
}

TEST_F(OutputTest, PrintingOnAPdfPrinterUsesTheReportPaper)
{
    addLines(3);
    Report rep;
    build(rep, PageSetup::custom(72.2, 94.2, QMarginsF(0, 0, 0, 1.0)));
    // The printer is given an output format and a file name but no paper size, so the 72.2 mm read
    // back must come from the report.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("printed.pdf"));
    print::printOn(printer, rep.prepare());
    EXPECT_NEAR(pdftools::pageSizeMm(path("printed.pdf")).width(), 72.2, kHalfPointMm);
    EXPECT_TRUE(pdftools::text(path("printed.pdf")).contains("item03"));
}

} // namespace

namespace {

TEST_F(OutputTest, DirectPrintsGoToTheInstalledHandlerElseTheDefaultPrinter)
{
    addLines(2);
    Report rep;
    build(rep, PageSetup::a4Portrait(10));
    {
        // The recorder takes over direct prints until the end of this block, where its destructor
        // removes the handler again.
        print::testing::RecordingPrinter printer;
        print::printDirect(rep.prepare());
        ASSERT_EQ(printer.count(), 1);
        EXPECT_EQ(printer.last().findText("name")->text, "item01");
    }
    // With a default printer present this call would put a real page on paper, so it runs just
    // where the call has to fail.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        EXPECT_THROW(print::printDirect(rep.prepare()), print::PrintError);
    }
}

} // namespace
