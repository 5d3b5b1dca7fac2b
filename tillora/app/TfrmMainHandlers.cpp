// Event handlers of the main window's menu entries and tool buttons.
#include "Captions.h"
#include "StockProgramStarter.h"
#include "TDMod.h"
#include "TfrmInput.h"
#include "TfrmAccountReport.h"
#include "TfrmMain.h"
#include "TfrmMemCardReport.h"
#include "TfrmOrderDish.h"
#include "TfrmQueryAccountUnit.h"
#include "TfrmQueryBusinessSum.h"
#include "TfrmQueryMemConsume.h"
#include "ui/Dialogs.h"
#include <QLabel>
#include <QLineEdit>

namespace tillora {

bool TfrmMain::CheckOperatorPassword()
{
    TfrmInput input(this);
    input.setWindowTitle("收银员密码");
    input.Label->setText("请输入你的登录密码：");
    input.SetupMasked();
    if (input.exec() != QDialog::Accepted)
        return false;
    if (m_dm.PasswordMatches(input.Edit1->text().trimmed()))
        return true;
    ui::messageBox(this, kCaptionKestrun, "密码错误,请核对!!!", ui::Icon::Error);
    return false;
}

void TfrmMain::StartStockProgram(const QString &program, const QString &arguments)
{
    // A program that cannot be started starts nothing; the front desk says nothing.
    startProgramInFolder(m_dm.BaseDir(), program, arguments);
}

// --- 销售管理 ---

void TfrmMain::N13Click()
{
    ToolButton10Click();
}

void TfrmMain::N11Click()
{
    if (ui::messageBox(this, kCaptionKestrun, "已经打印营业汇总报表,确认进行营业汇总操作???", ui::Icon::None,
                       ui::Buttons::YesNo)
        == ui::Answer::No)
        return;
    if (!CheckOperatorPassword())
        return;
    m_dm.SysInitialize();
    ui::messageBox(this, kCaptionKestrun, "营业汇总成功!!!", ui::Icon::None);
}

// --- reports: each window opens modally and goes when closed ---

void TfrmMain::N28Click()
{
    TfrmQueryAccountUnit form(m_dm, this);
    form.exec();
}

void TfrmMain::N12Click()
{
    TfrmAccountReport form(m_dm, this);
    form.exec();
}

void TfrmMain::N29Click()
{
    TfrmQueryBusinessSum form(m_dm, this);
    form.exec();
}

void TfrmMain::N9Click()
{
    TfrmMemCardReport form(m_dm, this);
    form.exec();
}

void TfrmMain::N30Click()
{
    TfrmQueryMemConsume form(m_dm, this);
    form.exec();
}

// --- 库存管理 ---

void TfrmMain::N17Click()
{
    StartStockProgram("Receivebook", "00001 0 0 1");
}

void TfrmMain::N18Click()
{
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

void TfrmMain::N15Click()
{
    TfrmInput old(this);
    old.setWindowTitle("确认旧密码:");
    old.Label->setText("请输入旧登录密码：");
    old.SetupMasked();
    if (old.exec() != QDialog::Accepted)
        return;
    if (!m_dm.PasswordMatches(old.Edit1->text().trimmed())) {
        ui::messageBox(this, kCaptionKestrun, "密码错误!!!", ui::Icon::Error);
        return;
    }

    TfrmInput input(this);
    input.setWindowTitle(m_dm.UserName() + "的新密码");
    input.Label->setText("请输入新密码:");
    input.SetupTwoNewPasswords();
    if (input.exec() != QDialog::Accepted)
        return;
    if (input.Edit1->text() != input.Edit3->text()) {
        ui::messageBox(this, kCaptionInputError, "两次新密码不一致！！！", ui::Icon::Error);
        return;
    }
    m_dm.SetOwnPassword(input.Edit1->text());
    ui::messageBox(this, kCaptionKestrun, "密码修改成功！！！", ui::Icon::None);
}

// --- Tool buttons ---

void TfrmMain::ToolButton10Click()
{
    const QString accountNo = m_dm.CreateAccount();
    if (accountNo.trimmed().isEmpty()) {
        ui::messageBox(this, kCaptionKestrun, "上一工作日未进行营业汇总,请先营业汇总,再继续操作!!!", ui::Icon::Error);
        return;
    }
    TfrmOrderDish form(m_dm, accountNo, this);
    form.exec();
}

void TfrmMain::ToolButton8Click()
{
    close();
}

} // namespace tillora
