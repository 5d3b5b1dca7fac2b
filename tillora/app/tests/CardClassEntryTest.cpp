/*
 * Checks who reaches the card class form through N25: the entry stays disabled for a cashier
 * holding every right, and for operator 000000 it opens the form with the table's rows loaded.
 */
#include "MainWindowFixture.h"
#include "TfrmMemberCardClass.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QPushButton>

namespace tillora {

using CardClassMenuEntry = MainWindowFixture;

TEST_F(CardClassMenuEntry, ACashierWithEveryRightCannotOpenTheCardClasses)
{
    setRights("000001", true);
    EXPECT_FALSE(start().N25->isEnabled());
}

TEST_F(CardClassMenuEntry, TheSystemOperatorOpensTheCardClasses)
{
    exec("insert into T_会员卡分类 (类别代码, 类别名称) values ('01', '金卡'), ('02', '银卡')");
    TfrmMain &admin = start("000000", "0000");
    ASSERT_TRUE(admin.N25->isEnabled());
    QString caption;
    QStringList classes;
    ui::testing::onNextModal<TfrmMemberCardClass>([&](TfrmMemberCardClass *form) {
        caption = form->windowTitle();
        // The rows are read while the form is still open; the expectations follow once trigger()
        // has returned.
        for (int row = 0; row < dm->ADOTableMemberCardClass.recordCount(); ++row)
            classes << dm->ADOTableMemberCardClass.valueAt(row, "类别代码").toString();
        form->BitBtn3->click();
    });
    admin.N25->trigger();
    EXPECT_EQ(caption, "会员卡类别设置");
    EXPECT_EQ(classes, QStringList({"01", "02"}));
}

} // namespace tillora
