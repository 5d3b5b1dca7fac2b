// Settling the bill: the checks in their order with their boxes, the tenders
// handed to usp_CommitOrderDish, and what the screen does with its result.
#include "NumericEdit.h"
#include "OrderDishMessages.h"
#include "SettlementFixture.h"
#include "db/DbError.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

namespace tillora {

namespace {

// Compared as exact text. expectSettled wants it as the last box of a settled bill, and the test
// with a No stops at it, so a change of wording on the screen must be made here too.
const QString kConfirm = QStringLiteral("是否【确认】落单？");
const QString kOverpaid = QStringLiteral("实收金额大于应收金额，是否【确认】落单？");

} // namespace

// Each test starts on an open screen with a bill that has no lines yet. It adds lines, sets the
// tenders, presses settle once or more, and then hands over to expectSettled or expectStillOpen,
// which read both the database and the window. The boxes are recorded and not shown, so a test can
// queue answers beforehand and compare the texts afterwards.
class OrderDishSettlement : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, not this one.
        // Without this test the lines below would go on to work with a fixture that was never
        // completed.
        if (IsSkipped() || HasFatalFailure())
            return;
        addSetMenus();
        addCatalogueItem("0603", "套餐C", "01", 100.8, false);
        addCatalogueItem("0604", "套餐D", "01", 100.5, false);
        openScreen();
    }

    // Reads the last recorded box, so at least one must have been shown since the last clear. With
    // kConfirm last, it also proves that no message followed the confirmation.
    void expectSettled()
    {
        EXPECT_EQ(billState(), 1);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(boxes.last().text, kConfirm);
    }

    // Checks both sides of a refusal: state 0 and no payment rows in the database, and a visible
    // window with settle and cancel enabled, so that the cashier can correct the bill and press
    // again.
    void expectStillOpen()
    {
        EXPECT_EQ(billState(), 0);
        EXPECT_TRUE(payments().isEmpty());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->ToolButton1->isEnabled());
        EXPECT_TRUE(form->ToolBtnCancel->isEnabled());
    }

    // Gives the texts in the order shown. Comparing the whole list therefore checks the number of
    // boxes and their order as well as the words.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ui::BoxRequest &box : boxes.boxes())
            texts << box.text;
        return texts;
    }

    // Adds a line through Enter in the count box, which applies no card rule.
    void addWithoutCardRules(const QString &code)
    {
        chooseItem(code);
        typeAndEnter(form->EditCount, "1");
    }
};

TEST_F(OrderDishSettlement, CashSettlesAfterTheConfirmationAndTheWindowClosesAsSettled)
{
    addItem("0601");
    pressSettle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, kCaptionKestrun);
    EXPECT_EQ(boxes.last().icon, ui::Icon::Question);
    EXPECT_EQ(boxes.last().buttons, ui::Buttons::YesNo);
    expectSettled();
    EXPECT_TRUE(billExists()) << "a settled bill is not deleted";
    EXPECT_EQ(payments(), (QList<QVariantList>{{"现金", 100.0}}));
    EXPECT_EQ(scalar("select 付款方式 from T_帐单库 where 帐单号 = ?", {kBill}).toString(), "现金");
}

TEST_F(OrderDishSettlement, AnythingButYesAtTheConfirmationLeavesTheBillOpen)
{
    addItem("0601");
    // Queued before the click, because the box asks for its answer while pressSettle is still
    // running. Tests that queue nothing get past the confirmation.
    boxes.answerNext(ui::Answer::No);
    pressSettle();
    EXPECT_EQ(boxTexts(), QStringList{kConfirm});
    expectStillOpen();
}

TEST_F(OrderDishSettlement, CashAndAStoredValueCardSplitTheAmountDue)
{
    addCard("200001", "01", 80, false, 100);
    addItem("0601");
    useCard("200001");
    ASSERT_TRUE(form->CardValid);
    // Cash already holds the whole 100, so the card starts at .00. The two typed amounts must add
    // up to the due again: 60 + 40 = 100, which leaves 80 - 60 = 20 on the card.
    EXPECT_EQ(form->Edit1->text(), "100.00");
    EXPECT_EQ(form->Edit2->text(), ".00");
    typeAmount(form->Edit2, "60");
    typeAmount(form->Edit1, "40");
    pressSettle();
    expectSettled();
    EXPECT_EQ(payments(), (QList<QVariantList>{{"现金", 40.0}, {"会员卡", 60.0}}));
    EXPECT_DOUBLE_EQ(cardBalance("200001"), 20);
    EXPECT_EQ(scalar("select 会员卡编号 from T_帐单库 where 帐单号 = ?", {kBill}).toString(), "200001");
}

TEST_F(OrderDishSettlement, AStoredValueCardWithDiscountPaysTheDiscountedAmount)
{
    addItem("0601");
    addItem("0602");
    useCard("100001"); // 90 % on the discountable 100: due 140
    // Unticks cash, so that the card alone has to cover the 140. The card goes from 500 to 360,
    // and the bill keeps the reduction of 150 - 140 = 10 in its own column.
    click(form->CheckBox1);
    typeAmount(form->Edit2, "140");
    pressSettle();
    expectSettled();
    EXPECT_EQ(payments(), (QList<QVariantList>{{"会员卡", 140.0}}));
    EXPECT_DOUBLE_EQ(cardBalance("100001"), 360);
    EXPECT_DOUBLE_EQ(units(scalar("select 折扣金额 from T_帐单库 where 帐单号 = ?", {kBill})).toDouble(), 10);
}

TEST_F(OrderDishSettlement, ACountCardSettlesItsServiceWithoutAnyAmountCheck)
{
    addItem("0501"); // 足浴 88, the service of 足浴计次卡 100002 (10 uses)
    useCard("100002");
    ASSERT_TRUE(form->CardValid);
    // A cash amount that does not fit the 88 due. It raises no box and leaves no payment row: the
    // card is recorded with the full 88, while its balance counts uses and drops from 10 to 9.
    typeAmount(form->Edit1, "5");
    pressSettle();
    expectSettled();
    EXPECT_EQ(boxTexts(), QStringList{kConfirm});
    EXPECT_EQ(payments(), (QList<QVariantList>{{"会员卡", 88.0}}));
    EXPECT_DOUBLE_EQ(cardBalance("100002"), 9);
}

TEST_F(OrderDishSettlement, AFreeBillSettlesWithoutAmounts)
{
    addItem("0601");
    addItem("0602");
    click(form->CheckBox3);
    pressSettle();
    expectSettled();
    // The payment row carries the full 150 that was waived, whereas the amount received on the
    // bill is 0. A report that adds up payment rows has to tell the two apart.
    EXPECT_EQ(payments(), (QList<QVariantList>{{"免单", 150.0}}));
    EXPECT_DOUBLE_EQ(scalar("select 实收金额 from T_帐单库 where 帐单号 = ?", {kBill}).toDouble(), 0);
}

TEST_F(OrderDishSettlement, ADiscountCardNeedsAnotherTender)
{
    addItem("0601");
    useCard("100003"); // 八折卡: due 80
    click(form->CheckBox1);
    pressSettle();
    EXPECT_EQ(boxTexts(), QStringList{"会员卡为折扣卡、积分卡时，必须选择现金或抵扣券、信用卡付款方式!!!"});
    expectStillOpen();

    boxes.clear();
    // Ticking cash again fills its box with the discounted 80, so the second attempt needs no
    // typing. The card still gets a payment row, with amount 0, after the cash row.
    click(form->CheckBox1);
    EXPECT_DOUBLE_EQ(form->Edit1->value().toDouble(), 80);
    pressSettle();
    expectSettled();
    EXPECT_EQ(payments(), (QList<QVariantList>{{"现金", 80.0}, {"会员卡", 0.0}}));
}

TEST_F(OrderDishSettlement, RoundingOffAllowanceAndOverpayment)
{
    TDModTestAccess::options(*dm).SysOpt_CanYSLimit = true;
    TDModTestAccess::options(*dm).SysOpt_YSMoneyLimit = 1;
    addItem("0603"); // due 100.80
    // With 100.80 due and an allowance of 1, 98 is short by 2.80 and 99.79 by 1.01, so both are
    // refused. 102 is over by 1.20 and raises the extra question; 101.8 is over by exactly 1.00,
    // which is still within the limit. The settling case must stay last, because the others need
    // an open bill.
    const struct {
        const char *cash;
        QList<ui::Answer> answers;
        QStringList shown;
        bool settles;
    } cases[] = {
        {"98", {}, {"实收与应收差额超过抹零范围!!!"}, false},
        {"99.79", {}, {"实收与应收差额超过抹零范围!!!"}, false},
        {"102", {ui::Answer::No}, {kOverpaid}, false},
        {"101.8", {ui::Answer::No}, {kConfirm}, false}, // overpaid by 1: no question
        {"102", {ui::Answer::Yes, ui::Answer::Yes}, {kOverpaid, kConfirm}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.cash) + (c.settles ? " settles" : ""));
        boxes.clear();
        typeAmount(form->Edit1, c.cash);
        // Queued in the order in which the boxes appear: the overpayment question comes first,
        // then the confirmation. A No to the first means that the second is not shown.
        for (ui::Answer a : c.answers)
            boxes.answerNext(a);
        pressSettle();
        EXPECT_EQ(boxTexts(), c.shown);
        if (c.settles) {
            expectSettled();
            EXPECT_EQ(payments(), (QList<QVariantList>{{"现金", 102.0}}));
        } else {
            expectStillOpen();
        }
    }
}

TEST_F(OrderDishSettlement, TheAllowanceLetsAShortfallWithinItSettle)
{
    TDModTestAccess::options(*dm).SysOpt_CanYSLimit = true;
    TDModTestAccess::options(*dm).SysOpt_YSMoneyLimit = 1;
    addItem("0603");
    // Short by 0.80 with an allowance of 1, so no question about the difference appears. The
    // payment row stores the 100 received, not the 100.80 due.
    typeAmount(form->Edit1, "100");
    pressSettle();
    expectSettled();
    EXPECT_EQ(payments(), (QList<QVariantList>{{"现金", 100.0}}));
}

TEST_F(OrderDishSettlement, WithoutTheAllowancePaidMustMatchTheAmountDueToTheCent)
{
    // Needed for the refusal below: the shortfall is only 0.50, which an allowance of 5 would let
    // through.
    TDModTestAccess::options(*dm).SysOpt_CanYSLimit = false; // the demo venue allows 5
    addItem("0604"); // 100.50
    typeAmount(form->Edit1, "100");
    pressSettle();
    EXPECT_EQ(boxTexts(), QStringList{"实收金额与应收金额不符!!!"});
    expectStillOpen();

    boxes.clear();
    typeAmount(form->Edit1, "100.50");
    pressSettle();
    expectSettled();
}

TEST_F(OrderDishSettlement, ABoxWithoutANumberIsSetToZeroAndTheSettlementEndsSilently)
{
    addItem("0601");
    click(form->CheckBox4);
    for (NumericEdit *box : {form->Edit1, form->Edit4}) {
        SCOPED_TRACE(box == form->Edit1 ? "cash" : "voucher");
        // A lone point can be typed but is no number. The press that finds it only resets the box
        // to .00 and stops before the confirmation.
        typeAmount(box, ".");
        pressSettle();
        EXPECT_EQ(box->text(), ".00");
        EXPECT_TRUE(boxes.boxes().isEmpty());
        expectStillOpen();
        // Restores amounts that match the due of 100, cash 100 and voucher 0, so that the next
        // round can fail only on the box it spoils.
        typeAmount(box, box == form->Edit1 ? "100" : "0");
    }
}

// The refusals of the screen, each an error box (the first an information box) with nothing settled.
TEST_F(OrderDishSettlement, RefusalsShowTheirBoxAndSettleNothing)
{
    struct Case {
        const char *why;
        std::function<void()> arrange;
        const char *text;
        ui::Icon icon;
    };
    // The order of the checks shows in some cases. A card amount of 60 is above the balance of 50
    // and also 40 short of the due, yet the box names the balance, so that check comes before the
    // comparison of paid and due.
    const Case cases[] = {
        {"no lines", [] {}, "无菜品项可供落单！", ui::Icon::Information},
        {"card amount above the balance",
         [this] {
             addItem("0601");
             addCard("200003", "01", 50, false, 100);
             useCard("200003");
             click(form->CheckBox1);
             typeAmount(form->Edit2, "60");
         },
         "会员卡余额不足!!!", ui::Icon::Error},
        {"no tender",
         [this] {
             addItem("0601");
             click(form->CheckBox1);
         },
         "请选择一种付款方式再落单!!!", ui::Icon::Error},
        {"a ticked card box without a valid card is no tender",
         [this] {
             addItem("0601");
             click(form->CheckBox1);
             useCard("999999");
         },
         "请选择一种付款方式再落单!!!", ui::Icon::Error},
        {"count card, two lines",
         [this] {
             addItem("0501");
             useCard("100002");
             addWithoutCardRules("0601");
         },
         "计次卡或限时卡每次只能点一种服务!!!", ui::Icon::Error},
        {"count card, another item",
         [this] {
             useCard("100002");
             addWithoutCardRules("0601");
         },
         "计次卡或限时卡对应的服务代码:0501", ui::Icon::Error},
        {"count card, quantity 2",
         [this] {
             addItem("0501");
             useCard("100002");
             // Written straight to the table to get a quantity of 2 past the card rules. Money is
             // stored in ten-thousandths, so 1760000 is 176.00, twice 88; RecalcBill then brings
             // the change into the screen.
             exec("update T_消费明细库 set 数量 = 2, 金额 = 1760000 where 帐单号 = ?", {kBill});
             form->RecalcBill();
         },
         "计次卡或限时卡每次只能点一次服务!!!", ui::Icon::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Puts the shared screen back to no lines, no card and cash ticked, since the cases run on
        // one window. Unticking the card box also drops the card that the case before had loaded.
        exec("delete from T_消费明细库 where 帐单号 = ?", {kBill});
        if (form->CheckBox2->isChecked())
            click(form->CheckBox2);
        if (!form->CheckBox1->isChecked())
            click(form->CheckBox1);
        form->RecalcBill();
        c.arrange();
        // Cleared after arrange, so that a box raised while the case was being set up is not
        // counted as the refusal.
        boxes.clear();
        pressSettle();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, kCaptionKestrun);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.last().icon, c.icon);
        expectStillOpen();
    }
}

// What the database refuses: the box, the bill left open, both buttons usable again.
TEST_F(OrderDishSettlement, RefusalCodesOfTheDatabaseShowTheirMessage)
{
    // Each arrange changes the database after the screen has loaded its card and lines, so the
    // screen's own checks still pass and only the commit can refuse. The undo keeps one case from
    // causing the refusal of the next.
    struct Case {
        const char *why;
        std::function<void()> arrange;
        std::function<void()> undo;
        const char *text;
    };
    const Case cases[] = {
        {"card frozen meanwhile", [this] { exec("update T_会员卡信息 set 状态代码 = 1 where 会员卡编号 = '100001'"); },
         [this] { exec("update T_会员卡信息 set 状态代码 = 0 where 会员卡编号 = '100001'"); },
         "会员卡不存在或状态无效!!!"},
        {"card charged meanwhile", [this] { exec("update T_会员卡信息 set 余额 = 100000 where 会员卡编号 = '100001'"); },
         [this] { exec("update T_会员卡信息 set 余额 = 5000000 where 会员卡编号 = '100001'"); }, "会员卡余额不足!!!"},
        {"stock row gone", [this] { removeStock("0101"); }, [this] { setStock("0101", "120"); }, "库存不足"},
        {"stock sold meanwhile", [this] { setStock("0101", "1"); }, [this] { setStock("0101", "120"); }, "库存不足"},
        {"bill settled elsewhere", [this] { exec("update T_帐单库 set 帐单状态代码 = 2"); },
         [this] { exec("update T_帐单库 set 帐单状态代码 = 0"); }, "帐单不存在或已结算，没有保存任何数据。"},
    };
    addItem("0101", 2); // 30, discountable
    useCard("100001");  // due 27
    click(form->CheckBox1);
    typeAmount(form->Edit2, "27");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        c.arrange();
        boxes.clear();
        pressSettle();
        EXPECT_EQ(boxTexts(), (QStringList{kConfirm, QString::fromUtf8(c.text)}));
        EXPECT_EQ(boxes.last().caption, kCaptionKestrun);
        EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        // Must run before expectStillOpen: the last case sets the bill state to 2, and that check
        // wants 0.
        c.undo();
        expectStillOpen();
    }
    boxes.clear();
    pressSettle();
    expectSettled();
    // Only the final press may have an effect. 500 - 27 = 473 on the card and 120 - 2 = 118 in
    // stock, stored as 1180000, show that the refused attempts took nothing.
    EXPECT_DOUBLE_EQ(cardBalance("100001"), 473);
    EXPECT_EQ(scalar("select KuCunShu from SR_Store where KuFangBM = '00001' and ShangPinBM = '0101'").toLongLong(),
              1180000);
}

TEST_F(OrderDishSettlement, ADatabaseErrorLeavesTheBillOpenAndTheButtonsUsable)
{
    addItem("0601");
    exec("alter table T_帐单付款方式明细 rename to T_付款方式_暂存");
    pressSettle();
    // The engine's own words, in the application's error box.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_TRUE(boxes.last().text.contains("t_帐单付款方式明细", Qt::CaseInsensitive)) << boxes.last().text.toStdString();
    // The table has to be back before the second press, which is expected to write its payment and
    // settle.
    exec("alter table T_付款方式_暂存 rename to T_帐单付款方式明细");
    expectStillOpen();
    boxes.clear();
    pressSettle();
    expectSettled();
}

} // namespace tillora
