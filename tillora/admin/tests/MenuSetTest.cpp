// The item form as the system operator uses it: codes per category, pinyin,
// price copying, price checks, the close question and a second workstation's edit.
#include "AdminFormFixture.h"
#include "AdminForms.h"
#include "DataGrid.h"
#include "TfrmMenuSet.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tillora {

// Drives the item form through its own widgets and checks three things: what the boxes and the
// list show, which message boxes were raised, and what T_菜品库 holds afterwards. A test seeds
// categories and items first, opens the form on the data module dm, types and clicks, then reads
// the stored row back by its code. The row being edited belongs to dm and not to the form, so a
// test that leaves an edit pending cancels it before it opens the next form. Category 01 is there
// from the start, and its first item gets code 0101.
class MenuSet : public AdminFormFixture {
protected:
    void SetUp() override
    {
        AdminFormFixture::SetUp();
        // A skip or a fatal failure only returns from the function it occurs in, so the base SetUp
        // comes back here either way. Without this check addCategory would run on a fixture that
        // was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        addCategory("01", "饮料");
    }
    void TearDown() override
    {
        // The form is built on *dm, so it goes before the base class takes the fixture down. Left
        // to the member's destructor it would live until after TearDown.
        form.reset();
        AdminFormFixture::TearDown();
    }
    TfrmMenuSet &open()
    {
        // The new form is built before the assignment destroys the old one. Tests that open the
        // form in a loop call form.reset() first, so two forms do not share dm.
        form = std::make_unique<TfrmMenuSet>(*dm);
        form->show();
        QApplication::setActiveWindow(form.get());
        // EXPECT and not ASSERT, because a fatal assertion returns void and does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    QVariant item(const QString &code, const QString &name) { return column("T_菜品库", "菜品代码", code, name); }
    // Money is stored as whole ten-thousandths, so -0.01 is held as -100. Checks on price()
    // compare amounts, and checks on item() compare the raw integer.
    double price(const QString &code, const QString &name) { return units(item(code, name)).toDouble(); }
    int items() { return scalar("select count(*) from T_菜品库").toInt(); }

    std::unique_ptr<TfrmMenuSet> form;
};

TEST_F(MenuSet, ANewItemGetsItsCodePinyinAndCopiedPricesAndIsSaved)
{
    TfrmMenuSet &f = open();
    f.BitBtn2->click();
    EXPECT_EQ(f.DBEdit2->text(), "0101");
    // The category has no earlier item to take flags from, so the new row starts with these
    // defaults.
    EXPECT_TRUE(f.DBCheckBox4->isChecked());
    EXPECT_FALSE(f.DBCheckBox1->isChecked());
    EXPECT_FALSE(f.DBCheckBox5->isChecked());
    typeText(f.DBEditMenuName, "可口可乐");
    // The first letters of the syllables: ke kou ke le gives KKKL.
    EXPECT_EQ(f.DBEdit3->text(), "KKKL");
    f.DBComboBox1->setCurrentText("瓶");
    typeText(f.DBEdit1, "1");
    // On a new row, price 1 fills prices 2 and 3 as it is typed. They stay editable, and the
    // values retyped below are the ones saved.
    EXPECT_EQ(f.DBEdit7->text(), "1");
    EXPECT_EQ(f.DBEdit8->text(), "1");
    retype(f.DBEdit7, "2");
    retype(f.DBEdit8, "3");
    typeText(f.DBEdit4, "0.9");
    typeText(f.DBEdit6, "0.5");
    f.BtnSave->click();

    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(item("0101", "菜品名称").toString(), "可口可乐");
    EXPECT_EQ(item("0101", "拼音").toString(), "KKKL");
    EXPECT_EQ(item("0101", "菜类代码").toString(), "01");
    EXPECT_EQ(item("0101", "单位").toString(), "瓶");
    EXPECT_EQ(item("0101", "单价1").toLongLong(), 10000);
    EXPECT_EQ(item("0101", "单价2").toLongLong(), 20000);
    EXPECT_EQ(item("0101", "单价3").toLongLong(), 30000);
    EXPECT_EQ(price("0101", "会员单价"), 0.9);
    EXPECT_EQ(price("0101", "成本"), 0.5);
    // The commission box was never filled, and it is stored as null rather than as 0.
    EXPECT_TRUE(item("0101", "提成金额").isNull());
    EXPECT_EQ(item("0101", "启用状态").toInt(), 1);
    EXPECT_EQ(f.DBAdvStringGrid2->model()->rowCount(), 1);
}

TEST_F(MenuSet, TheSequenceFollowsTheLastItemOfTheCategoryAndItsFlags)
{
    addCategory("02", "小吃");
    addItem("0101", "可乐");
    addItem("0105", "雪碧"); // flags 1: the new item takes them
    addItem("0201", "花生");
    TfrmMenuSet &f = open();
    f.BitBtn2->click();
    // The highest code of category 01 counts, not the number of items: 0101 and 0105 give 0106,
    // the gap is not filled, and 0201 plays no part.
    EXPECT_EQ(f.DBEdit2->text(), "0106");
    EXPECT_TRUE(f.DBCheckBox1->isChecked());
    EXPECT_TRUE(f.DBCheckBox5->isChecked());
    typeText(f.DBEditMenuName, "芬达");
    f.BtnSave->click();
    EXPECT_EQ(item("0106", "启用允许打折").toInt(), 1);
    EXPECT_EQ(item("0106", "启用允许赠送").toInt(), 1);
}

TEST_F(MenuSet, A99thItemIsTheLastOfACategory)
{
    // Pads the number to two digits, so the codes run from 0101 to 0198 and leave one free.
    for (int i = 1; i <= 98; ++i)
        addItem(QString("01%1").arg(i, 2, 10, QChar('0')), "商品");
    TfrmMenuSet &f = open();
    f.BitBtn2->click();
    EXPECT_EQ(f.DBEdit2->text(), "0199");
    f.BtnSave->click();
    EXPECT_EQ(items(), 99);

    // The sequence has only two digits. After 0199 the add is refused before a row is begun, so
    // there is no edit to cancel.
    f.BitBtn2->click();
    EXPECT_EQ(boxTexts(), QStringList{"菜品数量超出限制|已到最大菜品数量，不能继续添加！请将菜品再分细类，以便于查询。"});
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_FALSE(IsEditing(dm->ADOQueryMenu));
    EXPECT_EQ(items(), 99);
}

TEST_F(MenuSet, PricesThatAreNoNumbersAreRefusedAndNothingIsSaved)
{
    const struct {
        // A pointer to member names the box before any form exists; f.*(c.box) below applies it to
        // the form opened for that case.
        QLineEdit *TfrmMenuSet::*box;
        const char *text;
        const char *message;
    } cases[] = {
        {&TfrmMenuSet::DBEdit1, "abc", "单价1必须是数字!!!"},
        {&TfrmMenuSet::DBEdit7, "1-", "单价2必须是数字!!!"},
        {&TfrmMenuSet::DBEdit8, "1;drop", "单价3必须是数字!!!"},
        {&TfrmMenuSet::DBEdit4, "-0.5元", "会员单价必须是数字!!!"},
        {&TfrmMenuSet::DBEdit5, "一元", "提成金额必须是数字!!!"},
        {&TfrmMenuSet::DBEdit6, "1e2", "成本必须是数字!!!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        TfrmMenuSet &f = open();
        f.BitBtn2->click();
        typeText(f.DBEditMenuName, "可乐");
        // Also puts 5 into prices 2 and 3, so the text under test replaces a valid number there.
        typeText(f.DBEdit1, "5");
        retype(f.*(c.box), QString::fromUtf8(c.text));
        f.BtnSave->click();
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + QString::fromUtf8(c.message)});
        EXPECT_EQ(items(), 0);
        EXPECT_TRUE(IsEditing(dm->ADOQueryMenu));
        // The refused row is still being edited in dm and would outlive the form, so it is dropped
        // before the next case opens one.
        dm->CancelRow(dm->ADOQueryMenu);
        form.reset();
    }
}

// Nothing bars a negative amount: an item may carry a negative price (a
// deposit returned, say), stored and listed as typed.
TEST_F(MenuSet, NegativePricesAreStoredAsTyped)
{
    TfrmMenuSet &f = open();
    f.BitBtn2->click();
    typeText(f.DBEditMenuName, "退瓶");
    typeText(f.DBEdit1, "-5");
    EXPECT_EQ(f.DBEdit7->text(), "-5");
    EXPECT_EQ(f.DBEdit8->text(), "-5");
    retype(f.DBEdit8, "-0.5");
    typeText(f.DBEdit4, "-4.25");
    typeText(f.DBEdit5, "-1");
    typeText(f.DBEdit6, "-0.01");
    f.BtnSave->click();

    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(IsEditing(dm->ADOQueryMenu));
    EXPECT_EQ(item("0101", "单价1").toLongLong(), -50000);
    EXPECT_EQ(item("0101", "单价2").toLongLong(), -50000);
    EXPECT_EQ(item("0101", "单价3").toLongLong(), -5000);
    EXPECT_EQ(item("0101", "会员单价").toLongLong(), -42500);
    EXPECT_EQ(item("0101", "提成金额").toLongLong(), -10000);
    EXPECT_EQ(item("0101", "成本").toLongLong(), -100);
    const QAbstractItemModel *list = f.DBAdvStringGrid2->model();
    QStringList shown;
    for (int c = 0; c < list->columnCount(); ++c) {
        // Picks the three price columns by header, whatever their position. 会员单价 only contains 单价
        // and does not start with it, so the member price stays out.
        if (list->headerData(c, Qt::Horizontal).toString().startsWith("单价"))
            shown << list->index(0, c).data().toString();
    }
    EXPECT_EQ(shown, (QStringList{"-5.00", "-5.00", "-0.50"}));
    EXPECT_EQ(f.DBEdit1->text(), "-5");
}

TEST_F(MenuSet, NamesAreStoredExactlyAsTyped)
{
    const QString names[] = {"O'Brien \"黑啤\"", "x'); DELETE FROM T_菜品库; --", QString(200, QChar(u'酒'))};
    for (const QString &name : names) {
        SCOPED_TRACE(name.left(20).toStdString());
        // Empties the table so that each name is saved under 0101 again.
        exec("delete from T_菜品库");
        TfrmMenuSet &f = open();
        f.BitBtn2->click();
        typeText(f.DBEditMenuName, name);
        f.BtnSave->click();
        EXPECT_EQ(item("0101", "菜品名称").toString(), name);
        EXPECT_EQ(item("0101", "拼音").toString(), f.DBEdit3->text());
        form.reset();
    }
}

TEST_F(MenuSet, EditingAnExistingItemRewritesPinyinButCopiesNoPrice)
{
    addItem("0101", "可乐", 5); // prices 5, 10, 15; pinyin empty
    TfrmMenuSet &f = open();
    EXPECT_EQ(f.DBEdit3->text(), "");
    EXPECT_FALSE(IsEditing(dm->ADOQueryMenu)) << "opening the form changes nothing";
    retype(f.DBEditMenuName, "雪碧");
    EXPECT_EQ(f.DBEdit3->text(), "XB");
    retype(f.DBEdit1, "6");
    // Copying is for new rows only. Price 1 goes from 5 to 6 while 10 and 15 stay, so an edit
    // cannot overwrite prices set earlier.
    EXPECT_EQ(f.DBEdit7->text(), "10");
    EXPECT_EQ(f.DBEdit8->text(), "15");
    f.BtnSave->click();
    EXPECT_EQ(item("0101", "拼音").toString(), "XB");
    EXPECT_EQ(price("0101", "单价1"), 6.0);
    EXPECT_EQ(price("0101", "单价2"), 10.0);
    EXPECT_EQ(price("0101", "单价3"), 15.0);
}

TEST_F(MenuSet, TheItemListFollowsTheCategory)
{
    addCategory("02", "小吃");
    addItem("0101", "可乐");
    addItem("0201", "花生");
    addItem("0202", "瓜子");
    TfrmMenuSet &f = open();
    EXPECT_EQ(f.DBAdvStringGrid2->model()->rowCount(), 1);
    // Rows count from 0, so this is category 02. The form follows the current row of dm's category
    // query.
    dm->ADOQueryMenuType.moveTo(1);
    EXPECT_EQ(f.DBAdvStringGrid2->model()->rowCount(), 2);
    EXPECT_EQ(f.DBEdit2->text(), "0201");
    f.BitBtn2->click();
    EXPECT_EQ(f.DBEdit2->text(), "0203");
}

TEST_F(MenuSet, DeletingAnItemDeletesOnlyIt)
{
    addItem("0101", "可乐");
    addItem("0102", "雪碧");
    TfrmMenuSet &f = open();
    f.BitBtn4->click();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(f.DBEdit2->text(), "0102");
}

TEST_F(MenuSet, ClosingOverAnEditedRowAsksWhetherToSave)
{
    addItem("0101", "可乐");
    const struct {
        ui::Answer answer;
        bool closed;
        QString stored;
    } cases[] = {{ui::Answer::Cancel, false, "可乐"}, {ui::Answer::No, true, "可乐"}, {ui::Answer::Yes, true, "雪碧"}};
    // Yes comes last because it changes the stored name, and the two cases before it expect to
    // find 可乐.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        boxes.clear();
        TfrmMenuSet &f = open();
        retype(f.DBEditMenuName, "雪碧");
        // The question is asked and answered inside the click, so the answer has to be waiting
        // beforehand.
        boxes.answerNext(c.answer);
        f.BitBtn1->click();
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|是否保存当前设置？"});
        EXPECT_EQ(f.isVisible(), !c.closed);
        EXPECT_EQ(item("0101", "菜品名称").toString(), c.stored);
        if (!c.closed)
            dm->CancelRow(dm->ADOQueryMenu);
        form.reset();
    }
}

TEST_F(MenuSet, ASecondAdministratorsSaveOfTheSameItemIsRefused)
{
    addItem("0101", "可乐", 5);
    TfrmMenuSet &f = open();
    // Both forms load the item at price 5 before either saves. The second save still rests on that
    // 5 when the row already holds 6, so it is refused and 6 stays.
    TfrmMenuSet second(other());
    second.show();

    retype(f.DBEdit1, "6");
    f.BtnSave->click();
    retype(second.DBEdit1, "7");
    second.BtnSave->click();

    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kRowChangedElsewhere});
    EXPECT_EQ(boxes.last().icon, ui::Icon::Warning);
    EXPECT_EQ(price("0101", "单价1"), 6.0);
}

TEST_F(MenuSet, TwoAdministratorsAddingInOneCategoryDoNotShareACode)
{
    TfrmMenuSet &f = open();
    TfrmMenuSet second(other());
    second.show();
    // The code is chosen when the row is added, not when it is saved, so both forms now hold 0101.
    // The first save takes it and the second is told so.
    f.BitBtn2->click();
    second.BitBtn2->click();
    typeText(f.DBEditMenuName, "可乐");
    typeText(second.DBEditMenuName, "雪碧");
    f.BtnSave->click();
    second.BtnSave->click();

    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kCodeTaken.arg("0101")});
    EXPECT_EQ(item("0101", "菜品名称").toString(), "可乐");
    EXPECT_EQ(items(), 1);
}

} // namespace tillora
