// Totals, the amount due after the card discount and the tender amounts.
#include "NumericEdit.h"
#include "OrderDishFixture.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tillora {

// A bill of 100 on a discountable item and 50 on one that is not.
class OrderDishTotals : public OrderDishFixture {
protected:
    void SetUp() override
    {
        OrderDishFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The last argument marks the item as discountable. One line of each kind lets a test see
        // whether a discount touches more than it should.
        addCatalogueItem("0601", "套餐A", "01", 100, true);
        addCatalogueItem("0602", "套餐B", "01", 50, false);
        openScreen();
        addItem("0601");
        addItem("0602");
    }
};

TEST_F(OrderDishTotals, TheCardDiscountAppliesToTheDiscountableLinesOnly)
{
    TfrmOrderDish &f = *form;
    EXPECT_EQ(f.edShouldMoney->text(), "150.00");
    EXPECT_EQ(f.edFactMoney->text(), "150.00");
    EXPECT_EQ(f.Edit1->text(), "150.00");

    // Sets the card's effect directly instead of reading a card, so the amounts follow only after
    // RecalcBill. At a rate of 80 the discountable 100 loses 20 and the other 50 stays whole: 150
    // - 20 = 130.
    f.CardValid = true;
    f.DiscountRate = 80;
    f.RecalcBill();
    EXPECT_EQ(f.edShouldMoney->text(), "150.00");
    EXPECT_EQ(f.EditSumMoney->text(), "150.00");
    EXPECT_EQ(f.edFactMoney->text(), "130.00");
    EXPECT_DOUBLE_EQ(f.BillTotal().toDouble(), 150);
    EXPECT_DOUBLE_EQ(f.AmountDue().toDouble(), 130);
    EXPECT_DOUBLE_EQ(f.DiscountableMoney().toDouble(), 100);
    EXPECT_EQ(f.LabelOrderedCount->text(), "已点数量：2");
    EXPECT_EQ(f.Edit1->text(), "130.00");
}

TEST_F(OrderDishTotals, TheFirstTickedTenderTakesUpTheDifference)
{
    // The order of preference is cash, card, voucher, credit card. Amounts in unticked boxes count
    // as well: with 10 in unticked cash and 20 on the credit card, the voucher gets 130 - 10 - 20
    // = 100. The free bill is the exception: cash takes the whole 130 and the rest stays as it
    // was.
    const struct {
        const char *why;
        bool cash, card, voucher, credit, free;
        double before[4]; // Edit1, Edit2, Edit4, Edit5
        double after[4];
    } cases[] = {
        {"cash", true, false, false, false, false, {0, 0, 0, 0}, {130, 0, 0, 0}},
        {"cash and voucher", true, false, true, false, false, {0, 0, 30, 0}, {100, 0, 30, 0}},
        {"card before voucher", false, true, true, false, false, {0, 0, 30, 0}, {0, 100, 30, 0}},
        {"voucher and credit card", false, false, true, true, false, {10, 0, 0, 20}, {10, 0, 100, 20}},
        {"credit card alone", false, false, false, true, false, {0, 0, 0, 7}, {0, 0, 0, 130}},
        {"free bill", false, false, true, false, true, {3, 4, 5, 6}, {130, 4, 5, 6}},
    };
    TfrmOrderDish &f = *form;
    f.DiscountRate = 80;
    NumericEdit *amounts[] = {f.Edit1, f.Edit2, f.Edit4, f.Edit5};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        f.CheckBox1->setChecked(c.cash);
        f.CheckBox2->setChecked(c.card);
        f.CheckBox4->setChecked(c.voucher);
        f.CheckBox5->setChecked(c.credit);
        f.CheckBox3->setChecked(c.free);
        // Written after the ticks, so that anything a tick put into the boxes is replaced and
        // RecalcBill starts from exactly the amounts of the case.
        for (int i = 0; i < 4; ++i)
            amounts[i]->setValue(money::Money::fromDouble(c.before[i]));
        f.RecalcBill();
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(amounts[i]->value().toDouble(), c.after[i]) << "box " << i;
    }
}

TEST_F(OrderDishTotals, TotalsFollowChangesAndDeletesAndDropToZero)
{
    TfrmOrderDish &f = *form;
    f.DiscountRate = 90;
    addItem("0601");
    EXPECT_EQ(f.edShouldMoney->text(), "250.00");
    // Two discountable lines of 100 at a rate of 90 lose 20 together, so 250 becomes 230.
    EXPECT_EQ(f.edFactMoney->text(), "230.00");
    EXPECT_EQ(f.LabelOrderedCount->text(), "已点数量：3");
    // Ends only if each click removes a line; a delete that fails would keep the test running.
    while (lineCount() > 0)
        f.ToolButton5->click();
    EXPECT_EQ(f.edShouldMoney->text(), "0.00");
    EXPECT_EQ(f.edFactMoney->text(), "0.00");
    EXPECT_EQ(f.EditSumMoney->text(), "0.00");
    EXPECT_EQ(f.LabelOrderedCount->text(), "已点数量：0");
    // The amount boxes write zero as .00, while the total fields above write 0.00, so the two
    // expected texts differ on purpose.
    EXPECT_EQ(f.Edit1->text(), ".00");
}

TEST_F(OrderDishTotals, AmountsAreRoundedToTheCentTheyShow)
{
    TfrmOrderDish &f = *form;
    // 123400 stands for 12.34, which makes the total 12.34 + 50 = 62.34 and gives a discount with
    // more than two decimals.
    exec("update T_消费明细库 set 单价 = 123400, 金额 = 123400 where 菜品代码 = '0601'");
    f.DiscountRate = 87; // 12.34 × 13 % = 1.6042
    f.RecalcBill();
    EXPECT_EQ(f.edShouldMoney->text(), "62.34");
    EXPECT_EQ(f.edFactMoney->text(), "60.74");
    EXPECT_EQ(f.Edit1->text(), "60.74");
    // The value behind the box must be the rounded 60.74 as well. If the due kept 60.7358, a
    // payment of the amount shown would not equal it in a comparison to the cent.
    EXPECT_DOUBLE_EQ(f.Edit1->value().toDouble(), f.AmountDue().toDouble());
    // One rounding, half away from zero: 62.34 - 1.6042 = 60.7358 -> 60.74.
    EXPECT_EQ(TfrmOrderDish::DiscountedAmount(*money::Money::parse("62.34"), *money::Money::parse("12.34"), 87),
              *money::Money::parse("60.74"));
}

} // namespace tillora
