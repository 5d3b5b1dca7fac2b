/*
 * Drives the main window's own actions against a test database: password re-check, sale start,
 * daily closing and password change. A test registers with onNextModal what to do in the coming
 * dialog, triggers the entry, then checks the recorded message boxes and the tables. Registration
 * has to come first, since the trigger does not return while the dialog is open. The box recorder
 * belongs to the fixture and its count keeps growing until clear(), so later expectations in a
 * test include the earlier boxes.
 */
#include "MainWindowFixture.h"
#include "TfrmOrderDish.h"
#include "TfrmInput.h"
#include "TfrmLogon.h"
#include "ui/ClickableImage.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/Password.h"
#include "patronvault/Procedures.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tillora {

using ui::testing::onNextModal;

namespace {

// Expected dates go through patronvault's business day rule instead of the calendar date, which
// need not agree with it.
QString businessToday()
{
    return patronvault::businessDateOf(QDateTime::currentDateTime()).toString("yyyy-MM-dd");
}

} // namespace

using MainWindowActions = MainWindowFixture;

// Blanks around the password are ignored, an empty entry counts as wrong, and only cancelling
// fails without a box.
TEST_F(MainWindowActions, PasswordRecheckTrimsTheTypedTextAndNamesAWrongOne)
{
    TfrmMain &w = start();
    struct Case {
        const char *name;
        // Null and empty differ here: QString() cancels the dialog, while "" is not null, so that
        // case types nothing and confirms.
        QString typed; // null: cancel
        bool passes;
        bool box;
    };
    const Case cases[] = {
        {"right", "1234", true, false},
        {"trailing blank", "1234 ", true, false},
        {"leading blank", " 1234", true, false},
        {"wrong", "1235", false, true},
        {"empty", "", false, true},
        {"cancelled", QString(), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for every case, so each one expects exactly 0 or 1 box regardless of its
        // predecessors.
        boxes.clear();
        onNextModal<TfrmInput>([&](TfrmInput *f) {
            EXPECT_EQ(f->windowTitle(), "收银员密码");
            EXPECT_EQ(f->Label->text(), "请输入你的登录密码：");
            // The dialog has several input fields; the re-check must show the masked Edit1 and
            // keep the plain Edit hidden.
            EXPECT_TRUE(f->Edit1->isVisible());
            EXPECT_EQ(f->Edit1->echoMode(), QLineEdit::Password);
            EXPECT_FALSE(f->Edit->isVisible());
            if (c.typed.isNull()) {
                f->BitBtn2->click();
                return;
            }
            QTest::keyClicks(f->Edit1, c.typed);
            f->BitBtn1->click();
        });
        EXPECT_EQ(w.CheckOperatorPassword(), c.passes);
        // An ASSERT rather than an EXPECT, because last() below needs a recorded box.
        ASSERT_EQ(boxes.count(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(boxes.last().caption, "Kestrun科技");
            EXPECT_EQ(boxes.last().text, "密码错误,请核对!!!");
            EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        }
    }
}

// Opens one bill by startSale and one by N13. Both must belong to the logged-on cashier, be in
// state 0 (open), carry the business date and have a 15-character number.
TEST_F(MainWindowActions, SaleStartOpensABillOfTheOperator)
{
    TfrmMain &w = start();
    const QString first = startSale(w, true);
    ui::testing::onNextModal<TfrmOrderDish>([](TfrmOrderDish *form) { form->accept(); });
    w.N13->trigger();
    EXPECT_EQ(boxes.count(), 0);
    const QStringList bills = texts("select 收银员代码 || ' ' || 收银员姓名 || ' ' || 帐单状态代码 || ' ' || "
                                    "查询日期 || ' ' || length(帐单号) from T_帐单库 order by 帐单号");
    const QString row = "000001 王丽 0 " + businessToday() + " 15";
    EXPECT_EQ(bills, QStringList({row, row}));
    // Numbers ascend in the order of opening, so the smallest is the first bill.
    EXPECT_EQ(scalar("select min(帐单号) from T_帐单库").toString(), first);
}

// The operator box is editable, so its text can carry any name after the code. Only the code may
// count: the name shown, logged and written on bills has to come from the operator's row.
TEST_F(MainWindowActions, TypedOperatorNameIsIgnoredTheRowNameReachesTheLogAndTheBills)
{
    openDataModule();
    ui::testing::onNextModal<TfrmLogon>([this](TfrmLogon *f) {
        f->CBoxUserName->setEditText("000001 | MALLORY");
        QTest::keyClicks(f->EditPassword, "1235");
        f->ImageOK->click();
        ASSERT_EQ(boxes.count(), 1); // a wrong password is still refused
        EXPECT_EQ(boxes.last().text, "用户不存在或密码不正确！请核对。");
        // Set again after the refused attempt, so that the accepted log-on also carries the false
        // name.
        f->CBoxUserName->setEditText("000001 | MALLORY");
        QTest::keyClicks(f->EditPassword, "1234");
        f->ImageOK->click();
    });
    ASSERT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::Ok);
    EXPECT_EQ(dm->UserID(), "000001");
    EXPECT_EQ(dm->UserName(), "王丽");
    EXPECT_EQ(scalar("select user_id || ' ' || user_name from operator_log").toString(), "000001 王丽");

    window = std::make_unique<TfrmMain>(*dm);
    EXPECT_EQ(window->Label2->text(), "王丽(000001)");
    startSale(*window, true);
    EXPECT_EQ(scalar("select 收银员代码 || ' ' || 收银员姓名 from T_帐单库").toString(), "000001 王丽");
    // Searches the whole log, so a row written by the refused attempt would be found too.
    EXPECT_EQ(scalar("select count(*) from operator_log where user_name like '%MALLORY%'").toInt(), 0);
}

// The bill row is created before the sales screen opens, which is why cancelling has to delete it
// again.
TEST_F(MainWindowActions, SaleStartShowsTheSalesScreenOnTheNewBillAndCancelDeletesIt)
{
    TfrmMain &w = start();
    const QString accountNo = startSale(w, false);
    EXPECT_EQ(accountNo.size(), 15);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(scalar("select count(*) from T_帐单库").toInt(), 0);
}

// A settled bill dated 2000-01-01 makes an earlier day count as not closed. The refusal must come
// before a bill is written, so the count stays at the one inserted here.
TEST_F(MainWindowActions, SaleStartRefusedWhileThePreviousDayIsNotClosed)
{
    exec("insert into T_帐单库 (帐单号, 查询日期, 帐单状态代码) values ('200001010000001', '2000-01-01', 1)");
    TfrmMain &w = start();
    w.ToolButton10->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "上一工作日未进行营业汇总,请先营业汇总,再继续操作!!!");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_EQ(scalar("select count(*) from T_帐单库").toInt(), 1);
}

// The procedure reports success with 0 but hands back 15 blanks. The window must treat that like a
// missing number and show the same refusal as for an unclosed day.
TEST_F(MainWindowActions, BillNumberOfBlanksCountsAsNoNumber)
{
    TfrmMain &w = start();
    // A copy is altered so that the shared procedure table stays as it is.
    db::ProcedureTable procs = patronvault::procedures();
    procs["usp_CreateAccount"].fn = [](db::ProcCall &call) {
        call.setOut("@AccountNo", QString(15, u' '));
        return 0;
    };
    dm->ADOConnection().setProcedures(&procs);
    w.ToolButton10->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "上一工作日未进行营业汇总,请先营业汇总,再继续操作!!!");
    // The connection was given the address of the local table, so the shared one is put back
    // before the local goes out of scope.
    dm->ADOConnection().setProcedures(&patronvault::procedures());
}

class MainWindowClosing : public MainWindowFixture {
protected:
    // Two bills opened from the window; the first settled with two lines and a
    // cash and a card payment, the second still open.
    void openDay(TfrmMain &w)
    {
        startSale(w, true);
        startSale(w, true);
        // Numbers ascend, so the smaller one is the bill opened first.
        settled = scalar("select min(帐单号) from T_帐单库").toString();
        open = scalar("select max(帐单号) from T_帐单库").toString();
        // Amounts are in ten-thousandths and agree with each other: the lines give 3 x 150000 +
        // 500000 = 950000, the payments 450000 in cash + 500000 by card = 950000.
        exec("update T_帐单库 set 帐单状态代码 = 1, 应收金额 = 950000, 实收金额 = 950000, 付款方式 = '现金,会员卡' "
             "where 帐单号 = ?", {settled});
        exec("insert into T_消费明细库 (帐单号, 菜品代码, 菜品名称, 单价, 数量, 金额) values "
             "(?, '0101', '青岛啤酒', 150000, 3, 450000), (?, '0501', '足浴', 500000, 1, 500000)", {settled, settled});
        exec("insert into T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额, 应收金额, 备注) values "
             "(?, '现金', 450000, 950000, ''), (?, '会员卡', 500000, 950000, '100001')", {settled, settled});
    }
    int count(const QString &table) { return scalar("select count(*) from " + table).toInt(); }

    QString settled, open;
};

// The closing asks first and checks the password second. The box count shows how far each attempt
// got: No gives 1 box, a wrong password adds the question and an error (3), a cancelled password
// adds only the question (4).
TEST_F(MainWindowClosing, QuestionAndPasswordGuardTheClosing)
{
    TfrmMain &w = start();
    openDay(w);

    boxes.answerNext(ui::Answer::No);
    w.N11->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "已经打印营业汇总报表,确认进行营业汇总操作???");
    EXPECT_EQ(boxes.last().icon, ui::Icon::None);
    EXPECT_EQ(boxes.last().buttons, ui::Buttons::YesNo);

    answerPassword("4321");
    w.N11->trigger();
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.last().text, "密码错误,请核对!!!");

    answerPassword(QString());
    w.N11->trigger();
    EXPECT_EQ(boxes.count(), 4);
    // After three failed attempts nothing has reached the history and both bills are still in
    // place.
    EXPECT_EQ(count("T_历史帐单库"), 0);
    EXPECT_EQ(count("T_帐单库"), 2);
}

// Closing moves the settled bill with its lines and payments into the history tables, writes the
// day's totals and leaves the open bill behind. The password is typed with a trailing blank, which
// must not matter.
TEST_F(MainWindowClosing, MovesTheDayAndLetsANewBillOpen)
{
    TfrmMain &w = start();
    openDay(w);
    const QString day = businessToday();

    answerPassword("1234 ");
    w.N11->trigger();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "营业汇总成功!!!");
    EXPECT_EQ(boxes.last().icon, ui::Icon::None);

    EXPECT_EQ(texts("select 帐单号 || ' ' || 查询日期 from T_历史帐单库"), QStringList{settled + " " + day});
    // The lines were inserted without a date; in the history they carry the business day of the
    // closing.
    EXPECT_EQ(scalar("select count(*) from T_历史消费明细库 where 帐单号 = ? and 查询日期 = ?", {settled, day}).toInt(), 2);
    EXPECT_EQ(scalar("select count(*) from T_历史帐单付款方式明细 where 帐单号 = ? and 查询日期 = ?", {settled, day})
                  .toInt(),
              2);
    // The current tables end up empty because only the settled bill had lines and payments.
    EXPECT_EQ(count("T_消费明细库"), 0);
    EXPECT_EQ(count("T_帐单付款方式明细"), 0);
    // One bill, 450000 in cash, 500000 by card, 950000 received in total.
    EXPECT_EQ(scalar("select 开台次数 || ' ' || 现金合计 || ' ' || 会员卡 || ' ' || 实收合计 "
                     "from T_历史日营业汇总统计表 where 查询日期 = ?", {day}).toString(),
              "1 450000 500000 950000");
    // The bill still open elsewhere stays and carries over.
    EXPECT_EQ(texts("select 帐单号 from T_帐单库"), QStringList{open});

    boxes.clear();
    startSale(w, true);
    EXPECT_EQ(boxes.count(), 0);
    const QString next = QDate::fromString(day, "yyyy-MM-dd").addDays(1).toString("yyyy-MM-dd");
    // Two bills are dated the next business day: the one just opened and the open one carried over
    // by the closing.
    EXPECT_EQ(scalar("select count(*) from T_帐单库 where 查询日期 = ?", {next}).toInt(), 2);
}

class OwnPasswordChange : public MainWindowFixture {
protected:
    // Runs N15 with the old password and the two new ones (null: cancel there).
    void change(TfrmMain &w, const QString &old, const QString &first = QString(), const QString &second = QString())
    {
        // The handler for the second dialog is registered inside the first one's, before its
        // button is clicked, since that click leads to the second dialog.
        onNextModal<TfrmInput>([=, &w](TfrmInput *f) {
            EXPECT_EQ(f->windowTitle(), "确认旧密码:");
            EXPECT_EQ(f->Label->text(), "请输入旧登录密码：");
            EXPECT_EQ(f->Edit1->text(), "");
            if (old.isNull()) {
                f->BitBtn2->click();
                return;
            }
            // Trimmed like the program does it, so " 1234 " also counts as the right old password.
            if (old.trimmed() == "1234") { // the right old password opens the second dialog
                onNextModal<TfrmInput>([=, &w](TfrmInput *g) {
                    // The second dialog belongs to the main window, not to the first dialog.
                    EXPECT_EQ(g->parentWidget(), &w);
                    EXPECT_EQ(g->windowTitle(), "王丽的新密码");
                    EXPECT_EQ(g->Label->text(), "请输入新密码:");
                    EXPECT_EQ(g->Edit1->maxLength(), 8);
                    EXPECT_EQ(g->Edit3->maxLength(), 8);
                    if (first.isNull()) {
                        g->BitBtn2->click();
                        return;
                    }
                    QTest::keyClicks(g->Edit1, first);
                    QTest::keyClicks(g->Edit3, second);
                    g->BitBtn1->click();
                });
            }
            QTest::keyClicks(f->Edit1, old);
            f->BitBtn1->click();
        });
        w.N15->trigger();
    }
    // The stored value is a hash, so it is verified against the password and cannot be compared as
    // text.
    bool passwordIs(const QString &password)
    {
        return patronvault::verifyPassword(password,
                                           scalar("select 密码 from T_收银员 where 员工代码 = '000001'").toString());
    }
};

// Three attempts fail with a box each: a wrong old password and two mismatches. The two cancelled
// ones add none, so the count stays at 3 and 1234 still works.
TEST_F(OwnPasswordChange, WrongOldPasswordMismatchAndCancelChangeNothing)
{
    TfrmMain &w = start();
    change(w, "9999");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "密码错误!!!");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);

    change(w, "1234", "5678", "5679");
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().caption, "错误信息:");
    EXPECT_EQ(boxes.last().text, "两次新密码不一致！！！");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);

    // Unlike the old password, the new ones are not trimmed: "5678 " and "5678" differ.
    change(w, "1234", "5678 ", "5678"); // the new passwords are compared as typed
    EXPECT_EQ(boxes.count(), 3);
    change(w, QString());
    // Passes the first dialog with the right password and cancels the second; the call before it
    // cancels the first.
    change(w, "1234");
    EXPECT_EQ(boxes.count(), 3);
    EXPECT_TRUE(passwordIs("1234"));
}

// Checks the stored column three ways: the new password verifies, the old one no longer does, and
// the value has the form of a hash rather than plain text.
TEST_F(OwnPasswordChange, StoresTheNewPasswordAsAHash)
{
    TfrmMain &w = start();
    change(w, " 1234 ", "56789", "56789");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "密码修改成功！！！");
    EXPECT_EQ(boxes.last().icon, ui::Icon::None);
    EXPECT_TRUE(passwordIs("56789"));
    EXPECT_FALSE(passwordIs("1234"));
    EXPECT_TRUE(patronvault::isPasswordHash(scalar("select 密码 from T_收银员 where 员工代码 = '000001'").toString()));
}

} // namespace tillora
