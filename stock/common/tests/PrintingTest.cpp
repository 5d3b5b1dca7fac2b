/*
 * Checks printing from the query to the finished page, and the parser of the report templates. The
 * PrintingTest cases go through SysData's PrintList and PrintBill against a database filled by the
 * fixture, with templates put where the program looks for them. The windows these calls open are
 * modal, so each test registers its handler or its answer before the call; the handler copies out
 * what it needs and closes the window, and the checks follow once the call has returned. The
 * ReportTemplate cases need no database: they hand template text or files to the parser and
 * compare the errors.
 */
#include "stock/testing/StockFixture.h"
#include "PreparedReportFile.h"
#include "ReportTemplate.h"
#include "TfrmReportDesign.h"
#include "TfrmReportPreview.h"
#include "print/Export.h"
#include "print/Printing.h"
#include "print/ReportPreview.h"
#include "ui/testing/ModalDriver.h"
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QApplication>
#include <QPrintDialog>
#include <QPushButton>

using ui::Answer;
using ui::testing::onNextModal;

namespace stock {
namespace {

using testing::StockFixture;

// A small template with one band of each sort the list tests need: a title showing a variable, a
// line repeated for the rows of the data set, and a sum. scale="4" reads the stored integer as
// ten-thousandths and the mask gives two decimals, so 125000 prints as 12.50. The designer test
// searches this text for the end of the "shop" element, so a change there must be made in both
// places.
const QByteArray kListTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="测试列表">
  <page width="200" height="120" margin="10"/>
  <band kind="title" name="title" height="8">
    <text name="shop" x="0" y="0" width="120" height="6" variable="KuWeiMC"/>
  </band>
  <band kind="masterData" name="rows" height="6" dataset="frxSingleList">
    <text name="code" x="0" y="0" width="30" height="6" dataset="frxSingleList" field="ShangPinBM"/>
    <text name="qty" x="40" y="0" width="30" height="6" dataset="frxSingleList" field="KuCunShu" scale="4" mask="0.00" align="right"/>
  </band>
  <band kind="summary" name="sum" height="6">
    <text name="total" x="40" y="0" width="30" height="6" aggregate="sum" dataset="frxSingleList" field="KuCunShu" scale="4" mask="0.00" align="right"/>
  </band>
</report>
)";

// Adds to the stock fixture a list table with its template, and a stock-out bill that a test asks
// for when it needs one.
class PrintingTest : public StockFixture {
protected:
    void SetUp() override
    {
        // The base part comes first: the connection and the folders used below are ready only
        // after it.
        StockFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only ends that function, so without this
        // check the statements below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSysData();
        admin.execute("CREATE TABLE t_list (ShangPinBM TEXT, PinYinMa TEXT, KuCunShu INTEGER)");
        // The amounts are 12.5, 1 and 0.0001. The last is too small for two decimals, and the
        // first two letters of PinYinMa split the rows two to one for the filter test.
        admin.execute("INSERT INTO t_list VALUES ('0101', 'QDPJ', 125000), ('0102', 'HNPJ', 10000), ('0201', 'QDLC', 1)");
        writeTemplate("列表.fr3", kListTemplate);
    }

    // Prints in preview and returns the report the preview window showed.
    print::PreparedReport previewList(const QString &filter, const TRepArrayVariable &variables = {})
    {
        // Stays empty if no preview window opens, so that the text checks of the callers then
        // fail.
        print::PreparedReport shown;
        onNextModal<TfrmReportPreview>([&](TfrmReportPreview *window) {
            // The report is copied while the window still exists; PrintList returns only after the
            // window has closed.
            shown = window->report();
            window->actClose->trigger();
        });
        SysData->PrintList("select * from t_list order by ShangPinBM", filter, "列表.fr3", variables, true);
        return shown;
    }

    // Inserts a stock-out bill with two lines.
    void addExportBill()
    {
        // Amounts are in ten-thousandths here too: two boxes at 120.00 and one at 150.05. The bill
        // test therefore expects 3 pieces and 2 × 120.00 + 150.05 = 390.05 in total.
        admin.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB) VALUES ('00002', '总仓', 0)");
        admin.execute("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, RuKuDW, ChuKuR, ChuKuRQ, ShuoMing, ZhiDanR, "
                      "ZhiDanRQ, DanJuZT) VALUES ('CK20240501001', '00002', 0, '00001', '1', '2024-05-01 10:00:00', "
                      "'领用', '1', '2024-05-01 10:05:00', 0)");
        admin.execute("INSERT INTO SR_ExportDetail (ChuKuDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, LingShouDJ, "
                      "ShuLiang, BeiZhu) VALUES ('CK20240501001', 1, '0101', '青岛啤酒', '箱', 1200000, 20000, NULL), "
                      "('CK20240501001', 2, '0102', '喜力啤酒', '箱', 1500500, 10000, '冷藏')");
    }
};

TEST_F(PrintingTest, ListPrintsOnlyTheRowsTheFilterKeeps)
{
    // The pattern is in small letters and the data in capitals, so the filter has to ignore case
    // and take * as any ending: QDPJ and QDLC stay, HNPJ goes.
    const print::PreparedReport shown = previewList("PinYinMa like 'qd*'");
    EXPECT_EQ(boxes.count(), 0);
    const QStringList texts = shown.textValues();
    EXPECT_TRUE(texts.contains("0101"));
    EXPECT_TRUE(texts.contains("0201"));
    EXPECT_FALSE(texts.contains("0102"));
    // Exact decimals stored in ten-thousandths: 12.5 + 0.0001 = 12.5001.
    EXPECT_TRUE(texts.contains("12.50"));
    // This is the row of 0201, whose 0.0001 is rounded by the mask.
    EXPECT_TRUE(texts.contains("0.00"));
    const print::PrintedText *total = shown.findText("total");
    ASSERT_NE(total, nullptr);
    // The sum counts the kept rows only; with the 1.00 of 0102 it would be 13.50.
    EXPECT_EQ(total->text, "12.50");
}

TEST_F(PrintingTest, VariablesPrintExactlyAsGiven)
{
    // Spaces at both ends and quotes inside show that the value is neither trimmed nor unquoted on
    // its way to the page.
    const QString value = " 吧台 'A' 库 ";
    const print::PreparedReport shown = previewList("", {{"KuWeiMC", value}});
    const print::PrintedText *shop = shown.findText("shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->text, value);
}

TEST_F(PrintingTest, MissingTemplateNamesItsFullPath)
{
    // No handler is registered, since the missing file has to be reported before a preview opens.
    SysData->PrintList("select * from t_list", "", "没有.fr3", {}, true);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "提示");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Information);
    EXPECT_EQ(boxes.last().text, "报表文件【" + ExePath + "Report/没有.fr3】不存在，请与系统管理员联系！");

    // Bills check for the file too, and with preview off the message comes in place of the print
    // dialog.
    SysData->PrintBill("select * from v_SR_Export", "select * from v_SR_ExportDetail", "没有.fr3", {}, false);
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "报表文件【" + ExePath + "Report/没有.fr3】不存在，请与系统管理员联系！");
}

TEST_F(PrintingTest, DesignQuestionOnlyWithTheSwitchAndNoMeansPrint)
{
    // The question needs the value "1" exactly: a null, "0" and a "1" with a space before it all
    // leave it off.
    for (const QVariant &value : {QVariant(), QVariant("0"), QVariant(" 1")}) {
        setSwitch("00006", value);
        // Cleared in each round so that the count belongs to this value alone.
        boxes.clear();
        previewList("");
        EXPECT_EQ(boxes.count(), 0) << value.toString().toStdString();
    }

    setSwitch("00006", "1");
    boxes.clear();
    // The answer is queued before the call, because the question is asked inside PrintList.
    boxes.answerNext(Answer::No);
    const print::PreparedReport shown = previewList("");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "提示");
    EXPECT_EQ(boxes.last().text, "是否需要设计报表？");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Question);
    EXPECT_EQ(boxes.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(boxes.last().defaultButton, 1);
    // No goes on to the preview with the unfiltered rows.
    EXPECT_TRUE(shown.textValues().contains("0102"));
}

TEST_F(PrintingTest, DesignerEditsSavesAndShowsTheTemplateInsteadOfPrinting)
{
    setSwitch("00006", "1");
    boxes.answerNext(Answer::Yes);
    QStringList seen;
    // The handler plays the whole session while PrintList waits: it reads the first preview,
    // changes the text, refreshes, saves and closes. The texts before and after the change are
    // gathered in one list and checked after the call.
    onNextModal<TfrmReportDesign>([&](TfrmReportDesign *editor) {
        seen = editor->preview->report().textValues(); // the variables are set for a list
        QString xml = editor->edtTemplate->toPlainText();
        // The new text is hung behind the "shop" element. It begins at 130, right of where that
        // one ends at 120, and ends at 180, the width left between the two margins of 10 on a page
        // of 200.
        xml.replace("variable=\"KuWeiMC\"/>", "variable=\"KuWeiMC\"/>\n<text name=\"note\" x=\"130\" y=\"0\" width=\"50\" height=\"6\">已修改</text>");
        editor->edtTemplate->setPlainText(xml);
        // The preview has to be rebuilt from the edited text before its report is read again.
        EXPECT_TRUE(editor->refresh());
        seen << editor->preview->report().textValues();
        EXPECT_TRUE(editor->save());
        editor->btnClose->click();
    });
    // Preview is off, yet no print dialog is handled here: after Yes the designer takes the place
    // of printing.
    SysData->PrintList("select * from t_list", "", "列表.fr3", {{"KuWeiMC", "吧台"}}, false);
    EXPECT_TRUE(seen.contains("吧台"));
    EXPECT_TRUE(seen.contains("已修改"));
    // Read back from disk, since the editor's own text would not show that the save reached the
    // template file.
    EXPECT_TRUE(fileBytes(ExePath + "Report/列表.fr3").contains("已修改"));
}

TEST_F(PrintingTest, PrintingShowsThePrintDialogFirst)
{
    QString shownClass;
    onNextModal([&](QWidget *w) {
        shownClass = QString::fromLatin1(w->metaObject()->className());
        // Rejecting the dialog cancels the job, so the test sends nothing to a printer. The cast
        // relies on the modal window being a QDialog; the class name is compared after the call.
        static_cast<QDialog *>(w)->reject();
    });
    SysData->PrintList("select * from t_list", "", "列表.fr3", {}, false);
    // No print dialog may be left open once the call has returned.
    EXPECT_TRUE(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()) == nullptr);
    EXPECT_EQ(shownClass, "QPrintDialog");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PrintingTest, BillPrintsHeaderLinesAndExactTotalsWithTheShippedTemplate)
{
    addExportBill();
    shipTemplate("商品出库单.fr3");
    print::PreparedReport shown;
    onNextModal<TfrmReportPreview>([&](TfrmReportPreview *window) {
        shown = window->report();
        window->actClose->trigger();
    });
    // The bill number is bound to the ? and not written into the SQL. The lines are ordered by
    // MingXiXL, their number within the bill.
    SysData->PrintBill(TSelectStatement("select * from v_SR_Export where ChuKuDH = ?", {"CK20240501001"}),
                       TSelectStatement("select * from v_SR_ExportDetail where ChuKuDH = ? order by MingXiXL", {"CK20240501001"}),
                       "商品出库单.fr3", {}, true);
    EXPECT_EQ(boxes.count(), 0);
    const QStringList texts = shown.textValues();
    // The list mixes header fields, line fields and totals. The amounts have two decimals, while
    // the quantities 2 and 1 and their sum 3 print without any.
    for (const char *expected : {"CK20240501001", "总仓", "吧台", "领用出库", "青岛啤酒", "喜力啤酒", "冷藏",
                                 "120.00", "150.05", "2", "1", "3", "390.05"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;

    // The same report goes to PDF.
    const QString pdf = dir.filePath("bill.pdf");
    print::writePdf(shown, pdf);
    // A PDF file starts with this signature, so the check shows that a PDF was begun, not what its
    // pages hold.
    EXPECT_TRUE(fileBytes(pdf).startsWith("%PDF"));
}

TEST_F(PrintingTest, EveryShippedTemplateLaysOutWithItsData)
{
    // One bill of each sort is enough for the four bill templates, as the two stock-out templates
    // share this one.
    addExportBill();
    admin.execute("INSERT INTO SR_Import (RuKuDH, KuFangBM, RuKuLB, ZhiDanR, ZhiDanRQ) VALUES ('RK20240501001', '00001', 0, '1', '2024-05-01 10:00:00')");
    admin.execute("INSERT INTO SR_ImportDetail (RuKuDH, MingXiXL, ShangPinBM, ShangPinMC, ShuLiang, RuKuCBDJ, LingShouDJ) VALUES ('RK20240501001', 1, '0101', '青岛啤酒', 60000, 30000, 80000)");
    admin.execute("INSERT INTO SR_Tallybook (PanDianDH, KuFangBM, PanDianLB, ZhiDanR, ZhiDanRQ) VALUES ('PD20240501001', '00001', 1, '1', '2024-05-01 10:00:00')");
    admin.execute("INSERT INTO SR_TallybookDetail (PanDianDH, MingXiXL, ShangPinBM, ShangPinMC, ChengBenDJ, LingShouDJ, ZhangMianShu, ShiJiShu) VALUES ('PD20240501001', 1, '0101', '青岛啤酒', 30000, 80000, 60000, 55000)");
    // A stock of 6 at a retail price of 8.00 makes 48.00, the text expected from the stock list
    // below.
    admin.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) VALUES ('00001', '9901', 60000, 30000, 80000)");
    // A plain table with the columns of the movement summary, so that its template can be printed
    // without computing the summary: 1 at the opening, nothing in, 1 out, nothing left.
    admin.execute("CREATE TABLE t_totals (ShangPinMC TEXT, DanWei TEXT, QiChuSL INTEGER, QiChuCBJE INTEGER, QiChuLSJE INTEGER, "
                  "ShouRuSL INTEGER, ShouRuCBJE INTEGER, ShouRuLSJE INTEGER, ZhiChuSL INTEGER, ZhiChuCBJE INTEGER, "
                  "ZhiChuLSJE INTEGER, JieCunSL INTEGER, JieCunCBJE INTEGER, JieCunLSJE INTEGER)");
    admin.execute("INSERT INTO t_totals VALUES ('青岛啤酒', '瓶', 10000, 30000, 80000, 0, 0, 0, 10000, 30000, 80000, 0, 0, 0)");

    // master and detail hold a view name and the start of its condition, up to the key column. The
    // loop adds " = ?", so the first entry becomes "select * from v_SR_Export where ChuKuDH = ?"
    // with number bound to it.
    struct Bill { const char *name; const char *master; const char *detail; const char *number; };
    const Bill bills[] = {
        {"商品出库单.fr3", "v_SR_Export where ChuKuDH", "v_SR_ExportDetail where ChuKuDH", "CK20240501001"},
        {"商品批次出库单.fr3", "v_SR_Export where ChuKuDH", "v_SR_ExportDetailBatch where ChuKuDH", "CK20240501001"},
        {"商品入库单.fr3", "v_SR_Import where RuKuDH", "v_SR_ImportDetail where RuKuDH", "RK20240501001"},
        {"商品盘点单.fr3", "v_SR_Tallybook where PanDianDH", "v_SR_TallybookDetail where PanDianDH", "PD20240501001"},
    };
    for (const Bill &bill : bills) {
        shipTemplate(QString::fromUtf8(bill.name));
        QStringList texts;
        // Registered anew in each round, as a handler serves the next modal window only.
        onNextModal<TfrmReportPreview>([&](TfrmReportPreview *window) {
            texts = window->report().textValues();
            window->actClose->trigger();
        });
        SysData->PrintBill(TSelectStatement(QString("select * from %1 = ?").arg(bill.master), {bill.number}),
                           TSelectStatement(QString("select * from %1 = ?").arg(bill.detail), {bill.number}),
                           QString::fromUtf8(bill.name), {}, true);
        EXPECT_TRUE(texts.contains(bill.number)) << bill.name;
    }

    // expected is one text that has to appear on the page: for the first two lists it comes from
    // the variables, for the third from the data.
    struct List { const char *name; const char *sql; TRepArrayVariable variables; const char *expected; };
    const List lists[] = {
        {"商品收支汇总查询.fr3", "select * from t_totals", {{"KuWeiMC", "吧台"}, {"SJFW", "2024-05-01--2024-05-31"}, {"SPFL", "全部分类"}}, "2024-05-01--2024-05-31"},
        {"商品收支明细查询.fr3", "select * from v_SR_LinesbookExport", {{"KuWeiMC", "吧台"}, {"SJFW", "x"}, {"Type", "出库"}, {"SPFL", "全部分类"}}, "出库"},
        {"商品库存信息列表.fr3", "select * from v_SR_Store where KuFangBM = '00001'", {{"KuWeiMC", "吧台"}, {"PinYinMa", "qd"}}, "48.00"},
    };
    for (const List &list : lists) {
        shipTemplate(QString::fromUtf8(list.name));
        QStringList texts;
        onNextModal<TfrmReportPreview>([&](TfrmReportPreview *window) {
            texts = window->report().textValues();
            window->actClose->trigger();
        });
        SysData->PrintList(QString::fromUtf8(list.sql), "", QString::fromUtf8(list.name), list.variables, true);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(list.expected))) << list.name;
    }
    // Counted over all seven templates: none of them was reported missing or brought up another
    // message.
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PrintingTest, PreviewSavesOpensExportsAndFinds)
{
    const print::PreparedReport shown = previewList("");
    // Built directly from a report and driven through its methods, so no modal handler is needed.
    TfrmReportPreview window(shown);
    EXPECT_FALSE(window.actEdit->isEnabled());

    // Given without an extension, to show that saveReport adds .fpx and returns the full name.
    const QString saved = dir.filePath("list");
    boxes.fileNext(saved);
    EXPECT_EQ(window.saveReport(), saved + ".fpx");
    // The saved file is loaded again and must hold the same texts in the same order.
    EXPECT_EQ(loadPreparedReport(saved + ".fpx").textValues(), shown.textValues());

    // The braces matter: with PreparedReport() this line would declare a function. The window
    // starts with an empty report, so the texts compared below can come only from the opened file.
    TfrmReportPreview other(print::PreparedReport{});
    boxes.fileNext(saved + ".fpx");
    EXPECT_EQ(other.openReport(), saved + ".fpx");
    EXPECT_EQ(other.report().textValues(), shown.textValues());

    boxes.fileNext(dir.filePath("list.csv"));
    EXPECT_EQ(window.exportReport(), dir.filePath("list.csv"));
    EXPECT_TRUE(QString::fromUtf8(fileBytes(dir.filePath("list.csv"))).contains("0201"));

    // The result is 1 for a text in the report and 0 for one that is not there; neither opens a
    // message box.
    EXPECT_EQ(window.findText("0102"), 1);
    EXPECT_EQ(window.findText("不存在"), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST(ReportTemplate, ErrorsNameTheLine)
{
    const QByteArray bad = "<report>\n  <band kind=\"middle\" height=\"5\"/>\n</report>\n";
    try {
        reportFromTemplate(bad, "x.fr3");
        FAIL() << "accepted";
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains("x.fr3第2行")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("kind=\"middle\"")) << e.message().toStdString();
    }
    // The three templates below fail in other ways: a header for a detail that is not in the
    // report, a text without y, width and height, and a root element that is no report.
    EXPECT_THROW(reportFromTemplate("<report><band kind=\"detailHeader\" height=\"5\" detail=\"none\"/></report>"),
                 TemplateError);
    EXPECT_THROW(reportFromTemplate("<report><band kind=\"title\" height=\"5\"><text name=\"a\" x=\"1\"/></band></report>"),
                 TemplateError);
    EXPECT_THROW(reportFromTemplate("<nothing/>"), TemplateError);
}

TEST(ReportTemplate, AFileIsReadOnlyUpToTheTemplateBound)
{
    QTemporaryDir dir;
    const QString large = dir.filePath("large.fr3");
    {
        // The inner block closes the file before it is read, so that all its bytes are written
        // out.
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the bound, the smallest size that must be refused.
        f.write(QByteArray(kMaxTemplateBytes + 1, ' '));
    }
    // /dev/zero never ends and reports a size of 0, so the bound has to hold while reading; a
    // check of the file size alone would let it through.
    for (const QString &path : {large, QString("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        try {
            reportFromTemplateFile(path);
            FAIL() << "read";
        } catch (const TemplateError &e) {
            EXPECT_EQ(e.message(), QString("报表模板%1大于%2字节，不是报表模板。")
                                       .arg(path)
                                       .arg(kMaxTemplateBytes));
        }
    }
}

TEST(ReportTemplate, RefusesNumbersThatAreNoLengthsOrCopyCountsNamingLineAndColumn)
{
    // One attribute put into one line of a small template. line is both the line the error must
    // name and the element that gets the attribute.
    struct Case {
        const char *what;
        int line;       // 1 report, 2 page, 3 band, 4 text, 5 line
        const char *attribute;
        const char *why; // empty: accepted
    };
    // NaN and infinity are refused as no numbers, before any range is looked at. Lengths may not
    // be negative, but positions may: x="-5" is accepted. Copies must be whole and from 1 to 999,
    // with both 1000 and the accepted 999 tried at the upper bound; a scale lies between 0 and 9.
    const Case cases[] = {
        {"copies beyond 999", 1, R"(copies="1000")", R"(copies="1000" is not a whole number from 1 to 999)"},
        {"copies 1e9", 1, R"(copies="1e9")", R"(copies="1e9" is not a whole number from 1 to 999)"},
        {"copies NaN", 1, R"(copies="nan")", R"(copies="nan" is not a number)"},
        {"copies 0", 1, R"(copies="0")", R"(copies="0" is not a whole number from 1 to 999)"},
        {"copies 2.5", 1, R"(copies="2.5")", R"(copies="2.5" is not a whole number from 1 to 999)"},
        {"copies 999", 1, R"(copies="999")", ""},
        {"negative page width", 2, R"(width="-210")", R"(width="-210" is negative)"},
        {"infinite margin", 2, R"(margin="inf")", R"(margin="inf" is not a number)"},
        {"negative left margin", 2, R"(left="-1")", R"(left="-1" is negative)"},
        {"band height NaN", 3, R"(height="NaN")", R"(height="NaN" is not a number)"},
        {"negative band height", 3, R"(height="-5")", R"(height="-5" is negative)"},
        {"negative text width", 4, R"(width="-1")", R"(width="-1" is negative)"},
        {"negative font size", 4, R"(size="-12")", R"(size="-12" is negative)"},
        {"infinite text position", 4, R"(x="-inf")", R"(x="-inf" is not a number)"},
        {"huge scale", 4, R"(scale="1e300")", R"(scale="1e300" is not between 0 and 9)"},
        {"negative text position", 4, R"(x="-5")", ""},
        {"negative line width", 5, R"(width="-0.2")", R"(width="-0.2" is negative)"},
        {"line end NaN", 5, R"(x2="nan")", R"(x2="nan" is not a number)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One element to a line, with the start tags left open so that attributes can still be
        // added. The last two lines only close the band and the report, and the loop leaves them
        // as they are.
        QStringList lines = {
            R"(<report title="t")",
            R"(  <page orientation="portrait")",
            R"(  <band kind="title" name="b")",
            R"(    <text name="a" y="0" height="5")",
            R"(    <line name="l" x1="0" y1="0" y2="0")",
            R"(  </band>)",
            R"(</report>)",
        };
        // Defaults for the attributes a case may replace.
        const QStringList defaults[] = {{}, {}, {R"(height="6")"}, {R"(x="0")", R"(width="10")"}, {R"(x2="10")"}};
        for (int i = 0; i < 5; ++i) {
            QStringList attributes;
            const QString own = QString::fromUtf8(c.attribute);
            const QString ownName = own.section('=', 0, 0);
            for (const QString &d : defaults[i])
                if (i + 1 != c.line || d.section('=', 0, 0) != ownName)
                    attributes << d;
            if (i + 1 == c.line)
                attributes << own;
            lines[i] += (attributes.isEmpty() ? "" : " " + attributes.join(' '));
            // The page and the line are closed at once, the text gets its content and end tag, and
            // the report and the band stay open for what they contain.
            lines[i] += i == 1 || i == 4 ? "/>" : i == 3 ? ">x</text>" : ">";
        }
        const QByteArray xml = lines.join('\n').toUtf8();
        if (QByteArray(c.why).isEmpty()) {
            EXPECT_NO_THROW(reportFromTemplate(xml, "t.fr3")) << xml.constData();
            continue;
        }
        try {
            reportFromTemplate(xml, "t.fr3");
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << xml.constData();
        } catch (const TemplateError &e) {
            const QString &line = lines[c.line - 1];
            // The column is that of the > ending the start tag, counted from 1, not that of the
            // attribute. With width="-210" the page line has its > at index 44, so the message
            // says column 45.
            EXPECT_EQ(e.message(), QString("报表模板t.fr3第%1行第%2列有误：%3")
                                       .arg(c.line)
                                       .arg(line.indexOf('>') + 1)
                                       .arg(QString::fromUtf8(c.why)));
        }
    }
    // The largest accepted number reaches the report unchanged, even from a report without pages
    // or bands.
    EXPECT_EQ(reportFromTemplate("<report copies=\"999\"/>")->copies(), 999);
}

} // namespace
} // namespace stock
