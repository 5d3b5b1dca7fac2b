// The tender tick boxes: what each click does to the amount boxes and to the other boxes.
#include "NumericEdit.h"
#include "SettlementFixture.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace tillora {

// A bill of 100 on a discountable item and 50 on one that is not.
class OrderDishTenders : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both lines are on the bill from here on, so each test begins with 150 due and cash as
        // the only tender.
        openOnSetMenus();
    }

    // Edit1, Edit2, Edit4, Edit5 as numbers.
    QList<double> amounts() const
    {
        // Edit3 is left out because it takes the card number, not an amount. The order is cash,
        // card, voucher, credit card, and the expected lists below depend on it.
        return {form->Edit1->value().toDouble(), form->Edit2->value().toDouble(), form->Edit4->value().toDouble(), form->Edit5->value().toDouble()};
    }
    // CheckBox1 to CheckBox5 ticked or not.
    QList<bool> ticks() const
    {
        return {form->CheckBox1->isChecked(), form->CheckBox2->isChecked(), form->CheckBox3->isChecked(),
                form->CheckBox4->isChecked(), form->CheckBox5->isChecked()};
    }
};

TEST_F(OrderDishTenders, TheWindowOpensWithCashHoldingTheAmountDue)
{
    EXPECT_EQ(ticks(), (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(amounts(), (QList<double>{150, 0, 0, 0}));
    EXPECT_FALSE(form->Edit2->isEnabled());
    EXPECT_FALSE(form->Edit3->isEnabled());
    EXPECT_EQ(form->Edit3->maxLength(), 6);
}

TEST_F(OrderDishTenders, ATickedBoxTakesWhatTheOthersLeaveAndAnUntickedBoxDropsToZero)
{
    TfrmOrderDish &f = *form;
    typeAmount(f.Edit1, "100");
    click(f.CheckBox4);
    // The newly ticked box gets the due less what the other boxes hold: 150 - 100 = 50. After the
    // voucher is typed down to 30, the credit card gets 150 - 100 - 30 = 20 in the same way.
    EXPECT_EQ(amounts(), (QList<double>{100, 0, 50, 0}));
    typeAmount(f.Edit4, "30");
    click(f.CheckBox5);
    EXPECT_EQ(amounts(), (QList<double>{100, 0, 30, 20}));
    click(f.CheckBox1);
    EXPECT_EQ(amounts(), (QList<double>{0, 0, 30, 20}));
    click(f.CheckBox1);
    EXPECT_EQ(amounts(), (QList<double>{100, 0, 30, 20}));
    click(f.CheckBox4);
    click(f.CheckBox5);
    // Unticking empties only the box concerned and hands nothing on. Cash stays at 100 although
    // 150 is due, so the cashier has to fill the gap.
    EXPECT_EQ(amounts(), (QList<double>{100, 0, 0, 0}));
    EXPECT_EQ(ticks(), (QList<bool>{true, false, false, false, false}));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(OrderDishTenders, TheFreeBillUnticksEveryOtherTenderAndTheCard)
{
    TfrmOrderDish &f = *form;
    click(f.CheckBox4);
    click(f.CheckBox5);
    useCard("100001"); // 金卡, 90 %: due 140
    ASSERT_TRUE(f.CardValid);
    ASSERT_EQ(f.edFactMoney->text(), "140.00");

    click(f.CheckBox3);
    EXPECT_EQ(ticks(), (QList<bool>{false, false, true, false, false}));
    // The cash box shows the total even though cash is unticked. It is 150 and not 140, because
    // dropping the card puts DiscountRate back to 100, which means no discount.
    EXPECT_EQ(amounts(), (QList<double>{150, 0, 0, 0}));
    EXPECT_TRUE(f.Edit3->text().isEmpty());
    EXPECT_FALSE(f.Edit3->isEnabled());
    EXPECT_FALSE(f.Edit2->isEnabled());
    for (QLabel *label : {f.Label10, f.Label15, f.Label19, f.Label20})
        EXPECT_TRUE(label->text().isEmpty());
    EXPECT_FALSE(f.CardValid);
    EXPECT_EQ(f.DiscountRate, 100);
    EXPECT_EQ(f.edFactMoney->text(), "150.00");
}

TEST_F(OrderDishTenders, AnyOtherTenderUnticksTheFreeBillAndUntickingItTicksCash)
{
    TfrmOrderDish &f = *form;
    QCheckBox *others[] = {f.CheckBox1, f.CheckBox2, f.CheckBox4, f.CheckBox5};
    for (QCheckBox *box : others) {
        SCOPED_TRACE(box->text().toStdString());
        click(f.CheckBox3);
        ASSERT_EQ(ticks(), (QList<bool>{false, false, true, false, false}));
        // Clicking another tender has two effects: it unticks the free bill, and that in turn
        // ticks cash. So a click on the voucher, for example, leaves cash and voucher ticked, with
        // the 150 in cash.
        click(box);
        EXPECT_FALSE(f.CheckBox3->isChecked());
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(f.CheckBox1->isChecked()) << "unticking the free bill ticks cash";
        EXPECT_DOUBLE_EQ(f.Edit1->value().toDouble(), 150);
        for (QCheckBox *other : others) {
            if (other != box && other != f.CheckBox1) {
                EXPECT_FALSE(other->isChecked());
            }
        }
        // Brings the screen back to cash alone for the next round. Cash itself is left ticked, as
        // it is already the starting state.
        if (box != f.CheckBox1)
            click(box);
    }
    click(f.CheckBox3);
    click(f.CheckBox3);
    EXPECT_EQ(ticks(), (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(amounts(), (QList<double>{150, 0, 0, 0}));
}

TEST_F(OrderDishTenders, TheCardBoxPromptsAndOpensTheNumberBoxOnlyForOperatorsWithTheRight)
{
    TfrmOrderDish &f = *form;
    // Leaves 30 of the 150 open, which the card box takes when ticked, even before a card has been
    // read.
    typeAmount(f.Edit1, "120");
    click(f.CheckBox2);
    EXPECT_EQ(f.Label14->text(), "请刷IC卡或输入卡号...");
    EXPECT_TRUE(f.Edit3->isEnabled());
    EXPECT_DOUBLE_EQ(f.Edit2->value().toDouble(), 30);
    EXPECT_FALSE(f.Edit2->isEnabled()) << "only a stored-value card opens the card amount";

    // The box must be unticked first, since the right is tested through a fresh tick. Without the
    // right the prompt still appears, but the number box stays closed.
    click(f.CheckBox2);
    TDModTestAccess::rights(*dm).CanInputCardNo = false;
    click(f.CheckBox2);
    EXPECT_FALSE(f.Edit3->isEnabled());
    EXPECT_EQ(f.Label14->text(), "请刷IC卡或输入卡号...");
}

TEST_F(OrderDishTenders, UntickingTheCardBoxForgetsTheCardAndPutsTheTotalInTheCashBox)
{
    TfrmOrderDish &f = *form;
    useCard("100001");
    ASSERT_TRUE(f.CardValid);
    typeAmount(f.Edit2, "40");
    click(f.CheckBox1); // cash off: the total still goes into its box

    click(f.CheckBox2);
    // Everything that came from the card goes with the tick: its 40, its labels, its balance and
    // its 90 % rate. The due therefore rises from 140 to 150, and that full amount lands in the
    // cash box.
    EXPECT_FALSE(f.CheckBox2->isChecked());
    EXPECT_DOUBLE_EQ(f.Edit2->value().toDouble(), 0);
    EXPECT_FALSE(f.Edit2->isEnabled());
    EXPECT_TRUE(f.Edit3->text().isEmpty());
    EXPECT_FALSE(f.Edit3->isEnabled());
    for (QLabel *label : {f.Label10, f.Label15, f.Label19, f.Label20})
        EXPECT_TRUE(label->text().isEmpty());
    EXPECT_FALSE(f.CardValid);
    EXPECT_EQ(f.DiscountRate, 100);
    EXPECT_DOUBLE_EQ(f.CardBalance.toDouble(), 0);
    EXPECT_EQ(f.edFactMoney->text(), "150.00");
    EXPECT_DOUBLE_EQ(f.Edit1->value().toDouble(), 150);
    EXPECT_EQ(f.Label14->text(), "会员卡正常") << "the status line keeps its text";
}

} // namespace tillora
