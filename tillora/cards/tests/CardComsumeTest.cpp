// The quick deduction window with a typed card number: the lookup, the
// deduction through usp_Tillora_Comsume with its messages, and the receipt.
#include "MemberCardWindowFixture.h"
#include "NumericEdit.h"
#include "TfrmCardComsume.h"
#include "print/testing/RecordingPrinter.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

namespace tillora {

class CardComsume : public MemberCardWindowFixture {
protected:
    // The window keeps working on the data module, so it has to go before the base fixture takes
    // the module down.
    void TearDown() override
    {
        deduction.reset();
        MemberCardWindowFixture::TearDown();
    }
    TfrmCardComsume &openDeduction()
    {
        // On a second call the new window is built before the assignment destroys the old one, so
        // references to the earlier window are no longer valid afterwards.
        deduction = std::make_unique<TfrmCardComsume>(*dm);
        deduction->show();
        return *deduction;
    }
    // The lookup follows the text as it is typed: it runs when the sixth character arrives.
    // Clearing the box first also drops the previous card.
    void typeCard(const QString &cardNo)
    {
        deduction->Edit3->clear();
        QTest::keyClicks(deduction->Edit3, cardNo);
    }
    // Selecting everything makes the typed amount replace the ".00" or "1.00" left by the lookup.
    void typeAmount(const QString &text)
    {
        deduction->RzNumericEdit1->selectAll();
        QTest::keyClicks(deduction->RzNumericEdit1, text);
    }
    // The six info boxes: name, balance, expiry, discount, points, kind.
    QStringList info()
    {
        QStringList texts;
        for (QLineEdit *box : {deduction->RzEdit2, deduction->RzEdit3, deduction->RzEdit4, deduction->RzEdit5,
                               deduction->RzEdit6, deduction->RzEdit7})
            texts << box->text();
        return texts;
    }
    // Leaves out the bill kBill that the fixture brings along, so the count starts at 0 and shows
    // only bills booked by the window.
    int bills() { return scalar("select count(*) from T_帐单库 where 帐单号 <> ?", {kBill}).toInt(); }
    QString today(int days = 0) { return QDate::currentDate().addDays(days).toString("yyyy-MM-dd"); }

    std::unique_ptr<TfrmCardComsume> deduction;
};

TEST_F(CardComsume, OpensEmptyWithTheNumberBoxEditableOnlyWithTheRight)
{
    openDeduction();
    EXPECT_EQ(deduction->windowTitle(), "会员卡快捷扣款");
    EXPECT_FALSE(deduction->Edit3->isReadOnly());
    EXPECT_FALSE(deduction->RzButton1->isEnabled());
    EXPECT_FALSE(deduction->RzNumericEdit1->isEnabled());
    EXPECT_EQ(deduction->RzNumericEdit1->text(), ".00");
    EXPECT_FALSE(deduction->Timer1->isActive()) << "the reader switch is off";

    // Takes away the right to type numbers and turns the reader on, then opens a new window: the
    // number box must now be read-only and the timer running.
    TDModTestAccess::rights(*dm).CanInputCardNo = false;
    TDModTestAccess::options(*dm).SysOpt_CanUsedReader = true;
    openDeduction();
    EXPECT_TRUE(deduction->Edit3->isReadOnly());
    EXPECT_TRUE(deduction->Timer1->isActive());
    EXPECT_EQ(deduction->Timer1->interval(), 500);
}

TEST_F(CardComsume, TheLookupByKindAndItsRefusals)
{
    // Sets up one card for each way the lookup can end. Class 06 is a time card with a service,
    // and class 07 has an empty card type, which must be reported as illegal.
    addCardClass("06", "限时卡", "0502");
    addCardClass("07", "");
    // These two cards mark the boundary of the expiry date: a card is still good on its last day
    // and refused from the day after.
    addCard("200001", "01", 80, true, 85, "孙七", 0, 0);   // expires today
    addCard("200002", "01", 80, false, 85, "孙七", 0, -1); // expired yesterday
    addCard("200003", "01", 80, false, 100, "孙七", 3);
    addCard("200004", "99", 80, false, 100);
    addCard("200005", "07", 80, false, 100);
    addCard("200006", "01", 80, false, 100, "");
    addCard("200007", "06", 0, false, 100, "周八");
    openDeduction();
    struct Case {
        QString card;
        QString status;
        QStringList info;
        bool chargeable;
        bool amountOpen;
        QString amount;
    };
    const QString valid = today(30);
    // A stored-value card leaves the amount open at ".00", while a count or time card is fixed at
    // "1.00". The time card 200007 can be charged with a balance of 0.00, but the discount card
    // cannot be charged at all. Expired, invalid and unknown cards show nothing, whereas a card
    // refused for its class still shows balance, expiry, discount and points. A card without a
    // name is shown as 未知 and is not chargeable, with no status text.
    const Case cases[] = {
        {"100001", "会员卡正常", {"张伟", "500.00", today(365), "90%", "1", "储值卡"}, true, true, ".00"},
        {"100002", "会员卡正常", {"李娜", "10", today(180), "100%", "1", "计次卡"}, true, false, "1.00"},
        {"100003", "会员卡正常", {"王强", "0.00", today(365), "80%", "1", "折扣卡"}, false, false, "1.00"},
        {"200001", "会员卡正常", {"孙七", "80.00", today(), "85%", "0", "储值卡"}, true, true, ".00"},
        {"200007", "会员卡正常", {"周八", "0.00", valid, "100%", "0", "限时卡"}, true, false, "1.00"},
        {"200002", "会员卡已过期", {"", "", "", "", "", ""}, false, false, ".00"},
        {"200003", "会员卡状态无效", {"", "", "", "", "", ""}, false, false, ".00"},
        {"999999", "会员卡不存在", {"", "", "", "", "", ""}, false, false, ".00"},
        {"200004", "会员卡类别不存在", {"", "80.00", valid, "100%", "0", ""}, false, false, ".00"},
        {"200005", "会员卡类型非法", {"", "80.00", valid, "100%", "0", ""}, false, false, ".00"},
        {"200006", "", {"未知", "80.00", valid, "100%", "0", "储值卡"}, false, false, ".00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card.toStdString());
        // One window runs through all the cards, so a refused card must also wipe what the card
        // before it had put into the boxes.
        typeCard(c.card);
        EXPECT_EQ(deduction->Label14->text(), c.status);
        EXPECT_EQ(info(), c.info);
        EXPECT_EQ(deduction->RzButton1->isEnabled(), c.chargeable);
        EXPECT_EQ(deduction->RzNumericEdit1->isEnabled(), c.amountOpen);
        EXPECT_EQ(deduction->RzNumericEdit1->text(), c.amount);
    }
}

TEST_F(CardComsume, ANumberOtherThanSixCharactersClearsTheCard)
{
    openDeduction();
    typeCard("100001");
    ASSERT_TRUE(deduction->RzButton1->isEnabled());
    // Five characters remain, which is no longer a complete number, so the card found before may
    // not stay chargeable.
    QTest::keyClick(deduction->Edit3, Qt::Key_Backspace);
    EXPECT_FALSE(deduction->RzButton1->isEnabled());
    EXPECT_FALSE(deduction->RzNumericEdit1->isEnabled());
    EXPECT_EQ(info(), QStringList(6, QString()));
    EXPECT_TRUE(deduction->Label14->text().isEmpty());
}

TEST_F(CardComsume, AStoredValueDeductionIsBookedAndTheFormClears)
{
    openDeduction();
    typeCard("100001");
    typeAmount("61.5");
    deduction->RzButton1->click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // 500 less the 61.5 typed leaves 438.5, and the bill count below shows that it was booked
    // once.
    EXPECT_DOUBLE_EQ(cardBalance("100001"), 438.5);
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(scalar("select 付款方式 from T_帐单库 where 帐单号 <> ? and 帐单状态代码 = 1", {kBill}).toString(), "会员卡");
    EXPECT_TRUE(deduction->Edit3->text().isEmpty());
    EXPECT_FALSE(deduction->RzButton1->isEnabled());
    EXPECT_EQ(info(), QStringList(6, QString()));
    EXPECT_TRUE(deduction->isVisible()) << "the form stays open for the next card";
}

TEST_F(CardComsume, RefusalsShowTheirMessagesAndKeepNumberAndAmount)
{
    openDeduction();
    struct Case {
        const char *name;
        QString amount;
        std::function<void()> before;
        QString caption;
        QString message;
        ui::Icon icon;
    };
    // "before" runs between the lookup and the click, so the card or the bills change after the
    // window has accepted the card. 500.01 is one cent more than the balance of 500. The case with
    // the old bill date has to be last, because nothing sets that date back.
    const Case cases[] = {
        {"amount 0", "0", [] {}, "", "扣款金额必须大于0!!!", ui::Icon::None},
        {"balance too low", "500.01", [] {}, "Kestrun科技", "会员卡余额不足!!!", ui::Icon::Error},
        {"frozen meanwhile", "10", [this] { exec("update T_会员卡信息 set 状态代码 = 1 where 会员卡编号 = '100001'"); },
         "Kestrun科技", "会员卡不存在或状态无效!!!", ui::Icon::Error},
        {"previous day open", "10",
         [this] { exec("update T_帐单库 set 查询日期 = '2000-01-01' where 帐单号 = ?", {kBill}); },
         "Kestrun科技", "上一工作日未进行营业汇总,请先营业汇总,再继续操作!!!", ui::Icon::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the freezing from an earlier case, since the lookup would otherwise turn the card
        // away before the deduction is tried.
        exec("update T_会员卡信息 set 状态代码 = 0 where 会员卡编号 = '100001'");
        typeCard("100001");
        typeAmount(c.amount);
        c.before();
        boxes.clear();
        deduction->RzButton1->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, c.caption);
        EXPECT_EQ(boxes.last().text, c.message);
        EXPECT_EQ(boxes.last().icon, c.icon);
        EXPECT_EQ(deduction->Edit3->text(), "100001");
        EXPECT_EQ(deduction->RzNumericEdit1->value(), *NumericEdit::parse(c.amount));
        // A refusal must leave no trace: no new bill and the full 500 still on the card.
        EXPECT_EQ(bills(), 0);
        EXPECT_DOUBLE_EQ(cardBalance("100001"), 500);
    }
}

// However the amount box gets the focus, what is typed replaces its ".00" and is charged to the cent.
TEST_F(CardComsume, TheAmountTypedIsChargedToTheCentHoweverTheBoxGetsTheFocus)
{
    openDeduction();
    QApplication::setActiveWindow(deduction.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(deduction.get()));
    // The balances run on from case to case: 500 - 50 = 450, then 450 - 12.34 = 437.66, then
    // 437.66 - .05 = 437.61. The order of the cases therefore matters.
    const struct {
        const char *way;
        const char *typed;
        const char *balance;
    } cases[] = {{"the lookup's", "50", "450"}, {"a click", "12.34", "437.66"}, {"Tab", ".05", "437.61"}};
    NumericEdit *box = deduction->RzNumericEdit1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        typeCard("100001"); // a stored-value card: the lookup gives the amount box the focus
        if (c.way == std::string("a click")) {
            // The lookup has already given the amount box the focus. It is moved away first so
            // that the click, or the Tab below, really has to bring it back.
            deduction->Edit3->setFocus();
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        } else if (c.way == std::string("Tab")) {
            deduction->Edit3->setFocus();
            QTest::keyClick(deduction->Edit3, Qt::Key_Tab);
        }
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.typed);
        QTest::mouseClick(deduction->RzButton1, Qt::LeftButton);
        EXPECT_TRUE(boxes.boxes().isEmpty());
        // The amounts are compared as Money and not as floating-point numbers, so a difference of
        // a single cent cannot be lost in rounding.
        EXPECT_EQ(money::Money::fromStoredVariant(scalar("select 余额 from T_会员卡信息 where 会员卡编号 = '100001'")),
                  money::Money::parse(c.balance));
        // The bill just booked is taken to be the one with the highest number, apart from the
        // fixture's own.
        EXPECT_EQ(money::Money::fromStoredVariant(scalar("select 实收金额 from T_帐单库 where 帐单号 <> ? "
                                                         "order by 帐单号 desc limit 1", {kBill})),
                  money::Money::parse(c.typed));
    }
}

// The refusals on the real box: the form stays with the number for another try.
TEST_F(CardComsume, RefusalsComeOnTheRealBoxAndTheFormStays)
{
    exec("update T_菜品库 set 启用状态 = 0 where 菜品代码 = '0501'"); // the count card's service is off sale
    openDeduction();
    QApplication::setActiveWindow(deduction.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(deduction.get()));
    useRealBoxes();
    QList<RealBox> seen;
    typeCard("100001");
    QTest::keyClicks(deduction->RzNumericEdit1, "0");
    // The answer is arranged before each click because the real box holds up the click until
    // somebody closes it.
    answerRealBox(seen, Qt::Key_Return);
    QTest::mouseClick(deduction->RzButton1, Qt::LeftButton);
    // The same window goes on with another card after the refusal. This one passes the lookup
    // although its service is off sale, and is turned down only when the deduction is tried.
    typeCard("100002");
    answerRealBox(seen, Qt::Key_Return);
    QTest::mouseClick(deduction->RzButton1, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].text, "扣款金额必须大于0!!!");
    EXPECT_EQ(seen[1].text, "会员卡的服务项目不存在或已停用，没有保存任何数据。");
    EXPECT_TRUE(deduction->isVisible());
    EXPECT_EQ(deduction->Edit3->text(), "100002");
    EXPECT_EQ(bills(), 0);
}

TEST_F(CardComsume, ACountCardIsUsedUntilEmpty)
{
    // With two uses left, the balance box shows 2 and then 1, without decimals, as each use takes
    // exactly one off.
    exec("update T_会员卡信息 set 余额 = ? where 会员卡编号 = '100002'", {amount(2)});
    openDeduction();
    for (int use = 0; use < 2; ++use) {
        typeCard("100002");
        EXPECT_EQ(deduction->RzEdit3->text(), QString::number(2 - use));
        deduction->RzButton1->click();
        EXPECT_TRUE(boxes.boxes().isEmpty());
    }
    EXPECT_DOUBLE_EQ(cardBalance("100002"), 0);
    EXPECT_EQ(bills(), 2);
    typeCard("100002");
    EXPECT_EQ(deduction->RzEdit3->text(), "0");
    // The button is still enabled for the empty card, so the refusal comes from the deduction
    // itself and must not book a third bill.
    deduction->RzButton1->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "会员卡余额不足!!!");
    EXPECT_EQ(bills(), 2);
}

TEST_F(CardComsume, TheReceiptOfTheBookedBillWithAndWithoutTheStub)
{
    TDModTestAccess::options(*dm).SysOpt_CanPrintPayAcc = true;
    print::testing::RecordingPrinter printer;
    openDeduction();
    typeCard("100001");
    typeAmount("20");
    deduction->RzButton1->click();
    ASSERT_EQ(printer.count(), 1);
    // Picks a text by its object name from one of the printed copies, where 0 is the customer's
    // copy and 1 the stub.
    auto text = [&](int copy, const char *object) { return printer.printed().at(copy).findText(object)->text; };
    EXPECT_EQ(text(0, "QRLabel14"), ">>>星光演示酒吧<<<");
    EXPECT_EQ(text(0, "QRLabel2"), "消费小票(顾客联)");
    // Gathers the texts of all pages of the last receipt, so the item and the card type are found
    // wherever they are placed.
    QStringList texts;
    for (const auto &page : printer.last().pages) {
        for (const auto &t : page.texts)
            texts << t.text;
    }
    EXPECT_TRUE(texts.contains("会员卡快捷扣款")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("(储值卡)")) << texts.join('|').toStdString();

    // The stub is switched on in the database while the window stays open, and the next deduction
    // must already follow it.
    exec("update T_经营参数 set 启用打印存根联 = 1");
    printer.clear();
    typeCard("100001");
    typeAmount("20");
    deduction->RzButton1->click();
    ASSERT_EQ(printer.count(), 2);
    EXPECT_EQ(text(0, "QRLabel2"), "消费小票(顾客联)");
    EXPECT_EQ(text(1, "QRLabel2"), "消费小票(存根联)");
    // Two deductions of 20 leave 500 - 40 = 460, so printing a second copy did not charge the card
    // again.
    EXPECT_DOUBLE_EQ(cardBalance("100001"), 460);
}

TEST_F(CardComsume, NothingIsPrintedWithoutThePrintingSwitch)
{
    print::testing::RecordingPrinter printer;
    openDeduction();
    typeCard("100001");
    typeAmount("20");
    deduction->RzButton1->click();
    // Without the printing switch the receipt is left out, but the deduction is still booked as a
    // bill.
    EXPECT_EQ(printer.count(), 0);
    EXPECT_EQ(bills(), 1);
}

} // namespace tillora
