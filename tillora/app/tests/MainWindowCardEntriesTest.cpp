// The member card entries of the main window: the card list (menu and tool
// button), the quick deduction, and the text messages behind the password re-check.
#include "DataGrid.h"
#include "MainWindowFixture.h"
#include "TfrmCardComsume.h"
#include "TfrmMemCardMgr.h"
#include "TfrmMemSms.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tillora {

using ui::testing::onNextModal;
using MainWindowCardEntries = MainWindowFixture;

TEST_F(MainWindowCardEntries, TheCardListOpensFromTheMenuAndTheToolButtonWithoutOwner)
{
    setRights("000001", true);
    TfrmMain &w = start();
    exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 状态代码) values ('100001', '01', 0)");
    for (const char *how : {"menu", "tool button"}) {
        SCOPED_TRACE(how);
        int rows = -1;
        QWidget *owner = &w;
        onNextModal<TfrmMemCardMgr>([&](TfrmMemCardMgr *list) {
            rows = list->dsMemCard.recordCount();
            owner = list->parentWidget();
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

TEST_F(MainWindowCardEntries, QuickDeductionOpensFromItsEntry)
{
    setRights("000001", true);
    TfrmMain &w = start();
    ASSERT_TRUE(w.N33->isEnabled());
    QString title;
    onNextModal<TfrmCardComsume>([&](TfrmCardComsume *f) {
        title = f->windowTitle();
        f->RzButton2->click();
    });
    w.N33->trigger();
    EXPECT_EQ(title, "会员卡快捷扣款");
}

TEST_F(MainWindowCardEntries, TextMessagesOpenOnlyAfterTheRightPassword)
{
    setRights("000001", true);
    setStockAndSms(false, true);
    TfrmMain &w = start();
    ASSERT_TRUE(w.N35->isEnabled());

    answerPassword("4321");
    w.N35->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "密码错误,请核对!!!");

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
