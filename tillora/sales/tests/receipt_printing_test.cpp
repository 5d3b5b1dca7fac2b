/*
 * Prints receipts against a test database and checks the reports that the fixture's printer
 * captured. Each test first writes switches and rows with SQL, then calls PrintBillReceipt or
 * PrintReceipt, and last reads the prepared texts by object name, so the rows must be in place
 * before the print call. The parameterized suite covers the number of copies and their subtitles;
 * the single tests cover history lines, recharges, an empty parameter table, a machine without a
 * printer and the PDF form.
 */
#include "print/testing/PdfTools.h"
#include "print/PrintError.h"
#include "print/Printing.h"
#include "receipt_fixture.h"
#include <QPrinterInfo>

namespace tillora {

namespace {

using ReceiptPrint = ReceiptFixture;

// The report must hold the object, since the result of findText is dereferenced unchecked. The
// default name fits the bill receipts; the recharge receipt has its subtitle in QRLabel16.
QString subtitleOf(const print::PreparedReport &receipt, const char *object = "QRLabel2")
{
    return receipt.findText(object)->text;
}

// Every text of the receipt but the subtitle.
QStringList withoutSubtitle(const print::PreparedReport &receipt, const char *object = "QRLabel2")
{
    QStringList texts;
    for (const auto &page : receipt.pages) {
        for (const auto &text : page.texts) {
            // Object name and text are joined, as in "QRLabel17=谢谢惠顾", so two copies compare equal
            // only when the same objects carry the same texts in the same order.
            if (text.object != object)
                texts << text.object + '=' + text.text;
        }
    }
    return texts;
}

struct CopyCase {
    const char *name;
    ReceiptKind kind;
    bool stubSwitch;
    // One expected subtitle per copy, in print order; the size of the list is also the expected
    // number of copies.
    QStringList subtitles;
};

class ReceiptCopies : public ReceiptFixture, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(ReceiptCopies, PrintOnceOrWithAStubThatDiffersOnlyInTheSubtitle)
{
    const CopyCase &c = GetParam();
    exec("update T_经营参数 set 启用打印存根联 = ?", {c.stubSwitch ? 1 : 0});
    addLine("0101", "青岛啤酒", 12.5, 2);
    if (c.kind == ReceiptKind::BillReprint)
        dm->FillBillHeader(kBill); // the bill query's list, current row on the bill
    PrintBillReceipt(*dm, nullptr, c.kind, kBill);

    // This must stop the test on a mismatch, because the loop uses the printer's count to index
    // c.subtitles.
    ASSERT_EQ(printer.count(), c.subtitles.size());
    for (int i = 0; i < printer.count(); ++i) {
        EXPECT_EQ(subtitleOf(printer.printed()[i]), c.subtitles[i]);
        EXPECT_EQ(withoutSubtitle(printer.printed()[i]), withoutSubtitle(printer.printed()[0]));
        EXPECT_EQ(printer.printed()[i].findText("QRLabel14")->text, ">>>星光酒吧<<<");
        EXPECT_EQ(printer.printed()[i].findText("QRLabel17")->text, "谢谢惠顾");
        EXPECT_EQ(printer.printed()[i].findText("QRDBText4")->text, "青岛啤酒");
    }
    // The global form pointer must be null again once printing returns; the recharge test sees it
    // set while its fill callback runs.
    EXPECT_EQ(frmQRAccountUnit, nullptr);
    EXPECT_TRUE(dm->ADOQueryAccountUnit.isOpen()) << "the data module's data sets stay open";
    EXPECT_TRUE(dm->ADOQueryPrintConsume_LargessDetail.isOpen());
}

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in its
// messages instead of the bytes of the struct.
void PrintTo(const CopyCase &c, std::ostream *os)
{
    *os << c.name;
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores. The reprint case has the switch on and still expects a single copy.
INSTANTIATE_TEST_SUITE_P(
    Callers, ReceiptCopies,
    ::testing::Values(
        CopyCase{"sales", ReceiptKind::SalesSettlement, false, {"消费小票(第一联)"}},
        CopyCase{"sales_stub", ReceiptKind::SalesSettlement, true, {"消费小票(第一联)", "消费小票(第二联)"}},
        CopyCase{"deduction", ReceiptKind::QuickDeduction, false, {"消费小票(顾客联)"}},
        CopyCase{"deduction_stub", ReceiptKind::QuickDeduction, true, {"消费小票(顾客联)", "消费小票(存根联)"}},
        CopyCase{"reprint_ignores_stub", ReceiptKind::BillReprint, true, {"消费小票"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReceiptPrint, ReprintPrintsTheBillQuerysCurrentRowWithHistoryLines)
{
    exec("insert into T_帐单库 (帐单号, 查询日期, 收银员代码, 应收金额, 实收金额) "
         "values ('202403080000007', '2024-03-08', '000002', 300000, 300000)");
    // Two history lines go in and the second is then marked cancelled, so the receipt may list
    // only 爆米花.
    exec("insert into T_历史消费明细库 (ID, 帐单号, 菜品代码, 菜品名称, 单价, 数量, 金额, 查询日期) values "
         "(1, '202403080000007', '0301', '爆米花', 150000, 2, 300000, '2024-03-08'), "
         "(2, '202403080000007', '0302', '取消的', 90000, 1, 90000, '2024-03-08')");
    exec("update T_历史消费明细库 set 取消单否 = 1 where ID = 2");
    // The bill number has 15 characters, so substr starts at position 10 and yields the last six,
    // 000007, which QRDBText1 must show.
    dm->RunSQL(dm->ADOQueryAccountUnit,
               "select *, substr(帐单号, length(帐单号) - 5) as 单号 from T_帐单库 order by 帐单号", {}, true);
    // The reprint takes its heading from the row the query stands on, so the cursor has to be on
    // this bill before printing.
    ASSERT_TRUE(dm->ADOQueryAccountUnit.locate("帐单号", "202403080000007"));

    PrintBillReceipt(*dm, nullptr, ReceiptKind::BillReprint, "202403080000007", BillTables::History);
    ASSERT_EQ(printer.count(), 1);
    const print::PreparedReport &receipt = printer.last();
    EXPECT_EQ(receipt.findText("QRDBText1")->text, "000007");
    EXPECT_EQ(receipt.findText("QRDBText2")->text, "000002");
    QStringList lines;
    for (const auto &text : receipt.pages[0].texts) {
        // The detail object occurs once per printed line, so collecting its texts gives the dishes
        // in print order.
        if (text.object == "QRDBText4")
            lines << text.text;
    }
    EXPECT_EQ(lines, QStringList({"爆米花"}));
}

TEST_F(ReceiptPrint, RechargeReceiptWithItsOwnStubSwitch)
{
    // The two switches are set against each other: a receipt that read the sales switch would
    // print two copies here.
    exec("update T_经营参数 set 启用打印存根联 = 1, 启用打印充值存根联 = 0");
    // The callback runs while the form is the global one and before the copies are prepared. It
    // appends to the label's text, so the caption 收 银 员： stays in front of 000001.
    auto fill = [](TfrmQRAccountUnit &form) {
        EXPECT_EQ(frmQRAccountUnit, &form);
        form.QRLabel57->setText(form.QRLabel57->text() + "000001");
        form.QRLabel68->setText(form.QRLabel68->text() + "000123");
    };
    PrintReceipt(*dm, nullptr, ReceiptKind::CardRecharge, fill);
    ASSERT_EQ(printer.count(), 1) << "the sales stub switch does not apply";
    EXPECT_EQ(subtitleOf(printer.last(), "QRLabel16"), "消费小票(充值小票第一联)");
    EXPECT_EQ(printer.last().findText("QRLabel15")->text, ">>>星光酒吧<<<");
    EXPECT_EQ(printer.last().findText("QRLabel67")->text, "谢谢惠顾");
    EXPECT_EQ(printer.last().findText("QRLabel57")->text, "收 银 员：000001");

    // Without clearing, the copy from the first half would count too and the total would be three
    // instead of two.
    printer.clear();
    exec("update T_经营参数 set 启用打印充值存根联 = 1");
    PrintReceipt(*dm, nullptr, ReceiptKind::CardRecharge, fill);
    ASSERT_EQ(printer.count(), 2);
    EXPECT_EQ(subtitleOf(printer.printed()[1], "QRLabel16"), "消费小票(充值小票第二联)");
    EXPECT_EQ(withoutSubtitle(printer.printed()[0], "QRLabel16"), withoutSubtitle(printer.printed()[1], "QRLabel16"));
}

TEST_F(ReceiptPrint, WithoutBusinessParametersTheHeadingsAreEmpty)
{
    // With no parameter row the shop name and the subtitle's leading words are empty, leaving only
    // "(第一联)", and a single copy is printed, as with the stub switch off.
    exec("delete from T_经营参数");
    PrintBillReceipt(*dm, nullptr, ReceiptKind::SalesSettlement, kBill);
    ASSERT_EQ(printer.count(), 1);
    EXPECT_EQ(printer.last().findText("QRLabel14")->text, "");
    EXPECT_EQ(subtitleOf(printer.last()), "(第一联)");
}

TEST_F(ReceiptPrint, MissingPrinterReachesTheCaller)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    // An empty handler takes the capturing printer out of the way, so the call looks for a real
    // one and has to fail with PrintError.
    print::setDirectPrintHandler({});
    EXPECT_THROW(PrintBillReceipt(*dm, nullptr, ReceiptKind::SalesSettlement, kBill), print::PrintError);
    EXPECT_EQ(frmQRAccountUnit, nullptr);
}

TEST_F(ReceiptPrint, PdfOfAReceiptKeepsChineseAndThePaperWidth)
{
    exec("update T_帐单库 set 会员卡编号 = '000123'");
    addCard("000123", "01", 150, 30);
    // The lines come to 25 + 38 = 63, yet the expected total is 123.50: the totals come from the
    // bill's own row, not from adding up the lines.
    addLine("0101", "青岛啤酒", 12.5, 2);
    addLine("0102", "大果盘", 38, 1);
    PrintBillReceipt(*dm, nullptr, ReceiptKind::SalesSettlement, kBill);
    ASSERT_EQ(printer.count(), 1);
    const QString pdf = QDir(baseDir()).filePath("receipt.pdf");
    print::writePdf(printer.last(), pdf);

    // The tolerance is half a PDF point: a point is 25.4 / 72 mm, about 0.353, so the width may be
    // off by about 0.176 mm.
    EXPECT_NEAR(pdftools::pageSizeMm(pdf).width(), 72.2, 25.4 / 72.0 / 2.0);
    // simplified() turns each run of spaces and line breaks into one space, so the expected
    // strings are written with single spaces whatever the layout.
    const QString text = pdftools::text(pdf).simplified();
    for (const char *expected : {">>>星光酒吧<<<", "消费小票(第一联)", "单 号： 000042", "收 银 员： 000001",
                                 "产品名称 单价 数量 金额", "青岛啤酒 12.5 2 25", "大果盘 38 1 38",
                                 "合 计： 123.50", "实收金额： 111.00", "付款方式： 现金", "会员卡号： 000123 (储值卡)",
                                 "卡 余 额： 150 卡 积 分：30", "谢谢惠顾"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " missing in:\n" << text.toStdString();
}

} // namespace

} // namespace tillora
