// The card class window and its package window, driven as the system operator does.
#include "CardAccountsFixture.h"
#include "AdminForms.h"
#include "DataGrid.h"
#include "TfrmMemberCardClass.h"
#include "TfrmServiceCharge.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include "ui/testing/ModalDriver.h"
#include <QPushButton>
#include <QTest>

namespace tillora {

class CardClassWindow : public CardAccountsFixture {
protected:
    // The form works on the fixture's data module, so a test can move the form to another class by
    // calling locate on dm->ADOTableMemberCardClass.
    std::unique_ptr<TfrmMemberCardClass> openForm()
    {
        auto form = std::make_unique<TfrmMemberCardClass>(*dm);
        form->show();
        return form;
    }

    // Clearing first makes the text replace the stored value instead of being added to it. The
    // keys go through typeText because the names typed here contain Chinese characters.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->clear();
        typeText(box, text);
    }

    // Gives the stored class as name, card type, days, rate and service code, in that order. The
    // result holds one row or none, so a missing class compares equal to an empty list and one
    // EXPECT_EQ can check either outcome.
    QList<QVariantList> classRow(const QString &code)
    {
        QList<QVariantList> rows;
        const QVariant name = scalar("select 类别名称 from T_会员卡分类 where 类别代码 = ?", {code});
        if (!name.isValid())
            return rows;
        QVariantList row{name};
        for (const char *column : {"会员卡类型", "有效天数", "折扣率", "服务代码"}) {
            const QVariant value =
                scalar(QString("select %1 from T_会员卡分类 where 类别代码 = ?").arg(QString::fromUtf8(column)), {code});
            // A null column may arrive as a null of some particular type. It is replaced by a
            // plain QVariant() so that it matches the QVariant() in the expected rows.
            row << (value.isNull() ? QVariant() : value);
        }
        rows << row;
        return rows;
    }
};

TEST_F(CardClassWindow, AddProposesTheNextCodeAndSavesTheDefaults)
{
    // The arrange text may hold several statements, which the loop splits at "; " and runs one by
    // one. In the second case 09 is the only class left, so the proposal is 9 + 1, written "10".
    const struct {
        const char *name;
        const char *arrange;
        const char *proposed;
    } cases[] = {
        {"empty table", "delete from T_会员卡分类", "01"},
        {"highest 09", "delete from T_会员卡分类; insert into T_会员卡分类 (类别代码, 类别名称) values ('09', '九号卡')", "10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &sql : QString::fromUtf8(c.arrange).split("; "))
            exec(sql);
        auto form = openForm();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(form->DBEdit1->text(), c.proposed);
        // Until the new class is saved, neither another add nor a delete can be started. Both
        // buttons must come back after the save.
        EXPECT_FALSE(form->BitBtn1->isEnabled());
        EXPECT_FALSE(form->BitBtn2->isEnabled());
        typeInto(form->DBEdit2, "银卡");
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        // Only the name was typed, so the rest of the row is what the form fills in by itself: a
        // stored-value card, 30 days, rate 100 and no service.
        EXPECT_EQ(classRow(c.proposed), (QList<QVariantList>{{"银卡", "储值卡", 30, 100, QVariant()}}));
        EXPECT_EQ(scalar("select 面值金额 from T_会员卡分类 where 类别代码 = ?", {c.proposed}).toLongLong(), 0);
        EXPECT_TRUE(form->BitBtn1->isEnabled());
        EXPECT_TRUE(form->BitBtn2->isEnabled());
        EXPECT_EQ(boxes.count(), 0);
    }
}

TEST_F(CardClassWindow, NinetyNineClassesAreTheMost)
{
    // Moving the highest demo class from 05 to 99 reaches the limit without adding rows. The
    // refusal therefore depends on the highest code in use, not on how many classes exist.
    exec("update T_会员卡分类 set 类别代码 = '99' where 类别代码 = '05'");
    const int before = scalar("select count(*) from T_会员卡分类").toInt();
    auto form = openForm();
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "会员卡分类代码已经达到99，不能再增加分类");
    EXPECT_EQ(boxes.last().icon, ui::Icon::None);
    EXPECT_EQ(scalar("select count(*) from T_会员卡分类").toInt(), before);
}

TEST_F(CardClassWindow, ACountCardClassNeedsItsService)
{
    auto form = openForm();
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    typeInto(form->DBEdit2, "健身次卡");
    choose(form->DBComboBox1, "计次卡");
    // Choosing the count card opens the service box and locks the rate box, so a service can be
    // picked but no discount typed.
    EXPECT_TRUE(form->DBLookupComboBox4->isEnabled());
    EXPECT_FALSE(form->DBEdit17->isEnabled());
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "计次卡或限时卡的服务名称不能为空!!!");
    // 06 is the code proposed after the demo data's 05. The refused save must not have left a
    // half-filled class under it.
    EXPECT_TRUE(classRow("06").isEmpty());

    // choose() looks entries up by their shown text, so the service code 0501 is first turned into
    // the text of its entry.
    choose(form->DBLookupComboBox4, form->DBLookupComboBox4->itemText(form->DBLookupComboBox4->findData("0501")));
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    // The count is still 1 from the first refusal, which shows that the second save opened no box.
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(classRow("06"), (QList<QVariantList>{{"健身次卡", "计次卡", 30, 100, "0501"}}));
}

TEST_F(CardClassWindow, PackagesOnlyForASavedCountCardClass)
{
    auto form = openForm();
    ASSERT_TRUE(dm->ADOTableMemberCardClass.locate("类别代码", "01")); // 金卡, 储值卡
    QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "非计次卡,不能进行服务计次充值设置!!!");

    // The new class is neither saved nor a count card, so both refusals could apply. The expected
    // text shows that the unsaved state is tested before the card type.
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "请先保存,再进行服务计次充值设置!!!");
}

// Class 02's window lists only its packages; a package added under another
// count card class in the same run goes to that class alone.
TEST_F(CardClassWindow, EachPackageWindowShowsItsOwnClass)
{
    // A second count card class without packages, so that rows left over from class 02 would show
    // up in its window.
    exec("insert into T_会员卡分类 (类别代码, 类别名称, 会员卡类型, 服务代码) values ('06', '健身次卡', '计次卡', '0501')");
    auto form = openForm();
    QStringList seen;
    ASSERT_TRUE(dm->ADOTableMemberCardClass.locate("类别代码", "02"));
    // The handler has to be in place before the click on BitBtn4, because the package window is
    // modal and the click does not return until that window is closed.
    ui::testing::onNextModal<TfrmServiceCharge>([&](TfrmServiceCharge *w) {
        EXPECT_EQ(w->Edit1->text(), "足浴计次卡");
        // The rows are collected while the window is open, since the query is closed together with
        // it.
        for (int row = 0; row < dm->ADOQueryServiceCharge.recordCount(); ++row)
            seen << dm->ADOQueryServiceCharge.valueAt(row, "次数").toString();
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    });
    QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(seen, QStringList({"10", "20"}));
    EXPECT_FALSE(dm->ADOQueryServiceCharge.isOpen()) << "closed with the window";

    ASSERT_TRUE(dm->ADOTableMemberCardClass.locate("类别代码", "06"));
    ui::testing::onNextModal<TfrmServiceCharge>([&](TfrmServiceCharge *w) {
        EXPECT_EQ(dm->ADOQueryServiceCharge.recordCount(), 0);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        // Nobody typed this code: the new package takes it from the class the window was opened
        // for.
        EXPECT_EQ(w->DBEdit1->text(), "06");
        typeInto(w->DBEdit2, "12");
        typeInto(w->DBEdit3, "600");
        QTest::mouseClick(w->BtnSave, Qt::LeftButton);
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    });
    QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
    // Amounts are stored in ten-thousandths of a unit, so the 600 typed above is found as 600 ×
    // 10000 = 6000000.
    EXPECT_EQ(scalar("select count(*) from T_服务计次充值库 where 服务代码 = '06' and 次数 = 12 and 金额 = 6000000").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from T_服务计次充值库 where 服务代码 = '02'").toInt(), 2);
}

TEST_F(CardClassWindow, ClosingWithAnUnsavedPackageAsks)
{
    auto form = openForm();
    ASSERT_TRUE(dm->ADOTableMemberCardClass.locate("类别代码", "02"));
    // Both flags start as false, so the test also fails if the package window never opens and the
    // handler never runs.
    bool stillInserting = false;
    bool stayedOpen = false;
    ui::testing::onNextModal<TfrmServiceCharge>([&](TfrmServiceCharge *w) {
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        typeInto(w->DBEdit2, "5");
        // Each answer is queued before the click that opens its box. Cancel must leave the window
        // open with the row still being inserted, and the later No closes it and drops the row.
        boxes.answerNext(ui::Answer::Cancel);
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
        stayedOpen = w->isVisible();
        // The state is read inside the handler because the query no longer has it once the window
        // has closed.
        stillInserting = dm->ADOQueryServiceCharge.state() == db::Dataset::State::Insert;
        EXPECT_EQ(w->DBEdit2->text(), "5");
        boxes.answerNext(ui::Answer::No);
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    });
    QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(stillInserting) << "the unsaved package stays";
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, "是否保存当前设置？");
    EXPECT_EQ(boxes.boxes()[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(scalar("select count(*) from T_服务计次充值库").toInt(), 2) << "No drops the package";
}

TEST_F(CardClassWindow, ClosingWhileEditingSavesOnYes)
{
    auto form = openForm();
    ASSERT_TRUE(dm->ADOTableMemberCardClass.locate("类别代码", "01"));
    // Typing alone puts the row into editing, and no save button is pressed. The 90 days can reach
    // the table only through the Yes given to the question on closing.
    typeInto(form->DBEdit4, "90");
    boxes.answerNext(ui::Answer::Yes);
    QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select 有效天数 from T_会员卡分类 where 类别代码 = '01'").toInt(), 90);
}

TEST_F(CardClassWindow, DeleteRemovesTheClassButNotItsCards)
{
    auto form = openForm();
    // Class 03 has one card in the demo data. Deleting the class asks nothing and leaves that card
    // in place, still carrying the code 03.
    ASSERT_TRUE(dm->ADOTableMemberCardClass.locate("类别代码", "03"));
    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(scalar("select 类别名称 from T_会员卡分类 where 类别代码 = '03'").isValid());
    EXPECT_EQ(scalar("select count(*) from T_会员卡信息 where 类别代码 = '03'").toInt(), 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(CardClassWindow, AnEmptyNameIsRefusedOnLeavingTheBox)
{
    auto form = openForm();
    // Focus changes are only delivered to widgets of the active window, so without this the Tab
    // key would not count as leaving the name box.
    QApplication::setActiveWindow(form.get());
    form->DBEdit2->setFocus();
    form->DBEdit2->clear();
    QTest::keyClick(form->DBEdit2, Qt::Key_Tab);
    QApplication::processEvents(); // the box opens once the focus has moved
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "会员卡类别名称不能为空!!!");
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
}

// The same on the real box, which opens once the focus has moved on.
TEST_F(CardClassWindow, AnEmptyNameIsRefusedOnTheRealBoxAfterTheFocusMoved)
{
    auto form = openForm();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    useRealBoxes();
    QList<RealBox> seen;
    form->DBEdit2->setFocus();
    form->DBEdit2->clear();
    // The answer is arranged before the Tab key because the box appears later, from the event
    // loop, and would then wait for input.
    answerRealBox(seen, Qt::Key_Return);
    QTest::keyClick(form->DBEdit2, Qt::Key_Tab);
    // Waits at most 200 × 10 ms, about two seconds, and stops as soon as a box has been recorded.
    for (int wait = 0; wait < 200 && seen.isEmpty(); ++wait)
        QTest::qWait(10); // the box opens once the focus has moved
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, "会员卡类别名称不能为空!!!");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->focusWidget(), form->DBEdit2); // the form's focus, once it is active again
}

} // namespace tillora

namespace tillora {

// Days and rate typed as blanks, letters, decimals or out of range are refused
// with a message naming the box; the stored class keeps its values.
TEST_F(CardClassWindow, DaysAndRateMustBeWholeNumbersInRange)
{
    // Each refused row has just one bad value, so the message must name that box. The saved row
    // has to stay last: it changes class 01 to 60 days and rate 85, while the rows before it
    // expect 365 and 90 to be intact.
    const struct {
        const char *days;
        const char *rate;
        const char *message; // empty: saved
    } cases[] = {
        {"", "90", "有效天数必须是大于0的整数!!!"},
        {"  ", "90", "有效天数必须是大于0的整数!!!"},
        {"abc", "90", "有效天数必须是大于0的整数!!!"},
        {"0", "90", "有效天数必须是大于0的整数!!!"},
        {"30.5", "90", "有效天数必须是大于0的整数!!!"},
        {"365", "", "折扣率必须是1到100之间的整数!!!"},
        {"365", "x9", "折扣率必须是1到100之间的整数!!!"},
        {"365", "0", "折扣率必须是1到100之间的整数!!!"},
        {"365", "101", "折扣率必须是1到100之间的整数!!!"},
        {"365", "-5", "折扣率必须是1到100之间的整数!!!"},
        {" 60 ", " 85 ", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.days) + " / " + c.rate);
        // The recorder outlives the forms of the loop, so it is emptied to let each case count
        // only its own boxes, without the question asked when the previous form closed.
        boxes.clear();
        auto form = openForm(); // class 01 金卡: 365 days, rate 90
        typeInto(form->DBEdit4, QString::fromUtf8(c.days));
        typeInto(form->DBEdit17, QString::fromUtf8(c.rate));
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        if (*c.message) {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().caption, "Kestrun科技");
            EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(classRow("01"), (QList<QVariantList>{{"金卡", "储值卡", 365, 90, QVariant()}}));
            // The refused values are still being edited, so close() asks whether to save them. No
            // discards them and leaves the class unchanged for the next case.
            boxes.answerNext(ui::Answer::No); // closing: do not save
        } else {
            EXPECT_EQ(boxes.count(), 0);
            EXPECT_EQ(classRow("01"), (QList<QVariantList>{{"金卡", "储值卡", 60, 85, QVariant()}}));
        }
        form->close();
    }
}

// The refusal in the platform's own box; the form stays with what was typed.
TEST_F(CardClassWindow, ARefusedRateIsSaidInTheRealBox)
{
    auto form = openForm();
    typeInto(form->DBEdit17, "八折");
    // Without a dialog service the platform's own message box opens. The recording double must be
    // put back after the click, or later boxes would wait for a real answer.
    ui::setDialogService(nullptr);
    QString said;
    ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
        said = box->windowTitle() + " " + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    ui::setDialogService(&boxes);
    EXPECT_EQ(said, "Kestrun科技 折扣率必须是1到100之间的整数!!!");
    EXPECT_EQ(form->DBEdit17->text(), "八折");
    EXPECT_EQ(scalar("select 折扣率 from T_会员卡分类 where 类别代码 = '01'").toInt(), 90);
    // The form is still editing after the refusal, so a corrected rate can be saved without
    // reopening it or finding the class again.
    typeInto(form->DBEdit17, "85");
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    EXPECT_EQ(scalar("select 折扣率 from T_会员卡分类 where 类别代码 = '01'").toInt(), 85);
}

// Two workstations edit one class: the later save is refused with the real
// box of the administration forms and the earlier save stays.
TEST_F(CardClassWindow, TheLaterOfTwoSavesOfOneClassGetsTheBox)
{
    auto first = openForm();
    // The second form sits on a data module with its own connection, so it keeps its own copy of
    // the class row and does not see the first form's save.
    TfrmMemberCardClass second(secondWorkstation());
    second.show();
    // Both forms must stand on class 01 before either saves. Only then is the second form's copy
    // out of date when its turn comes.
    ASSERT_TRUE(dm->ADOTableMemberCardClass.locate("类别代码", "01"));
    ASSERT_TRUE(secondWorkstation().ADOTableMemberCardClass.locate("类别代码", "01"));
    typeInto(first->DBEdit4, "90");
    QTest::mouseClick(first->BtnSave, Qt::LeftButton);
    ASSERT_EQ(scalar("select 有效天数 from T_会员卡分类 where 类别代码 = '01'").toInt(), 90);

    // The first save changed the days and this one changes the name. It is refused all the same,
    // so the check covers more than the columns being written.
    typeInto(second.DBEdit2, "白金卡");
    EXPECT_EQ(clickAnsweringTheRealBox(second.BtnSave), "Kestrun科技|" + kRowChangedElsewhere);
    EXPECT_EQ(scalar("select 有效天数 from T_会员卡分类 where 类别代码 = '01'").toInt(), 90);
    EXPECT_NE(scalar("select 类别名称 from T_会员卡分类 where 类别代码 = '01'").toString(), "白金卡");
    EXPECT_EQ(second.DBEdit2->text(), "白金卡") << "the refused edit stays in the form";
    // The refused name is still unsaved, so closing asks. No leaves the earlier save as it is.
    boxes.answerNext(ui::Answer::No);
    second.close();
}

// A class or package changed or deleted on another workstation, or a new
// class's code taken meanwhile: the save writes nothing and says why.
TEST_F(CardClassWindow, SavesOverRowsChangedElsewhereAreRefused)
{
    // The deletion comes second because both cases start from class 01, and it is not put back.
    const struct {
        const char *name;
        const char *elsewhere;
    } classCases[] = {
        {"class changed", "update T_会员卡分类 set 折扣率 = 80 where 类别代码 = '01'"},
        {"class deleted", "delete from T_会员卡分类 where 类别代码 = '01'"},
    };
    for (const auto &c : classCases) {
        SCOPED_TRACE(c.name);
        auto form = openForm();
        ASSERT_TRUE(dm->ADOTableMemberCardClass.locate("类别代码", "01"));
        typeInto(form->DBEdit4, "77");
        // The outside change comes after the typing, when the form has already read the row and is
        // editing it. Made earlier, it could simply be read as the current state.
        exec(QString::fromUtf8(c.elsewhere));
        boxes.clear();
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kRowChangedElsewhere});
        // The search is for the value 77 in any class, since in the second case row 01 no longer
        // exists to be looked at.
        EXPECT_EQ(scalar("select count(*) from T_会员卡分类 where 有效天数 = 77").toInt(), 0);
        boxes.answerNext(ui::Answer::No);
        form->close();
    }
    {
        SCOPED_TRACE("new class's code taken");
        auto form = openForm();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        const QString code = form->DBEdit1->text();
        typeInto(form->DBEdit2, "新卡");
        // Takes the proposed code after the form has shown it but before it is saved, as a second
        // workstation adding a class at the same moment would.
        exec("insert into T_会员卡分类 (类别代码, 类别名称) values (?, '别处的卡')", {code});
        boxes.clear();
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kCodeTaken.arg(code)});
        // The other workstation's class must keep its name: the save may not overwrite the row
        // that got the code first.
        EXPECT_EQ(scalar("select 类别名称 from T_会员卡分类 where 类别代码 = ?", {code}).toString(), "别处的卡");
        boxes.answerNext(ui::Answer::No);
        form->close();
    }
    const char *packageCases[] = {"update T_服务计次充值库 set 金额 = 90 where 服务代码 = '02'",
                                  "delete from T_服务计次充值库 where 服务代码 = '02'"};
    for (const char *elsewhere : packageCases) {
        SCOPED_TRACE(elsewhere);
        // The table is rebuilt for each case with one package of 10 uses for 100, because the
        // statement of the case before has altered or removed it.
        exec("delete from T_服务计次充值库");
        exec("insert into T_服务计次充值库 (服务代码, 次数, 金额) values ('02', 10, ?)", {amount(100)});
        // The window is built directly and opened with show(), which returns at once, so the test
        // can drive it without a modal handler.
        TfrmServiceCharge packages(*dm, nullptr, "计次卡", "02");
        packages.show();
        typeInto(packages.DBEdit2, "12");
        exec(QString::fromUtf8(elsewhere));
        boxes.clear();
        QTest::mouseClick(packages.BtnSave, Qt::LeftButton);
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kRowChangedElsewhere});
        EXPECT_EQ(scalar("select count(*) from T_服务计次充值库 where 次数 = 12").toInt(), 0);
        boxes.answerNext(ui::Answer::No);
        packages.close();
    }
}

} // namespace tillora
