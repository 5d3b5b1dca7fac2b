// The card list's seam to the windows it does not build itself: details, new
// card and recharge, each called with the right card and followed by the
// reload the list makes.
#include "MemberCardWindowFixture.h"
#include "DataGrid.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace tillora {

namespace {

// Records every action call and the owner it was given; each may also change
// the database as the real window would.
struct RecordedActions {
    QStringList calls;
    QList<QWidget *> owners;
    std::function<void()> sideEffect;

    MemberCardActions actions()
    {
        return {[this](QWidget *owner, const QString &cardNo, bool editable) {
                    record(owner, "details " + cardNo + (editable ? " editable" : " read-only"));
                },
                [this](QWidget *owner) { record(owner, "new card"); },
                [this](QWidget *owner, const QString &cardNo) { record(owner, "recharge " + cardNo); }};
    }
    void record(QWidget *owner, const QString &call)
    {
        calls << call;
        owners << owner;
        if (sideEffect)
            sideEffect();
    }
};

} // namespace

class MemCardMgrActions : public MemberCardWindowFixture {
protected:
    RecordedActions recorded;
};

TEST_F(MemCardMgrActions, OpenAndDoubleClickShowTheCurrentCardsDetailsOwnedByTheListThenReload)
{
    // The details change the card's points as an exchange does; the list shows them afterwards.
    recorded.sideEffect = [this] { exec("update T_会员卡信息 set 积分 = 42 where 会员卡编号 = '100002'"); };
    openCardList(recorded.actions());
    pickCard("100002");
    list->ToolButton3->click();
    EXPECT_EQ(list->dsMemCard.asString("会员卡编号"), "100002") << "the cursor stays on the card";
    EXPECT_EQ(list->dsMemCard.asInteger("积分"), 42);
    TDModTestAccess::rights(*dm).CanEditMemberInfo = true;
    doubleClickRow(list->DBAdvStringGrid, 2);
    EXPECT_EQ(recorded.calls, (QStringList{"details 100002 read-only", "details 100003 editable"}));
    EXPECT_EQ(recorded.owners, (QList<QWidget *>{list.get(), list.get()}));
}

TEST_F(MemCardMgrActions, NewCardIsIssuedAndTheListReloads)
{
    recorded.sideEffect = [this] { addMemberCard({.number = "200009"}); };
    openCardList(recorded.actions());
    list->ToolBtn_OpenRoom->click();
    EXPECT_EQ(recorded.calls, (QStringList{"new card"}));
    EXPECT_EQ(recorded.owners, (QList<QWidget *>{list.get()}));
    EXPECT_EQ(listed(), (QStringList{"100001", "100002", "100003", "200009"}));
    EXPECT_EQ(list->lblDisplayCount->text(), "总记录数：4");
}

TEST_F(MemCardMgrActions, RechargeTakesTheCurrentCardAndTheListReloads)
{
    TDModTestAccess::rights(*dm).CanMCPlusMoney = true;
    recorded.sideEffect = [this] { exec("update T_会员卡信息 set 余额 = ? where 会员卡编号 = '100001'", {amount(800)}); };
    openCardList(recorded.actions());
    pickCard("100001");
    list->ToolButton8->click();
    EXPECT_EQ(recorded.calls, (QStringList{"recharge 100001"}));
    EXPECT_EQ(recorded.owners, (QList<QWidget *>{list.get()}));
    ASSERT_TRUE(list->dsMemCard.locate("会员卡编号", "100001"));
    EXPECT_EQ(list->dsMemCard.asMoney("余额"), money::Money::fromWhole(800));

    list->RechargeCard("100003"); // as the card details call it
    EXPECT_EQ(recorded.calls.last(), "recharge 100003");
}

TEST_F(MemCardMgrActions, AnEmptyListOpensAndRechargesNothing)
{
    TDModTestAccess::rights(*dm).CanMCPlusMoney = true;
    openCardList(recorded.actions());
    QTest::keyClicks(list->EditSearchByNo, "999");
    ASSERT_TRUE(listed().isEmpty());
    list->ToolButton3->click();
    list->ToolButton8->click();
    EXPECT_TRUE(recorded.calls.isEmpty());
}

TEST_F(MemCardMgrActions, WithoutActionsTheButtonsDoNothingAndCloseCloses)
{
    openCardList();
    pickCard("100001");
    list->ToolButton3->click();
    list->ToolBtn_OpenRoom->click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    list->ToolButton5->click();
    EXPECT_FALSE(list->isVisible());
}

} // namespace tillora
