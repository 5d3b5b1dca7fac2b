// Freezing, reporting lost and cancelling a card from the card list, each after
// its question; a frozen card can no longer pay at the sales screen.
#include "DataGrid.h"
#include "MemberCardWindowFixture.h"
#include "TfrmCardComsume.h"
#include "NumericEdit.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include "ui/testing/ModalDriver.h"
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tillora {

// Presses the state buttons of the card list and checks three things after each press: the
// question asked, the state code stored and the buttons left down. A raised button sets its state
// and a pressed one takes the card back to normal, in both cases only after Yes. The question is
// modal, so its answer has to be prepared before the click, which returns once the box is closed.
// Most tests answer through the recording service in boxes; two use real boxes.
class MemCardMgrState : public MemberCardWindowFixture {
protected:
    // Which state buttons are down: "冻结", "挂失", "注销" or "" when all are up.
    QString buttonsDown()
    {
        // Collects all pressed buttons instead of stopping at the first. Two down at once would
        // give "冻结,挂失", which equals none of the expected texts.
        QStringList down;
        for (QToolButton *b : {list->BtnDJ, list->BtnGS, list->BtnZX}) {
            if (b->isChecked())
                down << b->text();
        }
        return down.join(',');
    }
    void expectQuestion(const QString &text)
    {
        // Stops before last() is called on an empty record when no question was asked.
        ASSERT_GT(boxes.count(), 0);
        EXPECT_EQ(boxes.last().caption, "VQ会员管理");
        EXPECT_EQ(boxes.last().text, text);
        EXPECT_EQ(boxes.last().icon, ui::Icon::Question);
        EXPECT_EQ(boxes.last().buttons, ui::Buttons::YesNo);
    }
    QVariantList balanceAndPoints(const QString &cardNo)
    {
        // Read from the database rather than from the grid, so that a stale list cannot hide a
        // changed balance.
        return {scalar("select 余额 from T_会员卡信息 where 会员卡编号 = ?", {cardNo}),
                scalar("select 积分 from T_会员卡信息 where 会员卡编号 = ?", {cardNo})};
    }
};

// The question on the real box, answered with Enter: the list read again stays on the card.
TEST_F(MemCardMgrState, AStateSetOnTheRealQuestionShowsInTheListAtTheSameCard)
{
    openCardList();
    pickCard("100002");
    useRealBoxes();
    QList<RealBox> seen;
    // Prepared ahead, because the click below does not return until the box is answered. Enter
    // presses the default button, and the new state 1 shows that this is Yes.
    answerRealBox(seen, Qt::Key_Return);
    QTest::mouseClick(list->BtnDJ, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, "是否设置此会员卡(100002)为<冻结>状态？");
    EXPECT_EQ(cardState("100002"), 1);
    EXPECT_TRUE(list->isVisible());
    // The change reloads the list; the cursor must return to the card just changed and not to the
    // first row, 100001.
    EXPECT_EQ(list->dsMemCard.asString("会员卡编号"), "100002");
    EXPECT_EQ(list->dsMemCard.asInteger("状态代码"), 1);
    EXPECT_EQ(buttonsDown(), "冻结");
}

TEST_F(MemCardMgrState, TheStateButtonsFollowTheRowClickedOrReachedByKey)
{
    addMemberCard({.number = "200001", .state = 1});
    addMemberCard({.number = "200002", .state = 2});
    addMemberCard({.number = "200003", .state = 3});
    openCardList();
    // One card for each state code from 1 to 3, then a normal card, for which the button left down
    // by the row before must come up again.
    const std::pair<QString, QString> rows[] = {
        {"200001", "冻结"}, {"200002", "挂失"}, {"200003", "注销"}, {"100001", ""}};
    for (const auto &[card, down] : rows) {
        SCOPED_TRACE(card.toStdString());
        pickCard(card);
        EXPECT_EQ(buttonsDown(), down);
    }
    pickCard("200002");
    // The rows are ordered by number, so Down leads from 200002 to 200003. No click is involved;
    // the buttons have to follow the current row itself.
    QTest::keyClick(list->DBAdvStringGrid, Qt::Key_Down);
    EXPECT_EQ(list->dsMemCard.asString("会员卡编号"), "200003");
    EXPECT_EQ(buttonsDown(), "注销");
}

TEST_F(MemCardMgrState, ReportingAFrozenCardLostAfterYes)
{
    // A frozen card goes straight to lost without being thawed first. The 7 points give the
    // before-and-after comparison a value other than zero.
    addMemberCard({.number = "200001", .state = 1, .points = 7});
    openCardList();
    pickCard("200001");
    const QVariantList before = balanceAndPoints("200001");
    boxes.answerNext(ui::Answer::Yes);
    QTest::mouseClick(list->BtnGS, Qt::LeftButton);
    expectQuestion("是否设置此会员卡(200001)为<挂失>状态？");
    EXPECT_EQ(cardState("200001"), 2);
    // A state change must leave the money and the points alone.
    EXPECT_EQ(balanceAndPoints("200001"), before);
    EXPECT_EQ(list->dsMemCard.asString("会员卡编号"), "200001");
    EXPECT_EQ(list->dsMemCard.asInteger("状态代码"), 2) << "the list was reloaded";
    EXPECT_EQ(buttonsDown(), "挂失");
}

TEST_F(MemCardMgrState, AnsweringNoLeavesTheCardAndRestoresTheButtons)
{
    addMemberCard({.number = "200001", .state = 1});
    openCardList();
    pickCard("200001");
    boxes.answerNext(ui::Answer::No);
    QTest::mouseClick(list->BtnGS, Qt::LeftButton);
    expectQuestion("是否设置此会员卡(200001)为<挂失>状态？");
    EXPECT_EQ(cardState("200001"), 1);
    // The click has already put "挂失" down by itself. After No the window must raise it and press
    // "冻结" again, to match the unchanged state 1.
    EXPECT_EQ(buttonsDown(), "冻结");
}

TEST_F(MemCardMgrState, ReleasingThePressedButtonOfALostCardMakesItNormal)
{
    addMemberCard({.number = "200002", .state = 2});
    openCardList();
    pickCard("200002");
    boxes.answerNext(ui::Answer::Yes);
    // The button is down for a lost card, so this click releases it: the question asks about 取消
    // instead of 设置, and Yes stores 0.
    QTest::mouseClick(list->BtnGS, Qt::LeftButton);
    expectQuestion("是否取消此会员卡(200002)的<挂失>状态？");
    EXPECT_EQ(cardState("200002"), 0);
    EXPECT_EQ(buttonsDown(), "");
}

TEST_F(MemCardMgrState, CancellingAndFreezingANormalCard)
{
    openCardList();
    // The second press starts from the result of the first, so the card goes 0, 3, 1: a cancelled
    // card can be frozen directly.
    const std::tuple<QToolButton *, QString, int> presses[] = {
        {list->BtnZX, "是否设置此会员卡(100003)为<注销>状态？", 3}, {list->BtnDJ, "是否设置此会员卡(100003)为<冻结>状态？", 1}};
    for (const auto &[button, question, state] : presses) {
        SCOPED_TRACE(question.toStdString());
        pickCard("100003");
        boxes.answerNext(ui::Answer::Yes);
        QTest::mouseClick(button, Qt::LeftButton);
        expectQuestion(question);
        EXPECT_EQ(cardState("100003"), state);
        EXPECT_EQ(buttonsDown(), button->text());
    }
}

TEST_F(MemCardMgrState, AStateChangeOnAnEmptyListAsksNothingAndChangesNoCard)
{
    openCardList();
    // No number contains "999", so the list has no current row a state change could apply to.
    QTest::keyClicks(list->EditSearchByNo, "999");
    ASSERT_TRUE(listed().isEmpty());
    QTest::mouseClick(list->BtnDJ, Qt::LeftButton);
    EXPECT_EQ(boxes.count(), 0);
    // The demo cards start with state 0, so a count of zero means that none was changed.
    EXPECT_EQ(scalar("select count(*) from T_会员卡信息 where 状态代码 <> 0").toInt(), 0);
    // The click toggled the button, and with no card behind it it has to come up again.
    EXPECT_EQ(buttonsDown(), "");
}

// After every kind of reload the buttons show the row now current, and the
// question names the card the update then changes: never the card clicked before.
TEST_F(MemCardMgrState, AfterAReloadTheButtonsAndTheQuestionFollowTheCurrentRow)
{
    addMemberCard({.number = "200001", .state = 1});
    addMemberCard({.number = "200002", .state = 2});
    addMemberCard({.number = "300003", .classCode = "03", .state = 2});
    openCardList();
    struct Reload {
        const char *how;
        QString picked; // a lost card clicked before the reload
        std::function<void()> run;
        QString current;
        QString down;
    };
    // The rounds build on each other, so their order matters. The search leaves "2000" in the box
    // for the second round to clear; box 0, cleared in the third, still hides the normal cards at
    // the refresh. In all four the first listed row becomes current: 200001 while normal cards are
    // filtered out, 100001 when they are back.
    const Reload reloads[] = {
        {"number search", "300003", [this] { QTest::keyClicks(list->EditSearchByNo, "2000"); }, "200001", "冻结"},
        {"search cleared", "200002", [this] { list->EditSearchByNo->clear(); }, "100001", ""},
        {"state boxes", "300003", [this] { clickBox(list->CheckBox0); }, "200001", "冻结"},
        {"refresh", "300003", [this] { QTest::mouseClick(list->BtnRefresh, Qt::LeftButton); }, "200001", "冻结"},
    };
    for (const Reload &r : reloads) {
        SCOPED_TRACE(r.how);
        pickCard(r.picked);
        // Each round begins on a lost card with "挂失" down and expects something else after the
        // reload, so buttons that were not updated are noticed.
        ASSERT_EQ(buttonsDown(), "挂失");
        r.run();
        EXPECT_EQ(list->dsMemCard.asString("会员卡编号"), r.current);
        EXPECT_EQ(buttonsDown(), r.down);
    }

    // The current row is the frozen 200001; pressing "冻结" up asks about it and thaws it alone.
    boxes.answerNext(ui::Answer::Yes);
    QTest::mouseClick(list->BtnDJ, Qt::LeftButton);
    expectQuestion("是否取消此会员卡(200001)的<冻结>状态？");
    // The update must use the same row as the question; the lost card picked last, 300003, keeps
    // its state.
    EXPECT_EQ(cardState("200001"), 0);
    EXPECT_EQ(cardState("300003"), 2) << "the lost card clicked before is untouched";
    EXPECT_EQ(cardState("200002"), 2);
}

TEST_F(MemCardMgrState, AFrozenCardIsRefusedAtTheSalesScreenAndByQuickDeductionThenLost)
{
    openCardList();
    pickCard("100001");
    boxes.answerNext(ui::Answer::Yes);
    QTest::mouseClick(list->BtnDJ, Qt::LeftButton);
    ASSERT_EQ(cardState("100001"), 1);
    list->close();

    // The sales screen's card box refuses it, and so does the settlement itself.
    openScreen();
    addItem("0401"); // 水果拼盘 38
    // The screen looks the card up as it is entered and refuses it there, before a payment is
    // tried.
    useCard("100001");
    EXPECT_EQ(form->Label14->text(), "会员卡状态无效");
    EXPECT_FALSE(form->CardValid);
    SettlementTenders tenders;
    tenders.card = "1";
    tenders.cardMoney = money::Money::fromWhole(38);
    // Calls the settlement directly, past the form's own check, with 38 on the card for a bill of
    // 38. The refusal therefore comes from the card's state and not from the amount, and the bill
    // state stays 0.
    EXPECT_EQ(dm->CommitOrderDish(kBill, money::Money::fromWhole(38), tenders, "100001").code, -1);
    EXPECT_EQ(billState(), 0);
    form.reset();

    // Quick deduction: the lookup says so; a deduction would be refused too.
    TfrmCardComsume deduction(*dm);
    // Typing the number is enough for the lookup; the button stays disabled, so the deduction is
    // tried on the data module below.
    QTest::keyClicks(deduction.Edit3, "100001");
    EXPECT_EQ(deduction.Label14->text(), "会员卡状态无效");
    EXPECT_FALSE(deduction.RzButton1->isEnabled());
    EXPECT_EQ(dm->TilloraConsume("100001", money::Money::fromWhole(10)).result, -1);
    // Neither refused payment, 38 or 10, has touched the balance of 500.
    EXPECT_DOUBLE_EQ(cardBalance("100001"), 500);

    // Then reported lost from the list.
    openCardList();
    pickCard("100001");
    EXPECT_EQ(buttonsDown(), "冻结");
    boxes.answerNext(ui::Answer::Yes);
    QTest::mouseClick(list->BtnGS, Qt::LeftButton);
    EXPECT_EQ(cardState("100001"), 2);
    EXPECT_DOUBLE_EQ(cardBalance("100001"), 500);
}

// The platform's own question box, answered in its own event loop: it names
// the card of the row now current after a search, and "否" changes nothing.
TEST_F(MemCardMgrState, TheRealQuestionBoxNamesTheCurrentCard)
{
    addMemberCard({.number = "200001", .state = 1});
    addMemberCard({.number = "300003", .state = 2});
    openCardList();
    pickCard("300003");
    // Moves the current row from the clicked 300003 to 200001, the only card left by the search.
    QTest::keyClicks(list->EditSearchByNo, "2000");
    // Without a service the platform's own boxes open. The recording one has to be set again at
    // the end of the test.
    ui::setDialogService(nullptr); // the real boxes
    QStringList asked;
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        // Registered before the click, which blocks in the box's event loop. The references
        // captured stay valid because the handler runs inside that click.
        ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
            asked << box->windowTitle() + " " + box->text() + (list->BtnDJ->isChecked() ? " (down)" : " (up)");
            box->button(answer)->click();
        });
        QTest::mouseClick(list->BtnDJ, Qt::LeftButton);
        if (answer == QMessageBox::No) {
            EXPECT_EQ(cardState("200001"), 1);
            EXPECT_EQ(buttonsDown(), "冻结") << "the button shows the card's state again";
        }
    }
    ui::setDialogService(&boxes);
    // Both rounds must ask the same thing: after No the button is down again, so the second click
    // is once more a release. "(up)" records that the button is already raised while the question
    // is open.
    EXPECT_EQ(asked, QStringList(2, "VQ会员管理 是否取消此会员卡(200001)的<冻结>状态？ (up)"));
    EXPECT_EQ(cardState("200001"), 0);
    EXPECT_EQ(cardState("300003"), 2);
    EXPECT_EQ(buttonsDown(), "");
}

} // namespace tillora
