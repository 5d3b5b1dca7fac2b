/*
 * Tests logging on and changing a password through the real dialogs, against the test database. A
 * test queues a handler with onNextModal and then calls DataModuleCreate, which does not return
 * until the dialog has closed. The handler works the widgets from inside and has to end the
 * dialog, by a logon or by cancelling. Afterwards the test checks the start result, the operator
 * held by the data module and the rows in the database. Message boxes do not open; they are
 * collected in boxes.
 */
#include "FrontDeskFixture.h"
#include "TfrmInput.h"
#include "TfrmLogon.h"
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include "ui/ClickableImage.h"
#include "ui/UpDown.h"
#include "ui/testing/ModalDriver.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace tillora {

using ui::testing::onNextModal;

namespace {

// Copies the item texts in list order, so that a whole list can be compared at once.
QStringList items(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Finds the item by the code it starts with: "000002" finds "000002 | 李四". The assertion marks the
// test as failed but leaves only this helper; the calling handler goes on.
void pickOperator(TfrmLogon *f, const QString &code)
{
    const int index = f->CBoxUserName->findText(code, Qt::MatchStartsWith);
    ASSERT_GE(index, 0) << code.toStdString();
    f->CBoxUserName->setCurrentIndex(index);
}

} // namespace

// Gives each test an operator with all rights (000001), one with none (000002) and a disabled one
// (000003), beside the system operator.
class Logon : public FrontDeskFixture {
protected:
    void SetUp() override
    {
        FrontDeskFixture::SetUp();
        // A skip or fatal failure in the base SetUp only ends that function, so without this check
        // the statements below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 000002 is added before 000001, so a sorted list cannot come from the order of insertion.
        addOperator("000002", "李四", "4321", true, false);
        addOperator("000001", "张三", "1234", true, true);
        addOperator("000003", "王五", "555", false, true);
        exec("delete from T_经营参数"); // the row a new database starts with
        // A start without a parameters row shows a box of its own, which would upset the box
        // counts in the tests.
        exec("insert into T_经营参数 (单位名称) values ('测试酒吧')");
        openDataModule();
    }
};

TEST_F(Logon, ListsEnabledOperatorsSortedAndLogsOnWithTheRights)
{
    // 000001 has every right; setting one column to NULL checks that NULL is read as not granted
    // while the others stay granted.
    exec("update T_收银员 set 启用允许制卡 = NULL where 员工代码 = '000001'");
    onNextModal<TfrmLogon>([](TfrmLogon *f) {
        EXPECT_EQ(items(f->CBoxUserName), (QStringList{"000000 | 系统管理员", "000001 | 张三", "000002 | 李四"}));
        EXPECT_EQ(f->CBoxUserName->currentIndex(), 0);
        EXPECT_EQ(f->windowTitle(), "系统登陆");
        EXPECT_EQ(f->size(), QSize(790, 600));
        pickOperator(f, "000001");
        EXPECT_EQ(f->focusWidget(), f->EditPassword); // choosing an operator moves the focus
        QTest::keyClicks(f->EditPassword, "1234");
        // Return in the password box acts as OK and closes the dialog.
        QTest::keyClick(f->EditPassword, Qt::Key_Return);
    });
    ASSERT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::Ok);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(dm->UserID(), "000001");
    EXPECT_EQ(dm->UserName(), "张三");
    const QStringList &columns = patronvault::operatorRightsColumns();
    // Flags holds member pointers in the same order as operatorRightsColumns(), so index i names
    // the same right in both. A right added to one list has to be added at the same place in the
    // other.
    for (qsizetype i = 0; i < columns.size(); ++i)
        EXPECT_EQ(dm->Rights().*(OperatorRights::Flags[i]), columns[i] != "启用允许制卡") << columns[i].toStdString();

    EXPECT_EQ(scalar("select count(*) from operator_log").toInt(), 1);
    EXPECT_EQ(scalar("select oper_type from operator_log").toString(), "收银登陆");
    EXPECT_EQ(scalar("select user_id || ' ' || user_name from operator_log").toString(), "000001 张三");
    EXPECT_TRUE(scalar("select oper_desc from operator_log").toString().startsWith("登陆时间："));
}

TEST_F(Logon, PicturesAreTheStylesOkCancelAndReloadPictures)
{
    onNextModal<TfrmLogon>([](TfrmLogon *f) {
        const QPair<ui::ClickableImage *, QStyle::StandardPixmap> pictures[] = {
            {f->ImageOK, QStyle::SP_DialogOkButton},
            {f->ImageCancel, QStyle::SP_DialogCancelButton},
            {f->Image22, QStyle::SP_BrowserReload},
        };
        for (const auto &[image, which] : pictures) {
            SCOPED_TRACE(image->toolTip().toStdString());
            EXPECT_FALSE(image->pixmap().isNull());
            // Compares the pictures pixel by pixel at 48 by 48, the size the dialog has to ask the
            // style for.
            EXPECT_EQ(image->pixmap().toImage(), f->style()->standardIcon(which).pixmap(48, 48).toImage());
        }
        f->ImageCancel->click();
    });
    EXPECT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::LogonCancelled);
}

TEST_F(Logon, WrongPasswordShowsTheBoxEmptiesThePasswordAndKeepsTheList)
{
    onNextModal<TfrmLogon>([this](TfrmLogon *f) {
        const QStringList before = items(f->CBoxUserName);
        pickOperator(f, "000002");
        QTest::keyClicks(f->EditPassword, "9999");
        f->ImageOK->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, "Kestrun科技");
        EXPECT_EQ(boxes.last().text, "用户不存在或密码不正确！请核对。");
        EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        EXPECT_EQ(f->EditPassword->text(), "");
        EXPECT_EQ(items(f->CBoxUserName), before);
        EXPECT_TRUE(f->isVisible());
        // The password is taken as typed: a blank in front is part of it.
        QTest::keyClicks(f->EditPassword, " 4321");
        // With the blank the password is wrong, which gives the second box. The refusal empties
        // the password box again; otherwise the next typing would be added to the old text and
        // fail too.
        f->ImageOK->click();
        EXPECT_EQ(boxes.count(), 2);
        QTest::keyClicks(f->EditPassword, "4321");
        f->ImageOK->click();
    });
    ASSERT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::Ok);
    EXPECT_EQ(dm->UserID(), "000002");
    // 000002 was added without rights.
    EXPECT_FALSE(dm->Rights().CanOrderDish);
}

TEST_F(Logon, DisabledOperatorCannotLogOnEvenWhenTyped)
{
    onNextModal<TfrmLogon>([this](TfrmLogon *f) {
        EXPECT_EQ(f->CBoxUserName->findText("000003", Qt::MatchStartsWith), -1);
        // The list leaves the disabled operator out, but its text can be edited, so the logon
        // itself has to check the enabled state. The refusal has the same text as a wrong
        // password.
        f->CBoxUserName->setEditText("000003 | 王五");
        QTest::keyClicks(f->EditPassword, "555");
        f->ImageOK->click();
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, "用户不存在或密码不正确！请核对。");
        f->ImageCancel->click();
    });
    EXPECT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::LogonCancelled);
    // A refused or cancelled logon leaves no log entry.
    EXPECT_EQ(scalar("select count(*) from operator_log").toInt(), 0);
}

TEST_F(Logon, EmptyOperatorTextDoesNothing)
{
    onNextModal<TfrmLogon>([this](TfrmLogon *f) {
        f->CBoxUserName->setEditText("");
        f->ImageOK->click();
        f->Image22->click(); // no input dialog either
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_TRUE(f->isVisible());
        f->ImageCancel->click();
    });
    EXPECT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::LogonCancelled);
}

TEST_F(Logon, KeypadTypesIntoTheFocusedBoxAndClearRemovesTheLastCharacter)
{
    onNextModal<TfrmLogon>([](TfrmLogon *f) {
        f->EditPassword->setFocus();
        // The keys lie in the order 1 to 9 and then 0, so index 0 is 1, index 2 is 3 and index 9
        // is 0.
        QTest::mouseClick(f->KeyButtons[0], Qt::LeftButton); // 1
        QTest::mouseClick(f->KeyButtons[9], Qt::LeftButton); // 0
        QTest::mouseClick(f->KeyButtons[2], Qt::LeftButton); // 3
        EXPECT_EQ(f->EditPassword->text(), "103");
        // Removes one character, 103 to 10, unlike BtnClear in TfrmInput, which empties the box.
        QTest::mouseClick(f->KeyClear, Qt::LeftButton);
        EXPECT_EQ(f->EditPassword->text(), "10");
        EXPECT_EQ(f->KeyButtons[4]->property("tag").toInt(), 5);
        f->ImageCancel->click();
    });
    EXPECT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::LogonCancelled);
}

// One attempt at a change: the old password typed, the two new ones, the box expected and whether
// the stored password changes. PrintTo makes the test framework print the name instead of the raw
// bytes of the struct.
struct PasswordChangeCase {
    const char *name;
    const char *oldTyped;
    const char *new1;
    const char *new2;
    const char *expectedText;
    const char *expectedCaption;
    bool changed;
    friend void PrintTo(const PasswordChangeCase &c, std::ostream *os) { *os << c.name; }
};

// Joins the operators and open data module of Logon with the parameter that GetParam() returns.
class LogonPasswordChange : public Logon, public ::testing::WithParamInterface<PasswordChangeCase> {};

TEST_P(LogonPasswordChange, ChangesOnlyWithTheRightOldPasswordAndMatchingNewOnes)
{
    const PasswordChangeCase c = GetParam();
    onNextModal<TfrmLogon>([&](TfrmLogon *f) {
        pickOperator(f, "000002");
        QTest::keyClicks(f->EditPassword, c.oldTyped);
        // Queued before the click on Image22, because that click opens the input dialog and
        // returns only when it has closed.
        onNextModal<TfrmInput>([&](TfrmInput *input) {
            EXPECT_EQ(input->windowTitle(), "当前用户：000002 | 李四");
            EXPECT_EQ(input->Label->text(), "修改密码:");
            EXPECT_TRUE(input->Edit1->isVisible() && input->Edit3->isVisible());
            EXPECT_FALSE(input->UpDown->isVisible());
            EXPECT_EQ(input->Edit1->maxLength(), 8);
            QTest::keyClicks(input->Edit1, c.new1);
            QTest::keyClicks(input->Edit3, c.new2);
            input->BitBtn1->click();
        });
        // Clears the operator first, so that the UserID seen after the click was set by the
        // password change.
        TDModTestAccess::setOperator(*dm, {}, {});
        f->Image22->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.expectedText));
        EXPECT_EQ(boxes.last().caption, QString::fromUtf8(c.expectedCaption));
        // Mismatching new passwords set no operator field; the other cases do.
        EXPECT_EQ(dm->UserID(), QString(c.new1) == c.new2 ? "000002" : "");
        // Matching new passwords empty the password box of the logon dialog, even when the old one
        // was wrong.
        if (QString(c.new1) == c.new2) {
            EXPECT_EQ(f->EditPassword->text(), "");
        }
        // A changed password is not a logon: the dialog is still open and cancelling it ends the
        // start.
        f->ImageCancel->click();
    });
    EXPECT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::LogonCancelled);
    const QString stored = scalar("select 密码 from T_收银员 where 员工代码 = '000002'").toString();
    // Just one of the two passwords may fit the stored value: the new one after a change, 4321
    // otherwise.
    EXPECT_EQ(patronvault::verifyPassword(c.new1, stored), c.changed);
    EXPECT_EQ(patronvault::verifyPassword("4321", stored), !c.changed);
    EXPECT_NE(stored, QString(c.new1)); // never in clear
}

// The names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogonPasswordChange,
    ::testing::Values(
        PasswordChangeCase{"Success", "4321", "777", "777", "密码修改成功！！！", "Kestrun科技", true},
        PasswordChangeCase{"WrongOld", "0000", "777", "777", "用户不存在或密码不正确！请核对。", "Kestrun科技", false},
        PasswordChangeCase{"Mismatch", "4321", "777", "778", "两次新密码不一致！！！", "错误信息:", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Logon, PasswordChangeIgnoresTheEnabledStateAndTakesTheNameFromTheRow)
{
    struct Case {
        const char *typed;
        const char *oldPassword;
        const char *newPassword;
        const char *name;
    };
    // The cases use different operators, because both run on one database and the first change
    // stays in it.
    const Case cases[] = {
        {"000003 | 王五", "555", "66", "王五"},      // disabled operator
        {"000002 | MALLORY", "4321", "77", "李四"}, // a name typed after the code
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        onNextModal<TfrmLogon>([&](TfrmLogon *f) {
            f->CBoxUserName->setEditText(c.typed);
            QTest::keyClicks(f->EditPassword, c.oldPassword);
            onNextModal<TfrmInput>([&](TfrmInput *input) {
                QTest::keyClicks(input->Edit1, c.newPassword);
                QTest::keyClicks(input->Edit3, c.newPassword);
                input->BitBtn1->click();
            });
            f->Image22->click();
            EXPECT_EQ(boxes.last().text, "密码修改成功！！！");
            // The first six characters are the code: "000003 | 王五" gives 000003.
            EXPECT_EQ(dm->UserID(), QString(c.typed).left(6));
            // The name has to come from the operator's row, not from the text typed after the
            // code.
            EXPECT_EQ(dm->UserName(), c.name);
            f->ImageCancel->click();
        });
        dm->DataModuleCreate(RunLogonDialog);
        EXPECT_TRUE(patronvault::verifyPassword(
            c.newPassword,
            scalar("select 密码 from T_收银员 where 员工代码 = ?", {QString(c.typed).left(6)}).toString()));
    }
}

TEST_F(Logon, CancelledPasswordDialogChangesNothing)
{
    onNextModal<TfrmLogon>([&](TfrmLogon *f) {
        pickOperator(f, "000002");
        QTest::keyClicks(f->EditPassword, "4321");
        onNextModal<TfrmInput>([](TfrmInput *input) {
            QTest::keyClicks(input->Edit1, "1");
            QTest::keyClicks(input->Edit3, "1");
            // Both new passwords match, so only the cancelling keeps the change from being made.
            input->BitBtn2->click();
        });
        f->Image22->click();
        EXPECT_EQ(boxes.count(), 0);
        // The old password stays in the box, whereas a completed change empties it.
        EXPECT_EQ(f->EditPassword->text(), "4321");
        f->ImageCancel->click();
    });
    dm->DataModuleCreate(RunLogonDialog);
    EXPECT_TRUE(patronvault::verifyPassword("4321", scalar("select 密码 from T_收银员 where 员工代码 = '000002'").toString()));
}

} // namespace tillora
