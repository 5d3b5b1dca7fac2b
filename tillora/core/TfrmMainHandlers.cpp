// Event handlers of the main window's menu entries and tool buttons.
#include "StockProgramStarter.h"
#include "TDMod.h"
#include "TfrmInput.h"
#include "TfrmMain.h"
#include "TfrmOrderDish.h"
#include "patronvault/Password.h"
#include "ui/Dialogs.h"
#include <QLabel>
#include <QLineEdit>

namespace {

const char *const kCaption = "Kestrun科技";

} // namespace

// Looks up the logged-on operator's row and checks the typed text against the stored hash. The row
// count is tested first, so the column is read only when a row came back; an operator without a
// row never matches. The query runs on the data module's shared ADOQuery, so a result a caller
// still needs there would be replaced.
bool TfrmMain::PasswordMatches(const QString &password)
{
    db::Dataset &q = DMod->ADOQuery;
    const int rows = DMod->RunSQL(q, "select 密码 from T_收银员 where 员工代码 = ?", {DMod->UserID}, true);
    return rows >= 1 && patronvault::verifyPassword(password, q.asString("密码"));
}

// Gate for the handlers that need the password again. Cancelling returns false silently, while a
// wrong password shows a message first. There is one try per call, so the operator has to choose
// the menu entry again.
bool TfrmMain::CheckOperatorPassword()
{
    TfrmInput input(this);
    input.setWindowTitle("收银员密码");
    input.Label->setText("请输入你的登录密码：");
    input.SetupMasked();
    if (input.exec() != QDialog::Accepted)
        return false;
    if (PasswordMatches(input.Edit1->text().trimmed()))
        return true;
    ui::messageBox(this, kCaption, "密码错误,请核对!!!", ui::Icon::Error);
    return false;
}

void TfrmMain::StartStockProgram(const QString &program, const QString &arguments)
{
    // A program that cannot be started starts nothing; the front desk says nothing.
    startProgramInFolder(DMod->BaseDir(), program, arguments);
}

// --- 会员卡管理 ---

void TfrmMain::N3Click() {}
void TfrmMain::N33Click() {}
void TfrmMain::N35Click() {}
void TfrmMain::N9Click() {}
void TfrmMain::N30Click() {}

// --- 销售管理 ---

void TfrmMain::N13Click()
{
    ToolButton10Click();
}

void TfrmMain::N28Click() {}
void TfrmMain::N12Click() {}
void TfrmMain::N29Click() {}

// Two steps guard the procedure: a confirmation and then the operator's password. Leaving at
// either one runs nothing.
void TfrmMain::N11Click()
{
    if (ui::messageBox(this, kCaption, "已经打印营业汇总报表,确认进行营业汇总操作???", ui::Icon::None,
                       ui::Buttons::YesNo)
        == ui::Answer::No)
        return;
    if (!CheckOperatorPassword())
        return;
    // Closed first so that each run starts from a closed procedure, even if an earlier run left it
    // open.
    DMod->ADOStoredProcSysInitialize.close();
    DMod->ADOStoredProcSysInitialize.execProc();
    ui::messageBox(this, kCaption, "营业汇总成功!!!", ui::Icon::None);
}

// --- 库存管理 ---

void TfrmMain::N17Click()
{
    StartStockProgram("Receivebook", "00001 0 0 1");
}

void TfrmMain::N18Click()
{
    // This entry and the next start the same program and differ only in the second argument, 5
    // here and 4 there.
    StartStockProgram("Issuebook", "00001 5 0 1");
}

void TfrmMain::N19Click()
{
    StartStockProgram("Issuebook", "00001 4 0 1");
}

void TfrmMain::N21Click()
{
    StartStockProgram("Levelsbook", "00001 1");
}

void TfrmMain::N4Click()
{
    StartStockProgram("Linesbook", "00001 0 0 1");
}

void TfrmMain::N34Click()
{
    StartStockProgram("Totalsbook", "00001 0 0 1");
}

// The three Tallybook entries differ in the second argument (0, 1, 2), and each starts the program
// only after the password check.
void TfrmMain::N23Click()
{
    if (CheckOperatorPassword())
        StartStockProgram("Tallybook", "00001 0 0 1");
}

void TfrmMain::N36Click()
{
    if (CheckOperatorPassword())
        StartStockProgram("Tallybook", "00001 1 0 1");
}

void TfrmMain::N24Click()
{
    if (CheckOperatorPassword())
        StartStockProgram("Tallybook", "00001 2 0 1");
}

// --- 系统管理 ---

void TfrmMain::N10Click() {}
void TfrmMain::N14Click() {}
void TfrmMain::N26Click() {}
void TfrmMain::N27Click() {}
void TfrmMain::N25Click() {}
void TfrmMain::N31Click() {}
void TfrmMain::N32Click() {}
void TfrmMain::N37Click() {}

// Works in two dialogs: the old password must match before the new one is asked for. Cancelling
// either dialog, a wrong old password or two different new ones leaves the stored password
// unchanged.
void TfrmMain::N15Click()
{
    TfrmInput old(this);
    old.setWindowTitle("确认旧密码:");
    old.Label->setText("请输入旧登录密码：");
    old.SetupMasked();
    if (old.exec() != QDialog::Accepted)
        return;
    if (!PasswordMatches(old.Edit1->text().trimmed())) {
        ui::messageBox(this, kCaption, "密码错误!!!", ui::Icon::Error);
        return;
    }

    TfrmInput input(this);
    input.setWindowTitle(DMod->UserName + "的新密码");
    input.Label->setText("请输入新密码:");
    input.SetupTwoNewPasswords();
    if (input.exec() != QDialog::Accepted)
        return;
    if (input.Edit1->text() != input.Edit3->text()) {
        ui::messageBox(this, "错误信息:", "两次新密码不一致！！！", ui::Icon::Error);
        return;
    }
    // Only the hash is stored, in the form PasswordMatches later hands to verifyPassword. Values
    // are bound to the placeholders in order: the hash, then the operator code.
    DMod->RunSQL(DMod->ADOQuery, "update T_收银员 set 密码 = ? where 员工代码 = ?",
                 {patronvault::hashPassword(input.Edit1->text()), DMod->UserID}, false);
    ui::messageBox(this, kCaption, "密码修改成功！！！", ui::Icon::None);
}

// --- Tool buttons ---

void TfrmMain::ToolButton5Click()
{
    N3Click();
}

// Opens a new bill and then its order window. The procedure gets the operator's name and code and
// hands back the bill number in @AccountNo, which can be read only after execProc.
void TfrmMain::ToolButton10Click()
{
    db::StoredProc &proc = DMod->ADOStoredProcCreateAccount;
    proc.close();
    proc.setParam("@UserName", DMod->UserName);
    proc.setParam("@UserID", DMod->UserID);
    proc.execProc();
    const QString accountNo = proc.param("@AccountNo").toString();
    // A blank number means no bill was opened, so the operator is told to run the business summary
    // first and the order window stays closed.
    if (accountNo.trimmed().isEmpty()) {
        ui::messageBox(this, kCaption, "上一工作日未进行营业汇总,请先营业汇总,再继续操作!!!", ui::Icon::Error);
        return;
    }
    TfrmOrderDish form(accountNo, this);
    form.exec();
}

void TfrmMain::ToolButton1Click()
{
    N12Click();
}

void TfrmMain::ToolButton8Click()
{
    close();
}
