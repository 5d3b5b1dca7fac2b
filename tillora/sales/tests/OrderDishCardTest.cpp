// The card number box: the lookup on every change, its status texts, and leaving the box.
#include "NumericEdit.h"
#include "DataGrid.h"
#include "SettlementFixture.h"
#include "ui/testing/Screenshot.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace tillora {

// A bill of 100 on a discountable item and 50 on one that is not, the card box ticked.
class OrderDishCard : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addCardClass("21", "计次卡", "0601");
        addCardClass("22", "限时卡", "0601");
        addCardClass("23", " ");
        openOnSetMenus();
        click(form->CheckBox2);
    }

    // Type the number into the card box as the cashier does.
    void type(const QString &cardNo)
    {
        form->Edit3->clear();
        typeText(form->Edit3, cardNo);
    }

    // No card in use: the state after a failed lookup.
    void expectNoCard()
    {
        TfrmOrderDish &f = *form;
        EXPECT_FALSE(f.CardValid);
        EXPECT_EQ(f.DiscountRate, 100);
        EXPECT_DOUBLE_EQ(f.CardBalance.toDouble(), 0);
        for (QLabel *label : {f.Label15, f.Label19, f.Label20})
            EXPECT_TRUE(label->text().isEmpty());
        EXPECT_EQ(f.edFactMoney->text(), "150.00");
        EXPECT_DOUBLE_EQ(f.Edit1->value().toDouble(), 150);
        EXPECT_DOUBLE_EQ(f.Edit2->value().toDouble(), 0);
        EXPECT_FALSE(f.Edit2->isEnabled());
    }

    void removeLine(const QString &code)
    {
        exec("delete from T_消费明细库 where 帐单号 = ? and 菜品代码 = ?", {kBill, code});
        form->RecalcBill();
    }
};

TEST_F(OrderDishCard, AStoredValueCardWithDiscountLowersTheAmountDue)
{
    TfrmOrderDish &f = *form;
    type("100001"); // 金卡: 储值卡, 90 % with 启用允许打折, balance 500, member 张伟
    EXPECT_TRUE(f.CardValid);
    EXPECT_EQ(f.Label14->text(), "会员卡正常");
    EXPECT_EQ(f.Label10->text(), "张伟");
    EXPECT_EQ(f.Label15->text(), "500.00");
    EXPECT_EQ(f.LabelBalanceUnit->text(), "元");
    EXPECT_EQ(f.Label19->text(), "90%");
    EXPECT_EQ(f.Label20->text(), "储值卡");
    EXPECT_DOUBLE_EQ(f.CardBalance.toDouble(), 500);
    EXPECT_EQ(f.DiscountRate, 90);
    EXPECT_EQ(f.CardKind, "储值卡");
    EXPECT_EQ(f.ServiceCode, "");
    EXPECT_TRUE(f.Edit2->isEnabled());
    EXPECT_EQ(f.edShouldMoney->text(), "150.00");
    EXPECT_EQ(f.edFactMoney->text(), "140.00");
    EXPECT_DOUBLE_EQ(f.Edit1->value().toDouble(), 140);
    EXPECT_DOUBLE_EQ(f.Edit2->value().toDouble(), 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(OrderDishCard, ADiscountCardOfAllDiscountableItemsAndTheSwitchThatKeepsTheRateAt100)
{
    TfrmOrderDish &f = *form;
    removeLine("0602");
    addItem("0601"); // 200, all discountable
    addCard("200001", "01", 300, true, 90);
    type("200001");
    EXPECT_EQ(f.edFactMoney->text(), "180.00");
    EXPECT_EQ(f.Label19->text(), "90%");

    addCard("200002", "01", 300, false, 50);
    type("200002");
    EXPECT_TRUE(f.CardValid);
    EXPECT_EQ(f.DiscountRate, 100);
    EXPECT_EQ(f.Label19->text(), "100%");
    EXPECT_EQ(f.edFactMoney->text(), "200.00");

    type("100003"); // 八折卡: a discount card pays nothing itself
    EXPECT_EQ(f.edFactMoney->text(), "160.00");
    EXPECT_EQ(f.Label20->text(), "折扣卡");
    EXPECT_FALSE(f.Edit2->isEnabled());
}

// The card's status fills five empty lines of the tender box: the entry bar
// and the grids stay where they were, so a click aimed at them still lands.
TEST_F(OrderDishCard, TheWindowKeepsItsLayoutWhenTheCardStatusAppears)
{
    TfrmOrderDish &f = *form;
    f.resize(1024, 700);
    QApplication::processEvents();
    const auto place = [&f](QWidget *w) { return QRect(w->mapTo(&f, QPoint()), w->size()); };
    QWidget *watched[] = {f.EditMenuID, f.EditMenuName, f.EditCount, f.DBGridMenu, f.DBAdvStringGrid};
    QList<QRect> before;
    for (QWidget *w : watched)
        before << place(w);
    type("100001");
    QApplication::processEvents();
    ASSERT_EQ(f.Label14->text(), "会员卡正常");
    for (int i = 0; i < int(std::size(watched)); ++i)
        EXPECT_EQ(place(watched[i]), before[i]) << watched[i]->metaObject()->className();
    ui::testing::saveScreenshot(&f, "sales-screen-with-card");
}

TEST_F(OrderDishCard, FailedLookupsShowTheirStatusAndLeaveNoCardInUse)
{
    addCard("200010", "01", 100, true, 90, "冻结", 1);
    addCard("200011", "01", 100, true, 90, "挂失", 2);
    addCard("200012", "01", 100, true, 90, "过期", 0, -1);
    addCard("200013", "77", 100, true, 90);
    addCard("200014", "23", 100, true, 90);
    addCard("200015", "01", 100, true, 90, QString());
    addCard("200016", "21", 10, false, 100);
    const struct {
        const char *cardNo;
        const char *status;
        const char *name;
    } cases[] = {
        {"999999", "会员卡不存在", ""},
        {"200010", "会员卡状态无效", ""},
        {"200011", "会员卡状态无效", ""},
        {"200012", "会员卡已过期", ""},
        {"200013", "会员卡类别不存在", ""},
        {"200014", "会员卡类型非法", ""},
        {"200015", "请刷IC卡或输入卡号...", "未知"}, // no member: the status line keeps its text
        {"200016", "该卡的服务代码为:0601,且一次", ""}, // a count card on a bill of two lines
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cardNo);
        form->Label14->setText("请刷IC卡或输入卡号...");
        type(c.cardNo);
        EXPECT_EQ(form->Label14->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(form->Label10->text(), QString::fromUtf8(c.name));
        expectNoCard();
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(OrderDishCard, CountAndTimeCardsNeedTheirServiceAsTheOnlyLine)
{
    addCard("200016", "21", 10, false, 100);
    addCard("200017", "22", 0, false, 100);
    removeLine("0601");
    type("200016");
    EXPECT_EQ(form->Label14->text(), "该卡的服务代码为:0601");
    EXPECT_FALSE(form->CardValid);

    removeLine("0602");
    addItem("0601");
    for (const char *cardNo : {"200016", "200017"}) {
        SCOPED_TRACE(cardNo);
        type(cardNo);
        EXPECT_TRUE(form->CardValid);
        EXPECT_EQ(form->ServiceCode, "0601");
        EXPECT_FALSE(form->Edit2->isEnabled());
    }
    EXPECT_EQ(form->CardKind, "限时卡");

    removeLine("0601"); // a card may come first: the service is added afterwards
    type("200016");
    EXPECT_TRUE(form->CardValid);
}

TEST_F(OrderDishCard, EveryChangeStartsFromNoCardInUse)
{
    TfrmOrderDish &f = *form;
    f.Label14->setText("请刷IC卡或输入卡号...");
    typeText(f.Edit3, "10000");
    EXPECT_EQ(f.Label14->text(), "请刷IC卡或输入卡号...") << "nothing is looked up before the sixth character";
    typeText(f.Edit3, "1");
    ASSERT_TRUE(f.CardValid);

    f.Edit3->setText("999999"); // pasted over a valid card
    EXPECT_EQ(f.Label14->text(), "会员卡不存在");
    expectNoCard();

    f.Edit3->setText("100001");
    f.Edit3->setText("100003"); // one valid card replaced by another
    EXPECT_EQ(f.DiscountRate, 80);
    EXPECT_EQ(f.edFactMoney->text(), "130.00");

    f.Edit3->backspace();
    EXPECT_FALSE(f.CardValid);
    expectNoCard();
    EXPECT_EQ(f.Label14->text(), "会员卡正常");
}

TEST_F(OrderDishCard, LeavingTheBoxWithoutAValidCardGivesUpTheCard)
{
    TfrmOrderDish &f = *form;
    f.Edit3->setFocus();
    typeText(f.Edit3, "12345");
    f.EditMenuID->setFocus();
    EXPECT_FALSE(f.CheckBox2->isChecked());
    EXPECT_TRUE(f.Edit3->text().isEmpty());
    EXPECT_FALSE(f.Edit3->isEnabled());
    expectNoCard();

    click(f.CheckBox2);
    f.Edit3->setFocus();
    typeText(f.Edit3, "100001");
    f.EditMenuID->setFocus();
    EXPECT_TRUE(f.CheckBox2->isChecked()) << "a valid card stays";
    EXPECT_TRUE(f.CardValid);
    EXPECT_EQ(f.Edit3->text(), "100001");
}

// A count card shows its uses (no "元") and, at 0 uses, cannot be used; a
// count or time card pays its service without money, so the cash box is
// unticked and shows no amount.
TEST_F(OrderDishCard, CountCardsShowUsesAndNoBoxShowsMoneyNotTaken)
{
    addCard("200016", "21", 10, false, 100);
    addCard("200017", "22", 0, false, 100);
    addCard("200018", "21", 0, false, 100);
    removeLine("0602");
    removeLine("0601");
    addItem("0601");
    const struct {
        const char *card;
        const char *balance;
        const char *unit;
    } cases[] = {{"200016", "10", "次"}, {"200017", "0.00", "元"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        if (!form->CheckBox1->isChecked())
            click(form->CheckBox1); // the cashier ticks cash (again)
        ASSERT_TRUE(form->CheckBox1->isChecked());
        type(c.card);
        ASSERT_TRUE(form->CardValid);
        EXPECT_EQ(form->Label15->text(), c.balance);
        EXPECT_EQ(form->LabelBalanceUnit->text(), c.unit);
        EXPECT_FALSE(form->CheckBox1->isChecked());
        EXPECT_DOUBLE_EQ(form->Edit1->value().toDouble(), 0);
        EXPECT_DOUBLE_EQ(form->Edit2->value().toDouble(), 0);
    }

    type("200018");
    EXPECT_EQ(form->Label14->text(), "会员卡余额不足");
    EXPECT_FALSE(form->CardValid);
    EXPECT_EQ(form->LabelBalanceUnit->text(), "元");
}

} // namespace tillora
