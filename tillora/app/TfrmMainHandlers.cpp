// Event handlers of the main window's menu entries and tool buttons.
#include "Captions.h"
#include "CardRecharge.h"
#include "StockProgramStarter.h"
#include "TDMod.h"
#include "TfrmAccountReport.h"
#include "TfrmCardComsume.h"
#include "TfrmInitSys.h"
#include "TfrmInput.h"
#include "TfrmMain.h"
#include "TfrmMemberCardClass.h"
#include "TfrmMemCardInfo.h"
#include "TfrmMemCardMgr.h"
#include "TfrmMemCardReport.h"
#include "TfrmMemSms.h"
#include "TfrmMenuSet.h"
#include "TfrmMenuTypeSet.h"
#include "TfrmOperUserSet.h"
#include "TfrmOrderDish.h"
#include "TfrmQueryAccountUnit.h"
#include "TfrmQueryBusinessSum.h"
#include "TfrmQueryMemConsume.h"
#include "TfrmSysParameter.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace tillora {

// True only when the dialog was confirmed and the password matched. Cancelling gives false without
// a word, a wrong password gives false after an error box, so callers simply return. There is one
// try per call.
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

// --- 会员卡管理 ---

MemberCardActions TfrmMain::CardListActions()
{
    // Hands the card list its dialogs as callbacks. They capture this, so the main window must
    // outlive the returned struct; N3Click keeps to that with a local form run modally.
    MemberCardActions actions;
    actions.openCardDetails = [this](QWidget *owner, const QString &cardNo, bool editable) {
        // The dialog is parented to the window that asked for it, so it opens above the card list
        // and not above the main window.
        TfrmMemCardInfo form(m_dm, owner, cardNo, editable);
        form.exec();
    };
    actions.issueNewCard = [this](QWidget *owner) {
        TfrmMemCardInfo form(m_dm, owner);
        form.exec();
    };
    actions.rechargeCard = [this](QWidget *owner, const QString &cardNo) {
        // The error is shown over the calling window and ends here, so it does not travel on
        // through the form that invoked the callback.
        try {
            RechargeCard(m_dm, owner, cardNo);
        } catch (const std::exception &) {
            ui::showError(owner, ui::currentExceptionText());
        }
    };
    return actions;
}

void TfrmMain::N3Click()
{
    TfrmMemCardMgr form(m_dm, CardListActions());
    form.exec();
}

void TfrmMain::N33Click()
{
    TfrmCardComsume form(m_dm, this);
    form.exec();
}

void TfrmMain::N35Click()
{
    if (!CheckOperatorPassword())
        return;
    TfrmMemSms form(m_dm, this);
    form.exec();
}

// --- 销售管理 ---

void TfrmMain::N13Click()
{
    ToolButton10Click();
}

void TfrmMain::N11Click()
{
    // Two hurdles stand before the summing up, the question and then the password. The success
    // message appears only if SysInitialize returns without throwing.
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
    // N18 and N19 start the same program with the same arguments except for the second field, 5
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

void TfrmMain::N23Click()
{
    // The three counts share one program and differ in the second field: 0 for N23, 1 for N36 and
    // 2 for N24. Each asks for the password first, and a refusal starts nothing.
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

void TfrmMain::N10Click()
{
    // The table belongs to the data module and may still be open from other use, so the form gets
    // it closed. The inner block destroys the form before the table is closed again.
    m_dm.ADOTableOperUserSet.close();
    {
        TfrmOperUserSet form(m_dm, this);
        form.exec();
    }
    m_dm.ADOTableOperUserSet.close();
}

void TfrmMain::N14Click()
{
    // Same order as in N10Click: close, run the form, destroy it, close. The shop details in the
    // bottom bar are not refreshed here, as FormCreate reads them when the window is built.
    m_dm.ADOTableSysPare.close();
    {
        TfrmSysParameter form(m_dm, this);
        form.exec();
    }
    m_dm.ADOTableSysPare.close();
}

void TfrmMain::N26Click()
{
    TfrmMenuTypeSet form(m_dm, this);
    form.exec();
}

void TfrmMain::N27Click()
{
    TfrmMenuSet form(m_dm, this);
    form.exec();
}

void TfrmMain::N31Click()
{
    // A missing folder is caught first, because its message can name the path. Other failures end
    // in the general message below, with the details going to the log only.
    const QString folder = m_dm.BackupFolder();
    if (!QDir(folder).exists()) {
        ui::messageBox(this, kCaptionKestrun, "目录不存在:" + folder, ui::Icon::Error);
        return;
    }
    try {
        m_dm.BackupDatabase(QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        qWarning("Backup failed: %s", e.what());
        ui::messageBox(this, kCaptionKestrun, "数据备份失败!!!", ui::Icon::Error);
        return;
    }
    ui::messageBox(this, kCaptionKestrun, "数据备份成功!!!", ui::Icon::None);
}

void TfrmMain::N32Click()
{
    // The password, the question, the file choice and the check that the file exists come in turn.
    // Leaving at one of them changes nothing and keeps the program running; only a restore that
    // was actually started leads to close().
    TfrmInput input(this);
    input.setWindowTitle("确认系统用户密码:");
    input.Label->setText("请输入系统用户的登录密码：");
    input.SetupMasked();
    if (input.exec() != QDialog::Accepted)
        return;
    // Asks for the system user's password, not that of the operator who is logged in, which is
    // what CheckOperatorPassword tests.
    if (!m_dm.SystemPasswordMatches(input.Edit1->text().trimmed())) {
        ui::messageBox(this, kCaptionKestrun, "密码错误!!!", ui::Icon::Error);
        return;
    }
    if (ui::messageBox(this, kCaptionKestrun, "如果其他电脑正在运行该软件,请先退出,继续操作否???", ui::Icon::None,
                       ui::Buttons::YesNo)
        == ui::Answer::No)
        return;
    const QString file = ui::dialogs().openFileName(this, "请选择数据库文件", m_dm.BackupFolder(), QString());
    // An empty name means that the file dialog was cancelled.
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        ui::messageBox(this, kCaptionKestrun, "文件不存在:" + file, ui::Icon::Error);
        return;
    }
    try {
        m_dm.RestoreDatabase(file);
        ui::messageBox(this, kCaptionKestrun, "数据还原成功,请重新运行本软件!!!", ui::Icon::None);
    } catch (const std::exception &e) {
        qWarning("Restore failed: %s", e.what());
        ui::messageBox(this, kCaptionKestrun, "数据还原失败,,请重新运行本软件!!!!!!", ui::Icon::Error);
    }
    // The program ends after any restore that was tried.
    close();
}

void TfrmMain::N37Click()
{
    if (!CheckOperatorPassword())
        return;
    TfrmInitSys form(m_dm, this);
    form.exec();
}

void TfrmMain::N15Click()
{
    // The old password is settled in a dialog of its own before the new one is asked for. Nothing
    // is stored until both dialogs have been confirmed and their checks passed.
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
    // A mismatch ends the whole change; the operator has to start again from the menu with the old
    // password.
    if (input.Edit1->text() != input.Edit3->text()) {
        ui::messageBox(this, kCaptionInputError, "两次新密码不一致！！！", ui::Icon::Error);
        return;
    }
    m_dm.SetOwnPassword(input.Edit1->text());
    ui::messageBox(this, kCaptionKestrun, "密码修改成功！！！", ui::Icon::None);
}

// --- 系统管理 ---

void TfrmMain::N25Click()
{
    TfrmMemberCardClass form(m_dm, this);
    form.exec();
}

// --- Tool buttons ---

void TfrmMain::ToolButton10Click()
{
    // A blank number means that no account was opened, because the previous working day has not
    // been summed up through N11. The order window therefore never opens without an account
    // number.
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
    // close() sends the window a close event, the same way out that N32Click takes after a
    // restore.
    close();
}

} // namespace tillora
