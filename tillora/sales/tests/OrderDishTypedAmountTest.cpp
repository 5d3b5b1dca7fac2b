// Amounts and quantities typed as a cashier types them: the focus moved by
// Tab, a click or the program, key after key, the real boxes answered from
// their own event loop, and what the database stored checked to the cent.
#include "NumericEdit.h"
#include "SettlementFixture.h"
#include "TfrmInput.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <iterator>

namespace tillora {

namespace {

enum class Way { Tab, Click, Program };

const struct {
    Way way;
    const char *name;
} kWays[] = {{Way::Tab, "Tab"}, {Way::Click, "click"}, {Way::Program, "program"}};

// The control before box in the window's Tab order.
QWidget *beforeInTabOrder(QWidget *box)
{
    QWidget *w = box->previousInFocusChain();
    while (w != box && !(w->focusPolicy() & Qt::TabFocus && w->isEnabled() && w->isVisible()))
        w = w->previousInFocusChain();
    return w;
}

// Gives box the focus the way asked; a click lands at the end of its text.
void focusBox(QWidget *box, Way way)
{
    // Its window active again after a dialog, as a window manager makes it.
    if (!box->window()->isActiveWindow()) {
        QApplication::setActiveWindow(box->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
    }
    switch (way) {
    case Way::Tab: {
        QWidget *before = beforeInTabOrder(box);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        break;
    }
    case Way::Click: QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2)); break;
    case Way::Program: box->setFocus(); break;
    }
    ASSERT_TRUE(box->hasFocus());
}

const QString kConfirmQuestion = QStringLiteral("是否【确认】落单？");
const QString kOverpaidQuestion = QStringLiteral("实收金额大于应收金额，是否【确认】落单？");

} // namespace

class OrderDishTypedAmount : public SettlementFixture {
protected:
    money::Money stored(const QVariant &value) { return money::Money::fromStoredVariant(value).value_or(money::Money()); }

    // The bill's payments as (付款方式名称, 付款金额 as stored), in order.
    QList<std::pair<QString, money::Money>> storedPayments()
    {
        QList<std::pair<QString, money::Money>> rows;
        const QStringList words = texts("select 付款方式名称 from T_帐单付款方式明细 where 帐单号 = ? order by ID", {kBill});
        for (int i = 0; i < words.size(); ++i)
            rows.append({words[i], stored(scalar("select 付款金额 from T_帐单付款方式明细 where 帐单号 = ? "
                                                 "order by ID limit 1 offset ?",
                                                 {kBill, i}))});
        return rows;
    }
};

TEST_F(OrderDishTypedAmount, WhatIsTypedAfterTabClickOrProgramReplacesTheAmountShown)
{
    openOnSetMenus(); // due 150.00
    click(form->CheckBox4);
    click(form->CheckBox5);
    for (const auto &way : kWays) {
        for (NumericEdit *box : {form->Edit1, form->Edit4, form->Edit5}) {
            SCOPED_TRACE(std::string(way.name) + " into " + box->objectName().toStdString());
            box->setValue(money::Money::fromWhole(1515));
            form->EditMenuName->setFocus();
            focusBox(box, way.way);
            QTest::keyClicks(box, "34.2");
            EXPECT_EQ(box->text(), "34.2");
            EXPECT_EQ(box->value(), money::Money::parse("34.20"));
        }
    }
    // No sign, no third decimal: the keys are refused, not added.
    form->Edit1->setFocus();
    QTest::keyClicks(form->Edit1, "-12.345");
    EXPECT_EQ(form->Edit1->text(), "12.34");
}

TEST_F(OrderDishTypedAmount, AmountsTypedIntoSeveralTendersAreStoredToTheCent)
{
    openOnSetMenus(); // due 150.00
    click(form->CheckBox4);
    click(form->CheckBox5);
    focusBox(form->Edit1, Way::Click);
    QTest::keyClicks(form->Edit1, "100.25");
    focusBox(form->Edit4, Way::Tab);
    QTest::keyClicks(form->Edit4, "49.7");
    focusBox(form->Edit5, Way::Click);
    QTest::keyClicks(form->Edit5, ".05");
    pressSettle();
    EXPECT_EQ(billState(), 1);
    EXPECT_EQ(storedPayments(), (QList<std::pair<QString, money::Money>>{
                                    {"现金", *money::Money::parse("100.25")},
                                    {"抵扣券", *money::Money::parse("49.70")},
                                    {"信用卡", *money::Money::parse("0.05")}}));
}

// The overpayment question, answered with Enter on the real box: its default is No.
TEST_F(OrderDishTypedAmount, EnterAtTheRealOverpaymentQuestionTakesNothing)
{
    TDModTestAccess::options(*dm).SysOpt_CanYSLimit = true; // overpayment passes the allowance
    TDModTestAccess::options(*dm).SysOpt_YSMoneyLimit = 5;
    openScreen();
    addItem("0101"); // 15.00
    useRealBoxes();
    QList<RealBox> seen;
    focusBox(form->Edit1, Way::Click);
    QTest::keyClicks(form->Edit1, "15");
    EXPECT_EQ(form->Edit1->text(), "15"); // not 1515.00
    // Overpaid: Enter says No.
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, "150");
    answerRealBox(seen, Qt::Key_Return);
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, kOverpaidQuestion);
    EXPECT_EQ(seen[0].defaultAnswer, ui::Answer::No);
    EXPECT_EQ(billState(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ToolButton1->isEnabled());

    // The amount due typed again: the confirmation's default is Yes.
    form->EditMenuName->setFocus();
    focusBox(form->Edit1, Way::Click);
    QTest::keyClicks(form->Edit1, "15");
    answerRealBox(seen, Qt::Key_Return);
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].text, kConfirmQuestion);
    EXPECT_EQ(seen[1].defaultAnswer, ui::Answer::Yes);
    EXPECT_EQ(billState(), 1);
    EXPECT_EQ(storedPayments(), (QList<std::pair<QString, money::Money>>{{"现金", money::Money::fromWhole(15)}}));
    EXPECT_EQ(stored(scalar("select 实收金额 from T_帐单库 where 帐单号 = ?", {kBill})), money::Money::fromWhole(15));
}

// Cash above the amount due leaves nothing for a tender ticked after it.
TEST_F(OrderDishTypedAmount, ATenderTickedAfterAnOverpaidOneTakesZeroNeverANegativeAmount)
{
    openScreen();
    addItem("0101"); // 15.00
    focusBox(form->Edit1, Way::Click);
    QTest::keyClicks(form->Edit1, "2015");
    for (QCheckBox *tick : {form->CheckBox4, form->CheckBox5}) {
        click(tick);
        EXPECT_EQ((tick == form->CheckBox4 ? form->Edit4 : form->Edit5)->text(), ".00");
    }
    form->RecalcBill(); // the first ticked box takes the difference: cash, 15
    EXPECT_EQ(form->Edit1->text(), "15.00");
    EXPECT_EQ(form->Edit4->text(), ".00");
    EXPECT_EQ(form->Edit5->text(), ".00");
    // A line deleted under a voucher above the new amount due.
    focusBox(form->Edit4, Way::Click);
    QTest::keyClicks(form->Edit4, "20");
    form->RecalcBill();
    EXPECT_EQ(form->Edit1->text(), ".00");
    EXPECT_EQ(form->Edit4->text(), "15.00");
    EXPECT_EQ(form->Edit5->text(), ".00");
}

// A refusal of the database the screen has no words of its own for names its reason.
TEST_F(OrderDishTypedAmount, ASettlementTheDatabaseRefusesSaysWhyOnTheRealBox)
{
    openScreen();
    addItem("0101"); // 15.00
    exec("update T_帐单库 set 帐单状态代码 = 2 where 帐单号 = ?", {kBill}); // voided at another workstation
    useRealBoxes();
    QList<RealBox> seen;
    answerRealBox(seen, Qt::Key_Return); // the confirmation
    answerRealBox(seen, Qt::Key_Return); // the refusal
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].text, "帐单不存在或已结算，没有保存任何数据。");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ToolButton1->isEnabled());
    EXPECT_TRUE(storedPayments().isEmpty());
}

// The goods quantity dialog: letters, 0 or more than 100 are refused on the
// real box and the dialog asks again; nothing is added until a quantity is.
TEST_F(OrderDishTypedAmount, AQuantityTypedAsLettersIsRefusedAndAskedAgain)
{
    openScreen();
    useRealBoxes();
    chooseItem("0101"); // goods: the dialog asks for the quantity
    const struct {
        const char *typed;
        const char *refusal;
    } refused[] = {{"abc", "【abc】不是一个有效的数量值。请重新输入。"},
                   {"0", "请输入点菜的【数量】，并且保证其数量值不为【0】。）"},
                   {"101", "【101】不是一个有效的数量值。请重新输入。"},
                   {"二", "【二】不是一个有效的数量值。请重新输入。"}};
    QList<RealBox> seen;
    int dialogs = 0;
    // Each dialog: the text typed and OK; the refusal answered; the dialog again.
    std::function<void(TfrmInput *)> answer = [&](TfrmInput *input) {
        const int n = dialogs++;
        QComboBox *entry = input->Edit;
        QTest::mouseClick(entry->lineEdit(), Qt::LeftButton);
        if (n < int(std::size(refused))) {
            typeText(entry->lineEdit(), QString::fromUtf8(refused[n].typed));
            // The refusal, answered with Enter; the dialog that follows, answered in turn.
            ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
                seen.append({box->text(), ui::Answer::Ok});
                ui::testing::onNextModal<TfrmInput>(answer);
                QTest::keyClick(box, Qt::Key_Return);
            });
        } else {
            QTest::keyClicks(entry->lineEdit(), "3");
        }
        input->BitBtn1->click();
    };
    ui::testing::onNextModal<TfrmInput>(answer);
    QTest::mouseClick(form->BtnAdd, Qt::LeftButton);
    ASSERT_EQ(seen.size(), int(std::size(refused)));
    for (int i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].text, QString::fromUtf8(refused[i].refusal));
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0101", 3, 15.0, 45.0}}));
}

} // namespace tillora
