// The member card entries of the main window: the card list (menu and tool
// button), the quick deduction, and the text messages behind the password re-check.
#include "DataGrid.h"
#include "MainWindowFixture.h"
#include "TfrmCardComsume.h"
#include "TfrmInput.h"
#include "TfrmMemCardInfo.h"
#include "TfrmMemCardMgr.h"
#include "TfrmMemSms.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tillora {

using ui::testing::onNextModal;
using MainWindowCardEntries = MainWindowFixture;

// Each entry opens the list modally, so the choice returns only after the queued handler has
// closed the list. The handler therefore has to be queued first, and by the time the checks run it
// has filled rows and owner.
TEST_F(MainWindowCardEntries, TheCardListOpensFromTheMenuAndTheToolButtonWithoutOwner)
{
    setRights("000001", true);
    TfrmMain &w = start();
    // The card is added after the main window was built, so a count of 1 also shows that the list
    // reads the table as it opens.
    exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 状态代码) values ('100001', '01', 0)");
    for (const char *how : {"menu", "tool button"}) {
        SCOPED_TRACE(how);
        // Both start with values that fail the checks: -1 is no record count, and the main window
        // is the owner the list must not have. A list that never opened cannot pass.
        int rows = -1;
        QWidget *owner = &w;
        onNextModal<TfrmMemCardMgr>([&](TfrmMemCardMgr *list) {
            rows = list->dsMemCard.recordCount();
            owner = list->parentWidget();
            // Closes the list from inside its own modal loop; without this the trigger below would
            // not return.
            list->ToolButton5->click();
        });
        if (QString(how) == "menu")
            w.N3->trigger();
        else
            w.ToolButton5->click();
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(owner, nullptr);
    }
}

// The card list's own actions as the main window gives them, in their real
// windows: the details and the new card form and the recharge dialog open
// owned by the list, and what they write shows in the list afterwards.
TEST_F(MainWindowCardEntries, TheListsDetailsNewCardAndRechargeOpenTheirWindowsOverTheList)
{
    setRights("000001", true);
    // The card type carries the face value of 500 that the new card below takes as its balance.
    exec("insert into T_会员卡分类 (类别代码, 类别名称, 会员卡类型, 有效天数, 启用允许打折, 折扣率, 面值金额) "
         "values ('01', '金卡', '储值卡', 365, 0, 100, ?)",
         {money::Money::fromWhole(500).toVariant()});
    exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 类别名称, 状态代码, 余额, 面值金额) values ('100001', '01', '金卡', 0, 0, 0)");
    TfrmMain &w = start();
    QStringList seen;
    // The handlers nest as the windows do: each inner one is queued just before the click that
    // opens its window, while the list is still running modally.
    onNextModal<TfrmMemCardMgr>([&](TfrmMemCardMgr *list) {
        // Details of the current card.
        onNextModal<TfrmMemCardInfo>([&](TfrmMemCardInfo *details) {
            // The owner goes into the recorded text, so a window with another parent shows as a
            // missing " over the list" in the one comparison at the end.
            seen << "details " + details->DBEditCardNo->text() + (details->parentWidget() == list ? " over the list" : "");
            QTest::mouseClick(details->BtnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(list->ToolButton3, Qt::LeftButton);

        // A new card, which the list shows when the form has closed.
        onNextModal<TfrmMemCardInfo>([&](TfrmMemCardInfo *issue) {
            seen << QString("new card") + (issue->parentWidget() == list ? " over the list" : "");
            QTest::keyClicks(issue->DBEditCardNo, "200001");
            const int index = issue->DBCBoxMemCardType->findText("金卡");
            issue->DBCBoxMemCardType->setCurrentIndex(index);
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the test emits it to let the form react to the chosen type.
            emit issue->DBCBoxMemCardType->activated(index);
            QTest::mouseClick(issue->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(list->ToolBtn_OpenRoom, Qt::LeftButton);
        // One card inserted above plus the one just issued gives "2 listed", without reopening the
        // list.
        seen << QString::number(list->dsMemCard.recordCount()) + " listed";

        // A recharge of the current card (the first row, 100001).
        list->dsMemCard.first();
        onNextModal<TfrmInput>([&](TfrmInput *input) {
            seen << input->windowTitle() + (input->parentWidget() == list ? " over the list" : "");
            // Selecting first makes the typed 100 replace whatever the box already holds instead
            // of adding to it.
            input->Edit->lineEdit()->selectAll();
            QTest::keyClicks(input->Edit->lineEdit(), "100");
            QTest::keyClicks(input->Edit2->lineEdit(), "100");
            QTest::mouseClick(input->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(list->ToolButton8, Qt::LeftButton);
        // Read from the list's own dataset after the dialog has closed: it still stands on 100001,
        // and its balance has gone from 0 to 100.
        seen << list->dsMemCard.asString("会员卡编号") + " " + list->dsMemCard.asMoney("余额").toString();
        list->ToolButton5->click();
    });
    w.N3->trigger();
    EXPECT_EQ(seen, (QStringList{"details 100001 over the list", "new card over the list", "2 listed",
                                 "会员卡充值 (卡号：+100001) over the list", "100001 100"}));
    // Money is stored in ten-thousandths: the face value 500 becomes 5000000, and the recharge of
    // 100 on the other card becomes 1000000.
    EXPECT_EQ(scalar("select 余额 from T_会员卡信息 where 会员卡编号 = '200001'").toLongLong(), 5000000);
    // The opening balance of an issued card is not logged as a recharge.
    EXPECT_EQ(scalar("select count(*) from T_会员卡充值记录明细 where 会员卡编号 = '200001'").toInt(), 0);
    EXPECT_EQ(scalar("select 余额 from T_会员卡信息 where 会员卡编号 = '100001'").toLongLong(), 1000000);
}

TEST_F(MainWindowCardEntries, QuickDeductionOpensFromItsEntry)
{
    setRights("000001", true);
    TfrmMain &w = start();
    ASSERT_TRUE(w.N33->isEnabled());
    QString title;
    onNextModal<TfrmCardComsume>([&](TfrmCardComsume *f) {
        // The title stays empty if no window opens, so the comparison after the trigger also
        // proves that the handler ran.
        title = f->windowTitle();
        f->RzButton2->click();
    });
    w.N33->trigger();
    EXPECT_EQ(title, "会员卡快捷扣款");
}

TEST_F(MainWindowCardEntries, TextMessagesOpenOnlyAfterTheRightPassword)
{
    setRights("000001", true);
    // The entry needs the platform switch as well as the operator's right; stock has no part in
    // it.
    setStockAndSms(false, true);
    TfrmMain &w = start();
    ASSERT_TRUE(w.N35->isEnabled());

    // A wrong password, and no handler for the message window: only the error box may follow.
    answerPassword("4321");
    w.N35->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "密码错误,请核对!!!");

    // A null string makes the helper press cancel. The box count is a running total that is not
    // cleared in this test, so it stays at 1 here and after the right password too.
    answerPassword(QString());
    w.N35->trigger();
    EXPECT_EQ(boxes.count(), 1) << "a cancelled re-check opens nothing and says nothing";

    bool opened = false;
    answerPassword("1234");
    onNextModal<TfrmMemSms>([&](TfrmMemSms *f) {
        opened = true;
        f->RzButton2->click();
    });
    w.N35->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(boxes.count(), 1);
}

} // namespace tillora
