// The card list's class tree, state boxes, number search and attribute search,
// as an operator uses them; typed text is matched as typed.
#include "MemberCardWindowFixture.h"
#include "DataGrid.h"
#include "ui/testing/Screenshot.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace tillora {

// Drives the card list window through its own widgets and compares the card numbers it then shows.
// The class tree and the state boxes narrow the list together, the number box overrides both while
// it holds text, and the search panel replaces all of them with its own criteria. Tests add cards
// or rights to the three demo cards first, open the list next and act last, so the window starts
// on the data under test. The helpers send clicks and keys rather than calling slots, which means
// the widgets' own signals bring about the reloads.
class MemCardMgrFilter : public MemberCardWindowFixture {
protected:
    // Clicks the tree node with the text, as a mouse does.
    void clickNode(const QString &text)
    {
        QTreeWidget *tree = list->TreeViewCardType;
        // The class nodes are children of the root, so without MatchRecursive only "全部卡类" could be
        // found. The match is on the whole text, which includes the code, as in "(01) 金卡".
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Guards found.first() below, which must not be called on an empty list. A failed ASSERT
        // leaves this helper alone; the calling test runs on.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // The click goes to a viewport position, and a node scrolled out of view has no usable
        // rectangle there.
        tree->scrollToItem(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        // Proves that the click landed on the wanted node, so a wrong list afterwards cannot come
        // from a missed click.
        ASSERT_EQ(tree->currentItem(), found.first());
    }
    void typeNumber(const QString &text)
    {
        // Key clicks insert into the text already there; without the clear, a second call would
        // search for both texts joined. No Enter follows, because the list reacts to the text
        // itself.
        list->EditSearchByNo->clear();
        QTest::keyClicks(list->EditSearchByNo, text);
    }
    void showSearch()
    {
        // The button is a toggle: clicking it while it is down would hide the panel instead of
        // showing it.
        if (!list->ToolBtnInstantOrder->isChecked())
            list->ToolBtnInstantOrder->click();
    }
    // Runs one attribute search from a clean panel. An empty list of pairs is allowed and presses
    // the search button with no criteria set.
    void search(std::initializer_list<std::pair<QLineEdit *, QString>> typed)
    {
        showSearch();
        // Empties the criteria of the search before. Tests call this in a loop, and a leftover
        // name or bound would otherwise narrow the next result too.
        list->SpeedButton1->click();
        for (const auto &[box, text] : typed)
            typeText(box, text);
        list->BtnPrintBill->click();
    }
};

TEST_F(MemCardMgrFilter, OpensOnEveryCardWithTheClassTreeAndTheCounts)
{
    // A cancelled card among the normal demo cards shows that the opening list hides no state; it
    // also makes the total 3 + 1 = 4.
    addMemberCard({.number = "200001", .state = 3});
    openCardList();
    EXPECT_EQ(list->windowTitle(), "VQ会员卡管理系统");
    EXPECT_EQ(list->LabelTitle->text(), "会 员 卡");
    EXPECT_EQ(listed(), (QStringList{"100001", "100002", "100003", "200001"}));
    EXPECT_EQ(list->lblPageCount->text(), "总页数：1  当前第：1 页");
    EXPECT_EQ(list->lblDisplayCount->text(), "总记录数：4");

    QTreeWidgetItem *root = list->TreeViewCardType->topLevelItem(0);
    EXPECT_EQ(root->text(0), "全部卡类");
    // The classes hang below the single root node, so they are collected from its children, in the
    // order the tree shows them.
    QStringList classes;
    for (int i = 0; i < root->childCount(); ++i)
        classes << root->child(i)->text(0);
    EXPECT_EQ(classes, (QStringList{"(01) 金卡", "(02) 足浴计次卡", "(03) 八折卡", "(04) 积分卡", "(05) 按摩月卡"}));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(list->TreeViewCardType->currentItem(), root);
    // The privileges panel belongs to a class; with the root current there is none to describe.
    EXPECT_FALSE(list->PanelCardTypeInfo->isVisible());
    for (QCheckBox *box : {list->CheckBox0, list->CheckBox1, list->CheckBox2, list->CheckBox3})
        EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(list->PanelSearch->isVisible());
    EXPECT_FALSE(list->ToolButton8->isEnabled()) << "王丽 has no recharge right here";

    // Every number of the list reads from the right, the points too.
    const QAbstractItemModel *cards = list->DBAdvStringGrid->model();
    // Finds the number columns by their header text, so the check does not depend on column
    // positions.
    for (int column = 0; column < cards->columnCount(); ++column) {
        const QString title = cards->headerData(column, Qt::Horizontal).toString();
        if (title == "余额/次数" || title == "累计消费" || title == "积分") {
            // The alignment value can hold a vertical flag as well, so the right flag is tested
            // with a mask instead of by equality.
            EXPECT_TRUE(cards->index(0, column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
                << title.toStdString();
        }
    }
    ui::testing::saveScreenshot(list.get(), "card-list");
}

TEST_F(MemCardMgrFilter, RechargeIsEnabledWithTheRechargeRight)
{
    // Set before the list opens, so the button is checked in the state the window gives it on
    // opening.
    TDModTestAccess::rights(*dm).CanMCPlusMoney = true;
    openCardList();
    EXPECT_TRUE(list->ToolButton8->isEnabled());
}

TEST_F(MemCardMgrFilter, EveryStateBoxClearedWithTheRootShowsEveryCard)
{
    addMemberCard({.number = "200001", .state = 1});
    addMemberCard({.number = "200002", .state = 2});
    addMemberCard({.number = "200003", .state = 3});
    openCardList();
    // With no box ticked the state filter is dropped altogether; it does not mean "no state
    // matches". The three demo cards and the three added ones remain, which makes 6.
    for (QCheckBox *box : {list->CheckBox0, list->CheckBox1, list->CheckBox2, list->CheckBox3})
        clickBox(box);
    EXPECT_EQ(listed(), (QStringList{"100001", "100002", "100003", "200001", "200002", "200003"}));
    EXPECT_EQ(list->lblDisplayCount->text(), "总记录数：6");
}

TEST_F(MemCardMgrFilter, StateBoxesAndTheRootNode)
{
    addMemberCard({.number = "200001", .state = 1});
    addMemberCard({.number = "200002", .state = 2});
    addMemberCard({.number = "200003", .state = 3});
    openCardList();
    // Box numbers equal state codes: clearing box 0 takes away the three normal demo cards and
    // leaves states 1, 2 and 3.
    clickBox(list->CheckBox0);
    EXPECT_EQ(listed(), (QStringList{"200001", "200002", "200003"}));
    clickBox(list->CheckBox2);
    EXPECT_EQ(listed(), (QStringList{"200001", "200003"}));
    // The root lifts the class filter but leaves the state boxes in force: 200002 with state 2
    // stays hidden, and so do the normal cards.
    clickNode("全部卡类");
    EXPECT_EQ(listed(), (QStringList{"200001", "200003"}));
    EXPECT_FALSE(list->PanelCardTypeInfo->isVisible());
}

TEST_F(MemCardMgrFilter, Class01WithFrozenAndCancelledShowsOnlyThoseCardsOfTheClass)
{
    // Class 01 gets one card in each state besides the normal demo card 100001. The cards of
    // classes 02 and 03 have states that stay ticked below, so only the class filter can keep them
    // out.
    addMemberCard({.number = "200001", .classCode = "01", .state = 1});
    addMemberCard({.number = "200002", .classCode = "01", .state = 3});
    addMemberCard({.number = "200003", .classCode = "01", .state = 2});
    addMemberCard({.number = "200004", .classCode = "02", .state = 1});
    addMemberCard({.number = "200005", .classCode = "03", .state = 3});
    openCardList();
    clickNode("(01) 金卡");
    EXPECT_EQ(listed(), (QStringList{"100001", "200001", "200002", "200003"}));
    // Boxes 0 and 2 off leave states 1 and 3. Of the four cards of the class, 100001 (0) and
    // 200003 (2) drop out.
    clickBox(list->CheckBox0);
    clickBox(list->CheckBox2);
    EXPECT_EQ(listed(), (QStringList{"200001", "200002"}));

    // The class panel shows the class's privileges.
    EXPECT_TRUE(list->PanelCardTypeInfo->isVisible());
    EXPECT_EQ(list->LabelTypeDes->text(), "金卡 权限");
    EXPECT_TRUE(list->CheckBox8->isChecked());
    // The discount rate is part of the check box's caption, so the tick and the 90 are checked
    // separately.
    EXPECT_EQ(list->CheckBox8->text(), "允许打折  折扣率：90");
    EXPECT_EQ(list->Label44->text(), "储值卡");
    EXPECT_EQ(list->LabelParvalue->text(), "面值金额：500");

    // Changing the class keeps the state boxes as they were; box 0 is still clear, so normal cards
    // of class 02 do not come back.
    clickNode("(02) 足浴计次卡");
    EXPECT_EQ(listed(), (QStringList{"200004"}));
    EXPECT_EQ(list->LabelTypeDes->text(), "足浴计次卡 权限");
    EXPECT_FALSE(list->CheckBox8->isChecked());
    EXPECT_EQ(list->Label44->text(), "计次卡");
}

TEST_F(MemCardMgrFilter, TheNumberSearchOverridesClassAndStateUntilTheBoxIsCleared)
{
    // The two cards the search should find are outside class 02, the class picked below, so they
    // can appear only if the number search ignores that filter.
    addMemberCard({.number = "312000", .classCode = "03", .state = 3});
    addMemberCard({.number = "200120", .classCode = "01", .state = 2});
    addMemberCard({.number = "200004", .classCode = "02", .state = 1});
    openCardList();
    clickNode("(02) 足浴计次卡");
    clickBox(list->CheckBox0);
    EXPECT_EQ(listed(), (QStringList{"200004"}));

    // The number matches anywhere, not just at the start: "12" sits at the front of 312000 after
    // one digit and in the middle of 200120.
    typeNumber("12");
    EXPECT_EQ(listed(), (QStringList{"200120", "312000"}));
    // Without its blanks the text is "0012", found in 200120 from the second digit on; 312000 does
    // not contain it.
    typeNumber(" 0012 ");
    EXPECT_EQ(listed(), (QStringList{"200120"})) << "the text is trimmed";

    // Emptying the box brings back the filters chosen before the search, class 02 without normal
    // cards, and not the full list.
    list->EditSearchByNo->clear();
    EXPECT_EQ(listed(), (QStringList{"200004"}));
}

TEST_F(MemCardMgrFilter, QuotesAndWildcardsTypedAreMatchedAsThemselves)
{
    // One number carries both LIKE wildcards and one name a quote, so a literal match has
    // something to find.
    addMemberCard({.number = "20%_01", .name = "O'Neil"});
    addMemberCard({.number = "200002", .name = "100%满意"});
    openCardList();
    struct Case {
        const char *typed;
        QStringList expected;
    };
    // As a wildcard, "%" or "_" would list all five cards. The quote cases must find nothing
    // rather than break the query or turn it into a condition that is true for each row, and a
    // backslash must not act as an escape.
    const Case numbers[] = {{"%", {"20%_01"}}, {"_", {"20%_01"}}, {"'", {}}, {"' or '1'='1", {}}, {"\\", {}}};
    for (const Case &c : numbers) {
        SCOPED_TRACE(c.typed);
        typeNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(), c.expected);
    }
    // The same rule for the name box. "_" finds nothing here because the underscore stands in a
    // card number, not in a name.
    const Case names[] = {{"O'Neil", {"20%_01"}}, {"%", {"200002"}}, {"_", {}}, {"' or ''='", {}}};
    for (const Case &c : names) {
        SCOPED_TRACE(c.typed);
        search({{list->EditName, QString::fromUtf8(c.typed)}});
        EXPECT_EQ(listed(), c.expected);
    }
}

TEST_F(MemCardMgrFilter, RangesExcludeBothBoundsAndNeedBoth)
{
    // The three cards lie on the lower bound, inside and on the upper bound of the ranges below,
    // for points, consumption and both dates at once.
    addMemberCard({.number = "200100", .points = 100, .consumed = 10, .issued = "2024-01-01", .audited = "2024-02-01"});
    addMemberCard({.number = "200150", .points = 150, .consumed = 15.5, .issued = "2024-01-15", .audited = "2024-02-15"});
    addMemberCard({.number = "200200", .points = 200, .consumed = 20, .issued = "2024-01-31", .audited = "2024-02-28"});
    openCardList();
    showSearch();
    struct Case {
        const char *name;
        QLineEdit *from;
        QLineEdit *to;
        QString low, high;
        QStringList expected;
    };
    const QStringList all = {"100001", "100002", "100003", "200100", "200150", "200200"};
    // Both ends are exclusive: 100 to 200 keeps 150 alone, while 99 to 201 takes in 100, 150 and
    // 200. With one bound left empty the range is ignored and all six cards show. 15.49 to 15.51
    // shows that 15.5 is compared with its fraction. The table holds pointers to the window's
    // boxes, so it can be built only after the list is open.
    const Case cases[] = {
        {"points 100 to 200", list->EditSPoint, list->EditEPoint, "100", "200", {"200150"}},
        {"points 99 to 201", list->EditSPoint, list->EditEPoint, "99", "201", {"200100", "200150", "200200"}},
        {"points from only", list->EditSPoint, list->EditEPoint, "100", "", all},
        {"consumption 10 to 20", list->EditSTotalMoney, list->EditETotalMoney, "10", "20", {"200150"}},
        {"consumption 15.49 to 15.51", list->EditSTotalMoney, list->EditETotalMoney, "15.49", "15.51", {"200150"}},
        {"consumption to only", list->EditSTotalMoney, list->EditETotalMoney, "", "20", all},
        {"issue dates", list->EditSSendDate, list->EditESendDate, "2024-01-01", "2024-01-31", {"200150"}},
        {"audit dates", list->EditSAuditDate, list->EditEAuditDate, "2024-02-01", "2024-02-28", {"200150"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        search({{c.from, c.low}, {c.to, c.high}});
        EXPECT_EQ(listed(), c.expected);
    }
}

TEST_F(MemCardMgrFilter, AttributeSearchDropsTheOtherFiltersAndEmptyBoxesMatchEveryCard)
{
    addMemberCard({.number = "200001", .state = 3, .auditor = "周审", .name = "李娜娜", .sex = "女", .birthday = "1990-06-12"});
    addMemberCard({.number = "200002", .auditor = "吴审", .name = "钱多", .sex = "男", .birthday = "1988-01-02"});
    openCardList();
    // Leaves a class and a number filter behind on purpose; the searches below must not be
    // narrowed by either.
    clickNode("(03) 八折卡");
    typeNumber("2000");

    // No criteria at all: the five cards appear although class 03 and "2000" were chosen just
    // before.
    search({});
    EXPECT_EQ(listed(), (QStringList{"100001", "100002", "100003", "200001", "200002"}));
    // Part of a name is enough, so 李娜娜 is found as well as the demo card.
    search({{list->EditName, "李娜"}});
    EXPECT_EQ(listed(), (QStringList{"100002", "200001"}));
    // Month and day match inside the stored date, whatever the year, which finds birthdays across
    // years.
    search({{list->EditBirthday, "06-12"}});
    EXPECT_EQ(listed(), (QStringList{"100001", "200001"}));

    // Sex and auditor are combo boxes, which search() cannot take, so its steps are repeated here
    // by hand.
    showSearch();
    list->SpeedButton1->click();
    list->EditSex->setCurrentText("女");
    list->EditAuditName->setCurrentText("周审");
    list->BtnPrintBill->click();
    EXPECT_EQ(listed(), (QStringList{"200001"}));
}

TEST_F(MemCardMgrFilter, TheSearchPanelListsTheAuditorsAndClearsWithoutReloading)
{
    // Two cards share an auditor and one has none: the combo box must show each name once and no
    // blank entry. The expected order is that of the characters' code points, 吴 (U+5434), 周
    // (U+5468), 王 (U+738B).
    addMemberCard({.number = "200001", .auditor = "周审"});
    addMemberCard({.number = "200002", .auditor = "周审"});
    addMemberCard({.number = "200003", .auditor = "吴审"});
    addMemberCard({.number = "200004", .auditor = ""});
    openCardList();
    list->ToolBtnInstantOrder->click();
    EXPECT_TRUE(list->PanelSearch->isVisible());
    QStringList auditors;
    for (int i = 0; i < list->EditAuditName->count(); ++i)
        auditors << list->EditAuditName->itemText(i);
    EXPECT_EQ(auditors, (QStringList{"吴审", "周审", "王丽"})) << "王丽 audited the demo cards";

    typeText(list->EditName, "赵");
    QTest::keyClicks(list->EditSPoint, "12x3");
    EXPECT_EQ(list->EditSPoint->text(), "123") << "the points boxes take digits only";
    list->EditSex->setCurrentText("男");
    list->DateTimePicker1->setDate(QDate(2024, 5, 6));
    // Setting the date does not stand for closing the calendar, so the close handler is called
    // directly. One handler serves several pickers and chooses the text box by the picker passed
    // in: the first fills the issue date, the third the birthday.
    list->DateTimePicker1CloseUp(list->DateTimePicker1);
    EXPECT_EQ(list->EditSSendDate->text(), "2024-05-06");
    list->DateTimePicker3->setDate(QDate(1990, 3, 8));
    list->DateTimePicker1CloseUp(list->DateTimePicker3);
    EXPECT_EQ(list->EditBirthday->text(), "1990-03-08");

    // Removes a row behind the window's back. The list was loaded with 3 + 4 = 7 cards, so a
    // reload during the clearing would show 6.
    exec("delete from T_会员卡信息 where 会员卡编号 = '200004'");
    list->SpeedButton1->click();
    for (QLineEdit *box : {list->EditName, list->EditSPoint, list->EditSSendDate, list->EditBirthday})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(list->EditSex->currentText().isEmpty());
    EXPECT_EQ(listed().size(), 7) << "clearing does not reload";

    list->ToolBtnInstantOrder->click();
    EXPECT_FALSE(list->PanelSearch->isVisible());
}

} // namespace tillora
