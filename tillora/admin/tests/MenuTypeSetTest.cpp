// The category form as the system operator uses it: codes, the name check,
// save, delete, the close question and a second workstation's edit.
#include "AdminFormFixture.h"
#include "AdminForms.h"
#include "DataGrid.h"
#include "TfrmMenuTypeSet.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/RecordingDialogs.h"
#include <QApplication>
#include <QMessageBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tillora {

using ui::testing::onNextModal;

// Drives the category form and checks its messages, its focus and the rows of T_菜类库. The
// empty-name check gets the most attention because it runs at two moments, on saving and when the
// focus leaves the name box, and must speak once each time and give the focus back. Most tests
// read messages from the recorder in boxes, where an answer is queued ahead; two tests let real
// message boxes open, and their answers must be arranged before the action that opens them. Adding
// a category disables the add button until the next save.
class MenuTypeSet : public AdminFormFixture {
protected:
    TfrmMenuTypeSet &open()
    {
        form = std::make_unique<TfrmMenuTypeSet>(*dm);
        form->show();
        QApplication::setActiveWindow(form.get());
        // Qt gives keyboard focus only to widgets of the active window, and the name check depends
        // on the focus moving, so the form must be active before a test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    int categories() { return scalar("select count(*) from T_菜类库").toInt(); }

    std::unique_ptr<TfrmMenuTypeSet> form;

    void TearDown() override
    {
        // Destroys the form while the data module it was built on is still in place, since the
        // base TearDown follows.
        form.reset();
        AdminFormFixture::TearDown();
    }
};

TEST_F(MenuTypeSet, ANewCategoryTakesTheCodeAfterTheLastAndIsSavedAsEntered)
{
    // The new code is the highest one plus 1, counted as a number: no rows give 01, 09 gives 10,
    // and 03 with 10 gives 11 without filling the gaps.
    const struct {
        QStringList existing;
        QString code;
    } cases[] = {{{}, "01"}, {{"01", "09"}, "10"}, {{"03", "10"}, "11"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        exec("delete from T_菜类库");
        for (const QString &code : c.existing)
            addCategory(code, "类" + code);
        TfrmMenuTypeSet &f = open();
        f.BitBtn1->click();
        EXPECT_EQ(f.DBEdit1->text(), c.code);
        // Only one new row can be pending: the button stays off from here until the save below
        // turns it on again.
        EXPECT_FALSE(f.BitBtn1->isEnabled());
        EXPECT_EQ(f.DBLookupComboBox2->currentText(), "服务类");
        typeText(f.DBEdit2, "饮料");
        typeText(f.DBEdit3, "冷饮与热饮");
        f.DBCheckBox1->click();
        f.BtnSave->click();
        EXPECT_TRUE(f.BitBtn1->isEnabled());
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(column("T_菜类库", "菜类代码", c.code, "菜类名称").toString(), "饮料");
        // The goods class was never touched, so this is the code of 服务类, the class a new row
        // starts with.
        EXPECT_EQ(column("T_菜类库", "菜类代码", c.code, "菜类统计代码").toString(), "01");
        EXPECT_EQ(column("T_菜类库", "菜类代码", c.code, "启用允许打折").toInt(), 1);
        EXPECT_EQ(column("T_菜类库", "菜类代码", c.code, "菜类描述").toString(), "冷饮与热饮");
        EXPECT_EQ(f.DBAdvStringGrid1->model()->rowCount(), c.existing.size() + 1);
        form.reset();
    }
}

TEST_F(MenuTypeSet, TheGoodsClassIsChosenFromTheList)
{
    TfrmMenuTypeSet &f = open();
    // "所有菜类" is the sales screen's node of every item, not a class.
    QStringList offered;
    for (int i = 0; i < f.DBLookupComboBox2->count(); ++i)
        offered << f.DBLookupComboBox2->itemText(i);
    EXPECT_EQ(offered, (QStringList{"服务类", "商品类"}));
    f.BitBtn1->click();
    typeText(f.DBEdit2, "啤酒");
    f.DBLookupComboBox2->setCurrentIndex(f.DBLookupComboBox2->findText("商品类"));
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user.
    // The test emits it to stand in for the operator picking the entry.
    emit f.DBLookupComboBox2->activated(f.DBLookupComboBox2->currentIndex());
    f.BtnSave->click();
    EXPECT_EQ(column("T_菜类库", "菜类代码", "01", "菜类统计代码").toString(), "02");
}

TEST_F(MenuTypeSet, AfterCategory99NoCategoryIsAdded)
{
    // One category is enough to reach the limit, because the highest code decides and not the
    // number of rows.
    addCategory("99", "杂项");
    TfrmMenuTypeSet &f = open();
    f.BitBtn1->click();
    EXPECT_EQ(boxTexts(), QStringList{"类别数量超出限制|已到最大类别数量(99)，不能继续添加！"});
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_FALSE(IsEditing(dm->ADOQueryMenuType));
    EXPECT_EQ(categories(), 1);
}

TEST_F(MenuTypeSet, AnEmptyNameIsRefusedAndNothingIsSaved)
{
    TfrmMenuTypeSet &f = open();
    f.BitBtn1->click();
    f.BtnSave->click();
    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|类别名称不能为空!!!"});
    EXPECT_EQ(boxes.last().icon, ui::Icon::None);
    EXPECT_EQ(categories(), 0);
    // The refused row stays open for editing, and the focus checks below go on working with it.
    EXPECT_TRUE(IsEditing(dm->ADOQueryMenuType));

    // Leaving the box empty for another control says the same, however the
    // focus leaves it, and puts the focus back.
    const struct {
        const char *how;
        std::function<void(TfrmMenuTypeSet &)> leave;
    } exits[] = {
        {"Tab", [](TfrmMenuTypeSet &f) { QTest::keyClick(f.DBEdit2, Qt::Key_Tab); }},
        {"Shift+Tab", [](TfrmMenuTypeSet &f) { QTest::keyClick(f.DBEdit2, Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"a click", [](TfrmMenuTypeSet &f) { QTest::mouseClick(f.DBEdit3, Qt::LeftButton); }},
        {"the program", [](TfrmMenuTypeSet &f) { f.DBEdit1->setFocus(); }},
    };
    for (const auto &e : exits) {
        SCOPED_TRACE(e.how);
        boxes.clear();
        f.DBEdit2->setFocus();
        e.leave(f);
        // Leaving the box only schedules the message. Without handling events here the recorder
        // would still be empty at the next line.
        QApplication::processEvents(); // the box opens once the focus has moved
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|类别名称不能为空!!!"});
        EXPECT_TRUE(f.DBEdit2->hasFocus());
    }
}

// The refusal as the operator meets it: the platform's box, opened while the
// focus leaves the name box, answered there; the focus is back in the box.
TEST_F(MenuTypeSet, TheEmptyNameBoxOpensAsTheFocusLeavesAndGivesTheFocusBack)
{
    addCategory("01", "饮料");
    TfrmMenuTypeSet &f = open();
    // Clearing the stored name puts row 01 into editing. Nothing is saved, so 饮料 is still in the
    // table at the end.
    retype(f.DBEdit2, "");
    ASSERT_TRUE(IsEditing(dm->ADOQueryMenuType));
    // A named variable, so that it lasts until the test ends; an unnamed temporary would be gone
    // after this statement.
    const ui::testing::PlatformBoxes platformBoxes(boxes);
    QString shown;
    // Registered before the click, since a modal box runs its own event loop and the test could
    // not answer it from the lines that follow.
    onNextModal<QMessageBox>([&](QMessageBox *box) {
        shown = box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(f.DBEdit3, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); })); // once the focus has moved
    EXPECT_EQ(shown, "Kestrun科技|类别名称不能为空!!!");
    // The form active again, as the box leaves it, has its focus in the name box.
    QApplication::setActiveWindow(&f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.DBEdit2->hasFocus(); }));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(column("T_菜类库", "菜类代码", "01", "菜类名称").toString(), "饮料");
}

// The refusal of an empty name on the real box: it opens once the focus has
// moved, the name box has the focus again, and a click on save shows one box.
TEST_F(MenuTypeSet, AnEmptyNameLeftByAClickIsRefusedOnTheRealBoxOnce)
{
    TfrmMenuTypeSet &f = open();
    f.BitBtn1->click();
    useRealBoxes();
    QList<RealBox> seen;
    f.DBEdit2->setFocus();
    answerRealBox(seen, Qt::Key_Return);
    QTest::mouseClick(f.DBEdit3, Qt::LeftButton);
    // Waits for at most 200 rounds of 10 ms, about two seconds, and stops as soon as a box has
    // been seen.
    for (int wait = 0; wait < 200 && seen.isEmpty(); ++wait)
        QTest::qWait(10); // the box opens once the focus has moved
    // Fatal on purpose: the next line reads seen[0], which must exist.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, "类别名称不能为空!!!");
    // hasFocus() is false while the window is inactive, as it can be just after a box closes.
    // focusWidget() tells which child holds the form's focus in either case.
    EXPECT_EQ(f.focusWidget(), f.DBEdit2); // the form's focus, once it is active again
    QApplication::setActiveWindow(&f);

    answerRealBox(seen, Qt::Key_Return);
    // Clicking save can also take the focus out of the empty name box, so both name checks have
    // cause to speak. The count of 2 is one box from leaving earlier and one from this click.
    QTest::mouseClick(f.BtnSave, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].text, "类别名称不能为空!!!");
    // No second box for the same click once the focus has moved.
    bool another = false;
    // Looks for a modal box every 10 ms during the 200 ms wait below. It closes one it finds, so a
    // surplus box fails the test instead of blocking it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            another = true;
            box->close();
        }
    });
    watch.start(10);
    QTest::qWait(200);
    EXPECT_FALSE(another);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.focusWidget(), f.DBEdit2);
    EXPECT_EQ(categories(), 0);
}

TEST_F(MenuTypeSet, ACodeTypedOutsideTwoDigitsIsRefused)
{
    // The codes miss the rule in different ways: "1" and "100" by length, "ab" and "1'" by their
    // characters, and "00" by range although it has two digits.
    for (const char *code : {"1", "100", "ab", "00", "1'"}) {
        SCOPED_TRACE(code);
        boxes.clear();
        TfrmMenuTypeSet &f = open();
        f.BitBtn1->click();
        // A valid name leaves the code as the only thing wrong, so the one message expected is
        // about the code.
        typeText(f.DBEdit2, "饮料");
        retype(f.DBEdit1, QString::fromUtf8(code));
        f.BtnSave->click();
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|类别代码必须是01到99的2位数字!!!"});
        EXPECT_EQ(categories(), 0);
        dm->CancelRow(dm->ADOQueryMenuType);
        form.reset();
    }
}

TEST_F(MenuTypeSet, NamesAreStoredExactlyAsTyped)
{
    // The last text ends in %, _ and one backslash. These mean something in a LIKE pattern or an
    // escaped string, and must be stored as plain characters.
    const QString texts[] = {"O'Brien's \"特饮\"", "'); DROP TABLE T_菜类库; --", QString(200, QChar(u'酒')),
                             "饮料%_\\"};
    for (const QString &name : texts) {
        SCOPED_TRACE(name.left(20).toStdString());
        exec("delete from T_菜类库");
        TfrmMenuTypeSet &f = open();
        f.BitBtn1->click();
        typeText(f.DBEdit2, name);
        typeText(f.DBEdit3, name);
        f.BtnSave->click();
        EXPECT_EQ(column("T_菜类库", "菜类代码", "01", "菜类名称").toString(), name);
        EXPECT_EQ(column("T_菜类库", "菜类代码", "01", "菜类描述").toString(), name);
        form.reset();
    }
}

TEST_F(MenuTypeSet, DeletingACategoryLeavesTheAddButtonAsItWas)
{
    addCategory("01", "饮料");
    TfrmMenuTypeSet &f = open();
    f.BitBtn1->click();
    ASSERT_FALSE(f.BitBtn1->isEnabled());
    f.BitBtn2->click(); // the new row goes; adding waits for the next save
    EXPECT_FALSE(f.BitBtn1->isEnabled());
    EXPECT_EQ(categories(), 1);
    // Nothing is pending now, since the new row is gone, yet saving still turns the add button on.
    f.BtnSave->click();
    EXPECT_TRUE(f.BitBtn1->isEnabled());
    // Deletes category 01 itself this time. The button was on before and stays on, so deleting
    // changes it in neither direction.
    f.BitBtn2->click();
    EXPECT_TRUE(f.BitBtn1->isEnabled());
    EXPECT_EQ(categories(), 0);
}

TEST_F(MenuTypeSet, DeletingACategoryKeepsItsItems)
{
    addCategory("01", "饮料");
    addCategory("02", "小吃");
    addItem("0101", "可乐");
    TfrmMenuTypeSet &f = open();
    // The form opens on the first row, category 01. Its item 0101 stays in T_菜品库, and the form
    // moves on to 02.
    f.BitBtn2->click();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(scalar("select count(*) from T_菜类库 where 菜类代码 = '01'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from T_菜品库 where 菜品代码 = '0101'").toInt(), 1);
    EXPECT_EQ(f.DBEdit1->text(), "02");
}

TEST_F(MenuTypeSet, ClosingOverAnEditedRowAsksWhetherToSave)
{
    addCategory("01", "饮料");
    const struct {
        ui::Answer answer;
        bool closed;
        QString stored;
    } cases[] = {
        {ui::Answer::Cancel, false, "饮料"},
        {ui::Answer::No, true, "饮料"},
        {ui::Answer::Yes, true, "酒水"},
    };
    // The order matters: Cancel and No leave 饮料 stored for the next round, while Yes replaces it
    // and so has to be last.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        boxes.clear();
        TfrmMenuTypeSet &f = open();
        retype(f.DBEdit2, "酒水");
        boxes.answerNext(c.answer);
        f.BitBtn3->click();
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|是否保存当前设置？"});
        EXPECT_EQ(boxes.last().icon, ui::Icon::Question);
        EXPECT_EQ(boxes.last().buttons, ui::Buttons::YesNoCancel);
        EXPECT_EQ(f.isVisible(), !c.closed);
        EXPECT_EQ(column("T_菜类库", "菜类代码", "01", "菜类名称").toString(), c.stored);
        // After Cancel the edit is still open in dm. It is dropped here so that the next form
        // starts from the stored row.
        if (!c.closed)
            dm->CancelRow(dm->ADOQueryMenuType);
        form.reset();
    }
}

TEST_F(MenuTypeSet, YesWithAnEmptyNameKeepsTheFormOpen)
{
    TfrmMenuTypeSet &f = open();
    f.BitBtn1->click();
    // One answer is enough. Yes starts a save, the save meets the empty name and shows the second
    // box, and the failed save calls off the closing.
    boxes.answerNext(ui::Answer::Yes);
    f.close();
    EXPECT_EQ(boxTexts(), (QStringList{"Kestrun科技|是否保存当前设置？", "Kestrun科技|类别名称不能为空!!!"}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(categories(), 0);
}

TEST_F(MenuTypeSet, ASecondAdministratorsSaveOfTheSameCategoryIsRefused)
{
    addCategory("01", "饮料");
    TfrmMenuTypeSet &f = open();
    // Loaded before the first save, so this form still holds 饮料 as the old name when the table
    // already says 酒水. Its save is refused rather than written over the newer name.
    TfrmMenuTypeSet second(other());
    second.show();

    retype(f.DBEdit2, "酒水");
    f.BtnSave->click();
    retype(second.DBEdit2, "小吃");
    second.BtnSave->click();

    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kRowChangedElsewhere});
    EXPECT_EQ(column("T_菜类库", "菜类代码", "01", "菜类名称").toString(), "酒水");
    // The refused edit stays open on the second workstation, so what was typed there is not lost.
    EXPECT_TRUE(IsEditing(other().ADOQueryMenuType));
}

} // namespace tillora
