/*
 * Builds the state the main window tests share and drives the dialogs on the way to it. Rights and
 * switches are written to the database, then start() logs on and creates the window from them, so
 * a change needs a new start(). The dialog helpers queue a handler for the next modal window and
 * must be called before the action that opens it. The window is built on the data module and is
 * dropped before that module is renewed or torn down.
 */
#include "MainWindowFixture.h"
#include "TfrmOrderDish.h"
#include "ui/testing/ModalDriver.h"
#include <QToolButton>
#include "TfrmInput.h"
#include "TfrmLogon.h"
#include "patronvault/Operators.h"
#include "ui/ClickableImage.h"
#include "ui/testing/ModalDriver.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tillora {

void MainWindowFixture::SetUp()
{
    FrontDeskFixture::SetUp();
    // A skip or fatal failure in the base set-up does not stop this override by itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    addOperator("000001", "王丽", "1234", true, true);
    exec("delete from T_经营参数"); // the row a new database starts with
    exec("insert into T_经营参数 (单位名称, 地址, 电话, 启用仓库, 启用短信平台) "
         "values ('星光酒吧', '滨江路8号', '0571-88886666', 1, 1)");
}

void MainWindowFixture::TearDown()
{
    window.reset();
    FrontDeskFixture::TearDown();
}

void MainWindowFixture::setRights(const QString &code, bool all, const QStringList &columns)
{
    // A column name cannot be a bound parameter, so it is put into the statement; only the values
    // are bound. A misspelt name in columns matches nothing and grants nothing.
    for (const QString &column : patronvault::operatorRightsColumns()) {
        exec(QString("update T_收银员 set %1 = ? where 员工代码 = ?").arg(column),
             {all || columns.contains(column) ? 1 : 0, code});
    }
}

void MainWindowFixture::setStockAndSms(bool store, bool sms)
{
    exec("update T_经营参数 set 启用仓库 = ?, 启用短信平台 = ?", {store ? 1 : 0, sms ? 1 : 0});
}

TfrmMain &MainWindowFixture::start(const QString &code, const QString &password)
{
    // References returned by an earlier start() end here.
    window.reset();
    openDataModule();
    ui::testing::onNextModal<TfrmLogon>([=](TfrmLogon *f) {
        f->CBoxUserName->setCurrentIndex(f->CBoxUserName->findText(code, Qt::MatchStartsWith));
        QTest::keyClicks(f->EditPassword, password);
        f->ImageOK->click();
    });
    EXPECT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::Ok);
    window = std::make_unique<TfrmMain>(*dm);
    return *window;
}

void MainWindowFixture::answerPassword(const QString &text)
{
    ui::testing::onNextModal<TfrmInput>([=](TfrmInput *f) {
        // Null and empty differ: QString() cancels, while "" presses OK with nothing typed.
        if (text.isNull()) {
            f->BitBtn2->click();
            return;
        }
        QTest::keyClicks(f->Edit1, text);
        f->BitBtn1->click();
    });
}

QString MainWindowFixture::startSale(TfrmMain &w, bool keep)
{
    QString accountNo;
    ui::testing::onNextModal<TfrmOrderDish>([&](TfrmOrderDish *form) {
        accountNo = form->AccountNo;
        if (keep)
            form->accept(); // leaves the bill as a settled one would be left
        else
            form->ToolBtnCancel->click();
    });
    w.ToolButton10->click();
    return accountNo;
}

} // namespace tillora
