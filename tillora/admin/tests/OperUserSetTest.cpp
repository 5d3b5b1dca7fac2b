// The operators form as the system operator uses it: codes, password, rights,
// avatar, delete, the close question and concurrent edits.
#include "AdminFormFixture.h"
#include "AdminForms.h"
#include "DataGrid.h"
#include "TfrmOperUserSet.h"
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include "db/testing/TestDatabase.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tillora {

// Drives the operators form and checks T_收银员, where the system operator 000000 is already stored
// when a test starts and so adds one to the counts. Tests pick a row through dm, change it with
// the widgets and save with BtnSave, or with BitBtn3, which also closes the form. Passwords are
// checked with verifyPassword, since the table does not hold them as typed. The rights boxes stand
// in the order of operatorRightsColumns(), so one index serves for both. Tests of two workstations
// run a second form on other(), with its own current row and pending edit.
class OperUserSet : public AdminFormFixture {
protected:
    void TearDown() override
    {
        // Both forms go before the base TearDown, because each was built on a data module of the
        // fixture.
        second.reset();
        form.reset();
        AdminFormFixture::TearDown();
    }
    TfrmOperUserSet &open()
    {
        form = std::make_unique<TfrmOperUserSet>(*dm);
        form->show();
        return *form;
    }
    // The form here and a second workstation's (second), both on 000001 王丽.
    TfrmOperUserSet &openOnBothWorkstations()
    {
        // Stored before either form opens, so both workstations start from the same version of the
        // row.
        addOperator("000001", "王丽", "1234");
        TfrmOperUserSet &f = open();
        second = std::make_unique<TfrmOperUserSet>(other());
        second->show();
        // Rows are sorted by code and count from 0: row 0 is 000000, and row 1 is the operator
        // just added.
        dm->ADOTableOperUserSet.moveTo(1);
        other().ADOTableOperUserSet.moveTo(1);
        return f;
    }
    QVariant operatorColumn(const QString &code, const QString &name)
    {
        return column("T_收银员", "员工代码", code, name);
    }
    int operators() { return scalar("select count(*) from T_收银员").toInt(); }

    std::unique_ptr<TfrmOperUserSet> form;
    std::unique_ptr<TfrmOperUserSet> second;
};

TEST_F(OperUserSet, EveryOperatorIsListedByCodeWithoutItsPassword)
{
    // Added in reverse order, so the rows checked below show that the list sorts by code: 000000,
    // 000001, 000002.
    addOperator("000002", "张三", "1111", false);
    addOperator("000001", "王丽", "1234");
    TfrmOperUserSet &f = open();
    const QAbstractItemModel *model = f.DBAdvStringGrid1->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "员工姓名");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "员工代码");
    EXPECT_EQ(model->index(1, 1).data().toString(), "000001");
    EXPECT_EQ(model->index(2, 0).data().toString(), "张三");
    EXPECT_EQ(f.DBEdit1->text(), "000000");
    // The box stays empty although a password is stored: the form does not show the stored value.
    EXPECT_EQ(f.DBEdit3->text(), "");
    EXPECT_EQ(f.DBEdit3->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.DBEdit3->maxLength(), 12);
    EXPECT_EQ(f.RightsBoxes.size(), 15);
    EXPECT_EQ(f.RightsBoxes.at(0)->objectName(), "DBCheckBox10");
    EXPECT_EQ(f.RightsBoxes.at(0)->text(), "启用允许销售");
    EXPECT_EQ(f.ImagePicker->count(), TfrmOperUserSet::kAvatarCount);
}

TEST_F(OperUserSet, ANewOperatorTakesTheNextCodeNoRightsAndTheEmptyPassword)
{
    // Each code is the highest one plus 1, padded to six digits, so 000009 gives 000010. The first
    // case has no rows at all, not even 000000, and starts at 000001.
    const struct {
        QStringList existing;
        QString code;
    } cases[] = {{{}, "000001"}, {{"000009"}, "000010"}, {{"012344"}, "012345"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        exec("delete from T_收银员");
        for (const QString &code : c.existing)
            addOperator(code, "员工", "1");
        TfrmOperUserSet &f = open();
        // Chosen before the row is added: the new operator takes over the avatar the picker is
        // showing, here 5.
        f.ImagePicker->setCurrentIndex(5);
        f.BitBtn1->click();
        EXPECT_EQ(f.DBEdit1->text(), c.code);
        EXPECT_TRUE(f.DBCheckBox2->isChecked());
        typeText(f.DBEdit2, "李四");
        f.BtnSave->click();
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(operatorColumn(c.code, "员工姓名").toString(), "李四");
        EXPECT_EQ(operatorColumn(c.code, "头像代码").toInt(), 5);
        EXPECT_EQ(operatorColumn(c.code, "启用状态").toInt(), 1);
        EXPECT_TRUE(patronvault::verifyPassword("", operatorColumn(c.code, "密码").toString()));
        // Goes through the column list instead of naming rights, so a right added to that list is
        // checked here too.
        for (const QString &right : patronvault::operatorRightsColumns())
            EXPECT_EQ(operatorColumn(c.code, right).toInt(), 0) << right.toStdString();
        form.reset();
    }
}

TEST_F(OperUserSet, ChosenRightsAndATypedPasswordAreStoredAsAHash)
{
    TfrmOperUserSet &f = open();
    f.BitBtn1->click();
    typeText(f.DBEdit2, "李四");
    typeText(f.DBEdit3, "s3cret'--");
    f.RightsBoxes.at(0)->click(); // sales
    f.RightsBoxes.at(3)->click(); // daily closing
    // Saves and closes in one step, which is why the dialog result is Accepted.
    f.BitBtn3->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QString stored = operatorColumn("000001", "密码").toString();
    EXPECT_NE(stored, "s3cret'--");
    EXPECT_TRUE(patronvault::verifyPassword("s3cret'--", stored));
    const QStringList &rights = patronvault::operatorRightsColumns();
    // Boxes 0 and 3 were clicked, so columns 0 and 3 must hold 1 and the others 0. A box bound to
    // the wrong column would show up under its index i.
    for (int i = 0; i < rights.size(); ++i)
        EXPECT_EQ(operatorColumn("000001", rights.at(i)).toInt(), i == 0 || i == 3 ? 1 : 0) << i;
}

TEST_F(OperUserSet, AnUntouchedPasswordBoxKeepsTheStoredPassword)
{
    addOperator("000001", "王丽", "1234");
    // The stored text is kept for comparison. For an existing operator an empty box means "no
    // change", so saving a new name must leave this text exactly as it was.
    const QString before = operatorColumn("000001", "密码").toString();
    TfrmOperUserSet &f = open();
    dm->ADOTableOperUserSet.moveTo(1);
    EXPECT_EQ(f.DBEdit3->text(), "");
    retype(f.DBEdit2, "王丽丽");
    f.BtnSave->click();
    EXPECT_EQ(operatorColumn("000001", "员工姓名").toString(), "王丽丽");
    EXPECT_EQ(operatorColumn("000001", "密码").toString(), before);
}

TEST_F(OperUserSet, TheSystemOperatorIsNeverDeletedButCanBeEdited)
{
    addOperator("000001", "王丽", "1234");
    TfrmOperUserSet &f = open();
    // The form opens on row 0, which is 000000. The delete is ignored without a message, and both
    // operators remain.
    f.BitBtn2->click();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(operators(), 2);

    // The system operator holds this right already, so the click clears it and 0 is stored.
    f.RightsBoxes.at(0)->click(); // takes the sales right away from 000000
    typeText(f.DBEdit3, "9999");
    f.BtnSave->click();
    EXPECT_EQ(operatorColumn("000000", "启用允许点单").toInt(), 0);
    EXPECT_TRUE(patronvault::verifyPassword("9999", operatorColumn("000000", "密码").toString()));

    dm->ADOTableOperUserSet.moveTo(1);
    f.BitBtn2->click();
    EXPECT_EQ(operators(), 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(OperUserSet, NoCodeAfter999999)
{
    // The next number would need a seventh digit. The add is refused before a row is begun, which
    // leaves 000000 and 999999.
    addOperator("999999", "末位", "1");
    TfrmOperUserSet &f = open();
    f.BitBtn1->click();
    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|员工代码已到最大值999999，不能继续添加！"});
    EXPECT_FALSE(IsEditing(dm->ADOTableOperUserSet));
    EXPECT_EQ(operators(), 2);
}

TEST_F(OperUserSet, NamesAreStoredExactlyAsTyped)
{
    // The second name would turn the sales right on if it ever ran as SQL, which is why the loop
    // also checks that right for 0. The last name is empty and is saved as well, for this form
    // does not insist on a name.
    const QString names[] = {"O'Neil \"老王\"", "'; UPDATE T_收银员 SET 启用允许点单 = 1; --", QString(200, u'王'), ""};
    for (const QString &name : names) {
        SCOPED_TRACE(name.left(20).toStdString());
        // Spares 000000, so each new operator gets code 000001.
        exec("delete from T_收银员 where 员工代码 <> '000000'");
        TfrmOperUserSet &f = open();
        f.BitBtn1->click();
        typeText(f.DBEdit2, name);
        f.BtnSave->click();
        EXPECT_EQ(operatorColumn("000001", "员工姓名").toString(), name);
        EXPECT_EQ(operatorColumn("000001", "启用允许点单").toInt(), 0);
        form.reset();
    }
}

TEST_F(OperUserSet, ClosingOverAnEditedRowAsksWhetherToSave)
{
    const struct {
        ui::Answer answer;
        bool closed;
        QString stored;
    } cases[] = {{ui::Answer::Cancel, false, "系统管理员"}, {ui::Answer::No, true, "系统管理员"},
                 {ui::Answer::Yes, true, "老板"}};
    // Yes has to be the last case, because it replaces the stored name that the other two expect.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        boxes.clear();
        TfrmOperUserSet &f = open();
        retype(f.DBEdit2, "老板");
        boxes.answerNext(c.answer);
        f.close();
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|是否保存当前设置？"});
        EXPECT_EQ(f.isVisible(), !c.closed);
        EXPECT_EQ(operatorColumn("000000", "员工姓名").toString(), c.stored);
        // Closing was called off, so the edit is still pending in dm and would carry over into the
        // next form.
        if (!c.closed)
            dm->CancelRow(dm->ADOTableOperUserSet);
        form.reset();
    }
}

TEST_F(OperUserSet, ACodeTakenByAnotherWorkstationIsRefusedClearly)
{
    TfrmOperUserSet &f = open();
    // The form settles on 000001 here, before the other row exists. The clash comes to light only
    // at the save.
    f.BitBtn1->click();
    typeText(f.DBEdit2, "李四");
    addOperator("000001", "赵六", "1"); // the other workstation saved first
    f.BtnSave->click();
    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kCodeTaken.arg("000001")});
    EXPECT_EQ(operatorColumn("000001", "员工姓名").toString(), "赵六");
    // The row stays open, so the name typed for it is not lost with the refusal.
    EXPECT_TRUE(IsEditing(dm->ADOTableOperUserSet));
}

TEST_F(OperUserSet, ASecondAdministratorsSaveOfTheSameOperatorIsRefused)
{
    TfrmOperUserSet &f = openOnBothWorkstations();
    f.RightsBoxes.at(0)->click();
    f.BtnSave->click();
    // The two forms change different columns, a right and the password, and the later save is
    // refused all the same. The check covers the whole row, so the password is still 1234
    // afterwards.
    typeText(second->DBEdit3, "0000");
    second->BtnSave->click();

    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kRowChangedElsewhere});
    EXPECT_EQ(operatorColumn("000001", "启用允许点单").toInt(), 1);
    EXPECT_TRUE(patronvault::verifyPassword("1234", operatorColumn("000001", "密码").toString()));
}

// "确定" writes only what was changed here: an operator looked at and left as
// stored is not saved again over another workstation's change, and the form closes.
TEST_F(OperUserSet, OkWithNothingChangedClosesWithoutWritingTheRowAgain)
{
    TfrmOperUserSet &f = openOnBothWorkstations();
    // The form f loaded the row earlier and still shows this right as off. If "确定" wrote the row
    // again, it would either put the 0 back or report a change made elsewhere.
    second->RightsBoxes.at(0)->click();
    second->BtnSave->click();
    ASSERT_EQ(operatorColumn("000001", "启用允许点单").toInt(), 1);

    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(boxTexts(), QStringList{});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(operatorColumn("000001", "启用允许点单").toInt(), 1);
    EXPECT_TRUE(patronvault::verifyPassword("1234", operatorColumn("000001", "密码").toString()));

    // A new avatar is a change: "确定" stores it.
    TfrmOperUserSet &again = open();
    dm->ADOTableOperUserSet.moveTo(1);
    again.ImagePicker->setCurrentIndex(7);
    QTest::mouseClick(again.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(operatorColumn("000001", "头像代码").toInt(), 7);
    EXPECT_EQ(operatorColumn("000001", "启用允许点单").toInt(), 1);
}

// The server undoes a save at its commit, as it does when another workstation's
// transaction conflicted with it: the save runs again and stores the row, a new
// one once, without telling the administrator it was changed elsewhere.
TEST_F(OperUserSet, ASaveUndoneByTheServerAtItsCommitRunsAgainAndIsStored)
{
    if (!db::testing::serverSelected())
        GTEST_SKIP() << "The embedded engine lets one writer in at a time: nothing undoes a commit there.";
    // Stored before the trigger exists, so this insert does not count in the sequence.
    addOperator("000001", "王丽", "1234");
    // Fails the first commit of each save that wrote an operator row (a sequence
    // keeps counting across the undone transaction).
    exec("CREATE SEQUENCE operator_commits");
    // 40001 is PostgreSQL's code for a serialization failure. Odd numbers raise it and even ones
    // pass, so a save fails once and gets through when it is run again.
    exec("CREATE FUNCTION undo_first_operator_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "IF nextval('operator_commits') % 2 = 1 THEN "
         "RAISE EXCEPTION 'could not serialize access' USING ERRCODE = '40001'; END IF; "
         "RETURN NULL; END $$");
    // Being deferred, the trigger runs at the commit and not at the statement, so the write itself
    // succeeds and the error comes from the commit.
    exec("CREATE CONSTRAINT TRIGGER undo_first_operator_commit AFTER INSERT OR UPDATE ON T_收银员 "
         "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION undo_first_operator_commit()");
    TfrmOperUserSet &f = open();

    dm->ADOTableOperUserSet.moveTo(1);
    retype(f.DBEdit2, "王美丽");
    f.BtnSave->click();
    EXPECT_EQ(boxTexts(), QStringList{});
    EXPECT_EQ(operatorColumn("000001", "员工姓名").toString(), "王美丽");
    EXPECT_FALSE(IsEditing(dm->ADOTableOperUserSet));

    f.BitBtn1->click();
    typeText(f.DBEdit2, "李四");
    f.BtnSave->click();
    EXPECT_EQ(boxTexts(), QStringList{});
    EXPECT_EQ(operatorColumn("000002", "员工姓名").toString(), "李四");
    // The operators 000000, 000001 and 000002: the repeated insert left one new row, and the
    // form's own list agrees with the table.
    EXPECT_EQ(operators(), 3);
    EXPECT_EQ(dm->ADOTableOperUserSet.recordCount(), 3);
    // Two saves with two commits each: the edit used 1 (failed) and 2, the new operator 3 (failed)
    // and 4. A higher number would mean more attempts than needed.
    EXPECT_EQ(scalar("SELECT last_value FROM operator_commits").toInt(), 4);
}

} // namespace tillora
