/*
 * Lays out receipts without a printer and checks the prepared pages: their bands, texts, styles
 * and positions. Sales receipts take their content from the bill, its lines and its card, so those
 * tests write rows first, then build the form and call PrepareLayout(). Recharge receipts are the
 * other mode of the same form, where the caller fills in the labels and no data is read. Two
 * layouts are also checked for colliding texts and saved as pictures.
 */
#include "receipt_fixture.h"
#include "print/testing/LayoutCheck.h"
#include "ui/testing/Screenshot.h"

namespace tillora {

namespace {

using Receipt = ReceiptFixture;

QStringList textsOf(const print::PreparedReport &receipt)
{
    return receipt.textValues();
}

TEST_F(Receipt, SalesLayoutPrintsTitleLinesAndTotalsInReadingOrder)
{
    addLine("0101", "青岛啤酒", 12.5, 4);
    addLine("0202", "果盘(大)", 38, 1);
    auto form = salesForm();
    // Title, subtitle and footer are set by the caller before the layout is prepared, as they do
    // not come from the bill row.
    form->QRLabel14->setText(">>>星光酒吧<<<");
    form->QRLabel2->setText("消费小票(第一联)");
    form->QRLabel17->setText("谢谢惠顾");
    const print::PreparedReport receipt = form->PrepareLayout();

    ASSERT_EQ(receipt.pageCount(), 1);
    // The line band appears once per bill line, here twice, under a single line header.
    EXPECT_EQ(receipt.pages[0].bandNames(),
              QStringList({"TitleBand1", "QRBandLargessTitle", "QRSubDetailLargess", "QRSubDetailLargess",
                           "SummaryBand1"}));
    // Texts on the same row are joined with a blank. The bill number prints as its last six
    // digits, so 202403090000042 becomes 000042. Totals come from the bill row and not from the
    // lines: those add up to 50 + 38 = 88, yet 123.50 is printed.
    EXPECT_EQ(receipt.pages[0].rowTexts(),
              QStringList({">>>星光酒吧<<<", "消费小票(第一联)", "单    号： 000042 收 银 员： 000001",
                           "消费日期： 2024-03-09 21:15:08", "产品名称 单价 数量 金额", "青岛啤酒 12.5 4 50",
                           "果盘(大) 38 1 38", "折扣率： 90 % 折扣额： 12.5", "合    计： 123.50",
                           "实收金额： 111.00", "付款方式： 现金", "谢谢惠顾"}));
    EXPECT_DOUBLE_EQ(receipt.page.sizeMm.width(), 72.2);
    EXPECT_DOUBLE_EQ(receipt.page.sizeMm.height(), 94.2);
    EXPECT_DOUBLE_EQ(receipt.page.marginsMm.bottom(), 1.0);
    EXPECT_TRUE(receipt.findText("QRDBText11")->style.bold);
    EXPECT_EQ(receipt.findText("QRDBText11")->style.sizePx, 16);
}

TEST_F(Receipt, BillWithoutLinesPrintsNoLineHeaderAndNoLines)
{
    auto form = salesForm();
    const print::PreparedReport receipt = form->PrepareLayout();
    // Both bands must be off. If only the line band were, the column titles would still print
    // above nothing.
    EXPECT_FALSE(form->QRBandLargessTitle->isEnabled());
    EXPECT_FALSE(form->QRSubDetailLargess->isEnabled());
    EXPECT_EQ(receipt.pages[0].bandNames(), QStringList({"TitleBand1", "SummaryBand1"}));
    EXPECT_FALSE(textsOf(receipt).contains("产品名称"));
}

TEST_F(Receipt, BillWithoutCardPrintsNoCardBlockAndNoGap)
{
    addLine("0101", "青岛啤酒", 12.5, 1);
    // The lambda runs at once, so the card is on the bill only for this first layout. The prepared
    // report outlives its temporary form and keeps its texts after the data changes below.
    const print::PreparedReport withCard = [&] {
        addCard("000123", "01", 150, 30);
        billOnCard("000123");
        return salesForm()->PrepareLayout();
    }();
    // A number made up of blanks counts as no card.
    billOnCard(" ");
    const print::PreparedReport withoutCard = salesForm()->PrepareLayout();

    EXPECT_TRUE(textsOf(withCard).contains("会员卡号："));
    for (const char *object : {"QRLabelMemCardID", "QRDBText10", "QRLabel13", "QRLabelBalance"})
        EXPECT_EQ(withoutCard.findText(object), nullptr) << object;
    // The footer follows the payment row: the card block leaves no blank space.
    const double footerWith = withCard.findText("QRLabel17")->rectMm.top();
    const double footerWithout = withoutCard.findText("QRLabel17")->rectMm.top();
    // The card block takes up 10 mm, and the footer must move up by exactly that when the block is
    // missing.
    EXPECT_NEAR(footerWith - footerWithout, 10.0, 1e-9);
    EXPECT_EQ(textsOf(withoutCard).last(), withCard.pages[0].texts.last().text);
}

// One card with the texts expected for it. The expected kind comes from the class row that
// classCode points to, not from the card row.
struct CardCase {
    const char *name;
    const char *classCode;
    double balance;
    int points;
    const char *kind;
    const char *balanceLine;
};

class ReceiptCard : public ReceiptFixture, public ::testing::WithParamInterface<CardCase> {};

TEST_P(ReceiptCard, PrintsKindAndBalanceLineOfTheCardClass)
{
    const CardCase &c = GetParam();
    // A five-character number: with its blank it still fits the column on both engines.
    addCard("00123", c.classCode, c.balance, c.points);
    billOnCard("00123 "); // trimmed before the card is looked up
    const print::PreparedReport receipt = salesForm()->PrepareLayout();
    EXPECT_EQ(receipt.findText("QRLabelMemCardID")->text, "会员卡号：");
    // Trimming applies only to the lookup; the number prints as stored, with its trailing blank.
    EXPECT_EQ(receipt.findText("QRDBText10")->text, "00123 ");
    EXPECT_EQ(receipt.findText("QRLabel13")->text, QString::fromUtf8(c.kind));
    EXPECT_EQ(receipt.findText("QRLabelBalance")->text, QString::fromUtf8(c.balanceLine));
}

// GoogleTest finds this overload by argument type and uses it in its output. Without it, the
// parameter would be shown as raw bytes.
void PrintTo(const CardCase &c, std::ostream *os)
{
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReceiptCard,
    ::testing::Values(CardCase{"stored_value", "01", 150, 30, "(储值卡)", "卡 余 额： 150  卡 积 分：30"},
                      CardCase{"stored_value_cents", "01", 88.8, 0, "(储值卡)", "卡 余 额： 88.8  卡 积 分：0"},
                      CardCase{"count_card", "02", 7, 2, "(计次卡)", "卡 余 额： 7  卡 积 分：2"},
                      CardCase{"discount_card", "03", 500, 45, "(折扣卡)", "卡 积 分： 45"},
                      CardCase{"unknown_class", "09", 10, 5, "()", "卡 积 分： 5"}),
    [](const auto &info) { return std::string(info.param.name); });

// Here the card row itself is missing, so the kind is empty rather than the "()" of a card whose
// class is unknown.
TEST_F(Receipt, CardNumberUnknownToTheCardTablePrintsTheNumberAlone)
{
    billOnCard("000999");
    const print::PreparedReport receipt = salesForm()->PrepareLayout();
    EXPECT_EQ(receipt.findText("QRDBText10")->text, "000999");
    EXPECT_EQ(receipt.findText("QRLabel13")->text, "");
    EXPECT_EQ(receipt.findText("QRLabelBalance")->text, "");
}

TEST_F(Receipt, TotalsPrintWithTwoDecimalsOtherAmountsAsStored)
{
    // The received amount 799990 is 79.999, which two decimals round to "80.00". The discount 5000
    // is 0.5 and prints as it is, without padding.
    exec("update T_帐单库 set 应收金额 = 800000, 实收金额 = 799990, 折扣金额 = 5000");
    addLine("0101", "咖啡", 25.25, 2);
    const print::PreparedReport receipt = salesForm()->PrepareLayout();
    EXPECT_EQ(receipt.findText("QRDBText11")->text, "80.00");
    EXPECT_EQ(receipt.findText("QRDBText12")->text, "80.00");
    EXPECT_EQ(receipt.findText("QRDBText9")->text, "0.5");
    EXPECT_EQ(receipt.findText("QRDBText5")->text, "25.25");
    EXPECT_EQ(receipt.findText("QRDBText7")->text, "50.5");
}

TEST_F(Receipt, ManyLinesGoOnToAFurtherPageUnderTheLineHeaderAgain)
{
    // 13 lines fill the first page under the title and the line header.
    for (int i = 1; i <= 15; ++i)
        addLine(QString("01%1").arg(i, 2, 10, QChar('0')), QString("商品%1").arg(i), 10, 1);
    // Of the 15 lines, 13 go on the first page and the other 2 on the second.
    const print::PreparedReport receipt = salesForm()->PrepareLayout();
    ASSERT_EQ(receipt.pageCount(), 2);
    QStringList lines;
    for (const auto &page : receipt.pages) {
        for (const auto &text : page.texts) {
            // This object prints once per line, so counting it over both pages shows whether a
            // line was lost or printed twice at the page break.
            if (text.object == "QRDBText4")
                lines << text.text;
        }
    }
    EXPECT_EQ(lines.size(), 15) << "every line prints once";
    // The line header must open the second page too, and the totals must close it, below the last
    // lines.
    EXPECT_EQ(receipt.pages[1].bands.first().name, "QRBandLargessTitle");
    EXPECT_EQ(receipt.pages[1].bands.last().name, "SummaryBand1");
}

// Both layouts painted on a picture, with long names and large numbers: no
// text runs into another text or a rule, and a line's quantity stands apart
// from its amount.
TEST_F(Receipt, PaintedReceiptsKeepEveryTextClearOfTheOthers)
{
    addLine("0101", "青岛啤酒", 12.5, 4);
    addLine("0202", "果盘(大)", 38, 12);
    addLine("0303", "皇家礼炮21年苏格兰威士忌", 1680, 100);
    addCard("000123", "01", 1234.5, 30);
    billOnCard("000123");
    auto form = salesForm();
    form->QRLabel14->setText(">>>星光酒吧<<<");
    form->QRLabel2->setText("消费小票(第一联)");
    const print::PreparedReport sales = form->PrepareLayout();
    // The faults are joined into one string, so a failure lists them all instead of only their
    // number.
    EXPECT_EQ(print::testing::layoutFaults(sales).join(u'\n').toStdString(), "");
    ui::testing::saveScreenshot(print::testing::pageImage(sales, 0, 300), "receipt-sales");

    TfrmQRAccountUnit recharge(*dm, nullptr, 1);
    recharge.QRLabel15->setText(">>>星光酒吧<<<");
    recharge.QRLabel16->setText("消费小票(充值小票第一联)");
    // The label already holds its caption, so the value is appended; setting the value alone would
    // lose the caption.
    recharge.QRLabel57->setText(recharge.QRLabel57->text() + "000001");
    recharge.QRLabel55->setText(recharge.QRLabel55->text() + "2024-03-09 20:00:00");
    recharge.QRLabel68->setText(recharge.QRLabel68->text() + "000123" + "  (储值卡)");
    recharge.QRLabel66->setText(recharge.QRLabel66->text() + "1234.5" + "元");
    // The amounts are made long on purpose and still add up: 1234.5 before plus 10000 paid gives
    // 11234.5.
    recharge.QRLabel75->setText(recharge.QRLabel75->text() + "11234.5" + "元");
    recharge.QRLabel73->setText(recharge.QRLabel73->text() + "10000" + "元");
    recharge.QRLabel76->setText(recharge.QRLabel76->text() + "30");
    const print::PreparedReport receipt = recharge.PrepareLayout();
    EXPECT_EQ(print::testing::layoutFaults(receipt).join(u'\n').toStdString(), "");
    ui::testing::saveScreenshot(print::testing::pageImage(receipt, 0, 300), "receipt-recharge");
}

TEST_F(Receipt, RechargeLayoutPrintsTheCallersLabels)
{
    TfrmQRAccountUnit form(*dm, nullptr, 1);
    EXPECT_EQ(form.PrintMode, 1);
    // The footer has a default text, which the caller's text replaces further down.
    EXPECT_EQ(form.QRLabel67->text(), "欢迎再次光临");
    form.QRLabel15->setText(">>>星光酒吧<<<");
    form.QRLabel16->setText("消费小票(充值小票第一联)");
    form.QRLabel57->setText(form.QRLabel57->text() + "000001");
    form.QRLabel55->setText(form.QRLabel55->text() + "2024-03-09 20:00:00");
    form.QRLabel68->setText(form.QRLabel68->text() + "000123" + "  (储值卡)");
    form.QRLabel18->setText(form.QRLabel18->text() + "张三");
    // The form does no arithmetic: 50 before, 250 after and 200 paid are separate texts, and the
    // caller has to make them agree.
    form.QRLabel66->setText(form.QRLabel66->text() + "50" + "元");
    form.QRLabel75->setText(form.QRLabel75->text() + "250" + "元");
    form.QRLabel73->setText(form.QRLabel73->text() + "200" + "元");
    form.QRLabel76->setText(form.QRLabel76->text() + "30");
    form.QRLabel67->setText("谢谢惠顾");
    const print::PreparedReport receipt = form.PrepareLayout();
    EXPECT_EQ(receipt.pages[0].rowTexts(),
              QStringList({">>>星光酒吧<<<", "消费小票(充值小票第一联)", "收 银 员：000001",
                           "充值日期：2024-03-09 20:00:00", "会员卡号：000123  (储值卡)", "顾客名称：张三",
                           "充前余额：50元", "充后余额：250元", "实收金额：200元", "卡内积分：30", "谢谢惠顾"}));
    EXPECT_TRUE(receipt.findText("QRLabel66")->style.bold);
    EXPECT_DOUBLE_EQ(receipt.page.sizeMm.width(), 72.2);
}

TEST_F(Receipt, ConstructorsKeepTheModeAndTheRechargeModeReadsNoData)
{
    // Both bill data sets are closed first, so a recharge form that depended on them would show up
    // here. The later salesForm() call fills them again.
    dm->ADOQueryAccountUnit.close();
    dm->ADOQueryPrintConsume_LargessDetail.close();
    TfrmQRAccountUnit recharge(*dm, nullptr, 1);
    EXPECT_EQ(recharge.PrintMode, 1);
    // Compares addresses, so Layout() has to return the form's own report for that mode and not a
    // copy.
    EXPECT_EQ(&recharge.Layout(), &recharge.QuickRep4);
    auto sales = salesForm();
    EXPECT_EQ(sales->PrintMode, 0);
    EXPECT_EQ(&sales->Layout(), &sales->QuickRep1);
}

} // namespace

} // namespace tillora
