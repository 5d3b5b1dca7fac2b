/*
 * Puts member cards into the test database and drives the real card list window over them. A test
 * adds its rows with addMemberCard, opens the window with openCardList, and then picks rows or
 * reads them back. The list, its data set and the grid are read through the one window held in
 * list, so openCardList has to run before listed or pickCard.
 */
#include "MemberCardWindowFixture.h"
#include "DataGrid.h"
#include <QApplication>
#include <QCheckBox>
#include <QTest>

namespace tillora {

void MemberCardWindowFixture::TearDown()
{
    // The window was built on the data module, so it is destroyed before the base class tears
    // down.
    list.reset();
    SettlementFixture::TearDown();
}

void MemberCardWindowFixture::addMemberCard(const CardRow &c)
{
    // A null QVariant is bound as SQL NULL, so empty dates, sex and auditor do not end up as empty
    // strings.
    auto orNull = [](const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 类别名称, 状态代码, 积分, 累计消费金额, 余额, 发卡日期, 截止日期, "
         "核对日期, 核对人姓名) values (?, ?, (select 类别名称 from T_会员卡分类 where 类别代码 = ?), ?, ?, ?, 0, ?, "
         "'2099-12-31', ?, ?)",
         {c.number, c.classCode, c.classCode, c.state, c.points, amount(c.consumed), orNull(c.issued), orNull(c.audited),
          orNull(c.auditor)});
    exec("insert into T_会员档案 (会员卡编号, 姓名, 性别, 出生日期) values (?, ?, ?, ?)",
         {c.number, c.name, orNull(c.sex), orNull(c.birthday)});
}

TfrmMemCardMgr &MemberCardWindowFixture::openCardList(MemberCardActions actions)
{
    list = std::make_unique<TfrmMemCardMgr>(*dm, std::move(actions));
    list->show();
    QApplication::setActiveWindow(list.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(list.get()));
    return *list;
}

QStringList MemberCardWindowFixture::listed()
{
    QStringList numbers;
    for (int row = 0; row < list->dsMemCard.recordCount(); ++row)
        numbers << list->dsMemCard.valueAt(row, "会员卡编号").toString();
    // The grid shows what the data set holds.
    EXPECT_EQ(list->DBAdvStringGrid->model()->rowCount(), numbers.size());
    return numbers;
}

void MemberCardWindowFixture::pickCard(const QString &cardNo)
{
    // indexOf gives -1 for a card that is not listed. The assertion then leaves only this helper,
    // and the calling test runs on.
    const int row = int(listed().indexOf(cardNo));
    ASSERT_GE(row, 0) << cardNo.toStdString() << " is not listed";
    DataGrid *grid = list->DBAdvStringGrid;
    const QModelIndex index = grid->model()->index(row, 1);
    // The click goes to viewport coordinates, so the row must be scrolled into view before its
    // rectangle is taken.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    ASSERT_EQ(list->dsMemCard.asString("会员卡编号"), cardNo);
}

int MemberCardWindowFixture::cardState(const QString &cardNo)
{
    return scalar("select 状态代码 from T_会员卡信息 where 会员卡编号 = ?", {cardNo}).toInt();
}

void MemberCardWindowFixture::clickBox(QCheckBox *box)
{
    box->click();
}

} // namespace tillora
