// The receipt after a settled bill: only with the printing switch, with a stub
// copy when 启用打印存根联 is set, from the bill row the settlement completed.
#include "NumericEdit.h"
#include "SettlementFixture.h"
#include "print/PrintError.h"
#include "print/testing/PdfTools.h"
#include "print/testing/RecordingPrinter.h"
#include <QCheckBox>
#include <QDir>
#include <QToolButton>

namespace tillora {

// Each test starts with a bill ready to settle, so pressSettle is the one step left to it.
class OrderDishReceipt : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TDModTestAccess::options(*dm).SysOpt_CanPrintPayAcc = true;
        openScreen();
        // 2 × 15 + 38 = 68.00, and 90 % of that is 61.20. Cash of 41.20 and 20 from the card meet
        // it exactly, so no difference is left to round off.
        addItem("0101", 2); // 青岛啤酒 2 × 15, discountable
        addItem("0401");    // 水果拼盘 38, discountable
        useCard("100001");  // 金卡 90 %: due 61.20
        typeAmount(form->Edit1, "41.2");
        typeAmount(form->Edit2, "20");
    }

    // copy counts from 0 and must be below printer.count(), so the tests assert the count first.
    QString text(int copy, const char *object) { return printer.printed().at(copy).findText(object)->text; }

    // Every text of the last receipt, joined by "|".
    QString allTexts()
    {
        QStringList texts;
        for (const auto &page : printer.last().pages) {
            for (const auto &t : page.texts)
                texts << t.text;
        }
        return texts.join('|');
    }

    // As a member it exists before SetUp runs and outlives TearDown, so it covers the whole life
    // of the screen.
    print::testing::RecordingPrinter printer;
};

TEST_F(OrderDishReceipt, NothingIsPrintedWithoutThePrintingSwitch)
{
    // The screen is already open here, so the switch has to be read at settlement. The stub switch
    // is set as well, to show that it prints nothing on its own.
    TDModTestAccess::options(*dm).SysOpt_CanPrintPayAcc = false;
    exec("update T_经营参数 set 启用打印存根联 = 1");
    pressSettle();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(printer.count(), 0);
}

TEST_F(OrderDishReceipt, OneReceiptOfTheSettledBillWithoutTheStubSwitch)
{
    pressSettle();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(printer.count(), 1);
    EXPECT_EQ(text(0, "QRLabel14"), ">>>星光演示酒吧<<<");
    EXPECT_EQ(text(0, "QRLabel2"), "消费小票(第一联)");
    EXPECT_EQ(text(0, "QRLabel17"), "谢谢惠顾，欢迎再次光临");
    const QString all = allTexts();
    // 480 is the card's 500 less the 20 paid with it.
    for (const char *expected : {"000001", "现金、会员卡", "68.00", "61.20", "青岛啤酒", "水果拼盘", "100001",
                                 "(储值卡)", "卡 余 额： 480"}) {
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << " in " << all.toStdString();
    }
}

TEST_F(OrderDishReceipt, AStubCopyFollowsWhenTheStubSwitchIsSet)
{
    // This switch is changed in the table, not in the loaded options, and still takes effect on
    // the open screen.
    exec("update T_经营参数 set 启用打印存根联 = 1");
    pressSettle();
    ASSERT_EQ(printer.count(), 2);
    EXPECT_EQ(text(0, "QRLabel2"), "消费小票(第一联)");
    EXPECT_EQ(text(1, "QRLabel2"), "消费小票(第二联)");

    // Goes through a real PDF to show that the texts reach the page and not just the recorded
    // report.
    const QString pdf = QDir(baseDir()).filePath("stub.pdf");
    print::writePdf(printer.last(), pdf);
    const QString printed = pdftools::text(pdf).simplified();
    for (const char *expected : {"消费小票(第二联)", "现金、会员卡", "61.20", "青岛啤酒"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << " in " << printed.toStdString();
}

TEST_F(OrderDishReceipt, APrintingErrorStillClosesTheSettledBill)
{
    // The error comes once the bill is settled: it is shown, but the bill stays in state 1 and the
    // screen closes as accepted.
    print::setDirectPrintHandler([](const print::PreparedReport &) {
        throw print::PrintError(QStringLiteral("没有默认打印机。"));
    });
    pressSettle();
    EXPECT_EQ(boxes.last().text, "没有默认打印机。");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(billState(), 1);
}

} // namespace tillora
