// Money on the sales screen: amounts show alike in the grid, the boxes and the
// receipt; the amount due is the screen's own; the database has the last word.
#include "DataGrid.h"
#include "NumericEdit.h"
#include "OrderDishMessages.h"
#include "SettlementFixture.h"
#include "print/testing/PdfTools.h"
#include "print/testing/RecordingPrinter.h"
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace tillora {

namespace {

const QString kConfirm = QStringLiteral("是否【确认】落单？");

} // namespace

class OrderDishMoney : public SettlementFixture {
protected:
    QString gridText(int row, int column)
    {
        const auto *model = form->DBAdvStringGrid->model();
        return model->data(model->index(row, column)).toString();
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ui::BoxRequest &box : boxes.boxes())
            texts << box.text;
        return texts;
    }
};

TEST_F(OrderDishMoney, AmountsShowAlikeInTheGridTheBoxesAndTheReceipt)
{
    const struct {
        const char *code;
        double price;
        const char *shown;
    } items[] = {{"0701", 2.675, "2.68"}, {"0702", 1.005, "1.01"}, {"0703", 0.125, "0.13"},
                 {"0704", 99999.995, "100000.00"}};
    for (const auto &i : items)
        addCatalogueItem(i.code, i.code, "01", i.price, false);
    TDModTestAccess::options(*dm).SysOpt_CanPrintPayAcc = true;
    print::testing::RecordingPrinter printer;
    openScreen();
    for (const auto &i : items)
        addItem(i.code);

    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(items[row].code);
        EXPECT_EQ(gridText(row, 2), items[row].shown); // 单价 under "0.00"
        EXPECT_EQ(gridText(row, 5), items[row].shown); // 金额, rounded once to cents when the line was added
    }
    EXPECT_EQ(form->edShouldMoney->text(), "100003.82");
    EXPECT_EQ(form->edFactMoney->text(), "100003.82");
    EXPECT_EQ(form->EditSumMoney->text(), "100003.82");
    EXPECT_EQ(form->Edit1->text(), "100003.82");

    // A voucher above the amount due leaves nothing for the cash box, never a negative amount.
    click(form->CheckBox4);
    typeAmount(form->Edit4, "100004.32");
    form->RecalcBill();
    EXPECT_EQ(form->Edit1->text(), ".00");
    click(form->CheckBox4);
    EXPECT_EQ(form->Edit1->text(), ".00");
    typeAmount(form->Edit1, "100003.82");

    boxes.answerNext(ui::Answer::Yes);
    pressSettle();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(printer.count(), 1);
    const QString pdf = QDir(baseDir()).filePath("money.pdf");
    print::writePdf(printer.last(), pdf);
    const QStringList printed = pdftools::text(pdf).simplified().split(' ');
    for (const char *expected : {"2.675", "2.68", "1.005", "1.01", "0.125", "0.13", "99999.995", "100000",
                                 "100003.82"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << " in "
                                                                   << printed.join(' ').toStdString();
    EXPECT_EQ(printed.count("100003.82"), 2); // 合计 and 实收金额 under "0.00"
}

// A typed amount due would defeat the allowance and the card rules: the box takes no typing.
TEST_F(OrderDishMoney, TheAmountDueCannotBeTypedAndAShortTenderIsRefused)
{
    openScreen();
    addItem("0101"); // 15.00; the demo venue allows 5 of rounding off
    QTest::mouseClick(form->edFactMoney, Qt::LeftButton);
    form->edFactMoney->selectAll();
    QTest::keyClicks(form->edFactMoney, "1");
    QTest::keyClick(form->edFactMoney, Qt::Key_Tab);
    EXPECT_TRUE(form->edFactMoney->isReadOnly());
    EXPECT_EQ(form->edFactMoney->text(), "15.00");
    click(form->CheckBox1);
    click(form->CheckBox1);
    EXPECT_EQ(form->Edit1->text(), "15.00");

    typeAmount(form->Edit1, "1");
    pressSettle();
    EXPECT_EQ(boxTexts(), QStringList{"实收与应收差额超过抹零范围!!!"});
    EXPECT_EQ(boxes.last().caption, kCaptionKestrun);
    EXPECT_EQ(billState(), 0);
    EXPECT_TRUE(payments().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(OrderDishMoney, ADiscountCardWithoutARateChargesTheFullAmount)
{
    exec("update T_会员卡信息 set 折扣率 = NULL where 会员卡编号 = '100001'"); // 金卡: discounts allowed
    openScreen();
    addItem("0101"); // 15.00, discountable
    useCard("100001");
    ASSERT_TRUE(form->CardValid);
    EXPECT_EQ(form->DiscountRate, 100);
    EXPECT_EQ(form->Label19->text(), "100%");
    EXPECT_EQ(form->edFactMoney->text(), "15.00");
    click(form->CheckBox1); // cash off: the card pays alone
    typeAmount(form->Edit2, "15");
    pressSettle();
    EXPECT_EQ(billState(), 1);
    EXPECT_EQ(payments(), (QList<QVariantList>{{"会员卡", 15.0}}));
    EXPECT_DOUBLE_EQ(cardBalance("100001"), 485);
}

// The screen took its allowance at start; the database reads it at settlement.
TEST_F(OrderDishMoney, TheDatabaseRefusesWhatTheScreenLetThrough)
{
    const struct {
        const char *why;
        const char *setup;
        const char *cash;
        const char *text;
    } cases[] = {
        {"allowance switched off", "update T_经营参数 set 启用应收与实收差额限制 = 0", "13", "实收金额与应收金额不符!!!"},
        {"allowance lowered", "update T_经营参数 set 实收与应收差额限制金额 = 1", "13", "实收与应收差额超过抹零范围!!!"},
    };
    TDModTestAccess::options(*dm).SysOpt_CanYSLimit = true;
    TDModTestAccess::options(*dm).SysOpt_YSMoneyLimit = 5;
    openScreen();
    addItem("0101"); // 15.00
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        exec("update T_经营参数 set 启用应收与实收差额限制 = 1, 实收与应收差额限制金额 = 5");
        exec(QString::fromUtf8(c.setup));
        boxes.clear();
        typeAmount(form->Edit1, c.cash);
        pressSettle();
        EXPECT_EQ(boxTexts(), (QStringList{kConfirm, QString::fromUtf8(c.text)}));
        EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        EXPECT_EQ(billState(), 0);
        EXPECT_TRUE(payments().isEmpty());
        EXPECT_TRUE(form->ToolButton1->isEnabled());
    }
}

} // namespace tillora
