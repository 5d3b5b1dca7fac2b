// The front desk as a venue runs it: a database made by the admin program, the
// server named in etc/DBConnSrv.ini and the login in etc/Credentials.ini, the
// program's own start-up (settings, connection, log-on dialog, main window),
// and a sale rung up and settled through the windows. On the PostgreSQL test
// server also what a workstation does when the server drops its session in the
// middle of a settlement, and when another workstation upgrades the schema.
#include "TDMod.h"
#include "TfrmInput.h"
#include "TfrmLogon.h"
#include "TfrmMain.h"
#include "TfrmOrderDish.h"
#include "VenueFolderFixture.h"
#include "db/Connection.h"
#include "db/testing/TestDatabase.h"
#include "money/Money.h"
#include "patronvault/Schema.h"
#include "settings/IniFile.h"
#include "ui/ClickableImage.h"
#include "ui/UpDown.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/RecordingDialogs.h"
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tillora {

namespace {

using ui::testing::onNextModal;

const QString kBeer = QStringLiteral("0101");            // 青岛啤酒 15, goods kept in stock
const QString kFruit = QStringLiteral("0401");           // 水果拼盘 38, a service

// One stored money value as units: 680000 -> 68.
double unitsOf(const QVariant &stored)
{
    return money::Money::fromStoredVariant(stored).value_or(money::Money()).toDouble();
}

} // namespace

class FrontDeskEndToEnd : public VenueFolderFixture {
protected:
    void SetUp() override
    {
        VenueFolderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // `patronvault demo`: passwords 0000 (system operator) and 1234 (cashier 000001 王丽).
        runAdminTool("demo", {}, "0000\n1234\n");
        openCheck();
    }

    void TearDown() override
    {
        m_window.reset();
        m_dm.reset();
        VenueFolderFixture::TearDown();
    }

    // The program's start-up with the log-on dialog answered as the cashier does.
    TfrmMain &startAndLogOn()
    {
        m_dm = std::make_unique<TDMod>(m_dir.path());
        DMod = m_dm.get();
        onNextModal<TfrmLogon>([](TfrmLogon *f) {
            f->CBoxUserName->setCurrentIndex(f->CBoxUserName->findText("000001", Qt::MatchStartsWith));
            QTest::keyClicks(f->EditPassword, "1234");
            f->ImageOK->click();
        });
        EXPECT_EQ(m_dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::Ok) << m_dm->ConnectionError().toStdString();
        m_window = std::make_unique<TfrmMain>(*m_dm);
        m_window->show();
        return *m_window;
    }

    // Starts a sale from the tool button and hands its window to sale.
    void sell(const std::function<void(TfrmOrderDish *)> &sale)
    {
        onNextModal<TfrmOrderDish>([&](TfrmOrderDish *form) {
            m_bill = form->AccountNo;
            sale(form);
            if (form->isVisible())
                form->ToolBtnCancel->click();
        });
        m_window->ToolButton10->click();
    }

    // An item through its code and the add button; goods ask for the count.
    static void addItem(TfrmOrderDish *form, const QString &code, int count = 0)
    {
        form->EditMenuID->clear();
        QTest::keyClicks(form->EditMenuID, code);
        QTest::keyClick(form->EditMenuID, Qt::Key_Return);
        if (count > 0) {
            onNextModal<TfrmInput>([count](TfrmInput *dialog) {
                QTest::keyClicks(dialog->Edit->lineEdit(), QString::number(count));
                dialog->BitBtn1->click();
            });
        }
        form->BtnAdd->click();
    }

    // The settle button pressed with the mouse: an error goes to the application's error box.
    static void pressSettle(TfrmOrderDish *form)
    {
        QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return m_check.scalar(sql, params); }
    qint64 stockOf(const QString &code)
    {
        return value("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = ?", {code}).toLongLong();
    }

    ui::testing::RecordingDialogs m_boxes;
    std::unique_ptr<TDMod> m_dm;
    std::unique_ptr<TfrmMain> m_window;
    QString m_bill;
};

TEST_F(FrontDeskEndToEnd, TheServerInTheSettingsTakesTheSaleOfACashierWhoLoggedOn)
{
    startAndLogOn();
    EXPECT_EQ(m_dm->ServerName(), m_onServer ? m_login.serverName : db::Connection::defaultServerName());
    EXPECT_EQ(m_dm->ADOConnection().databaseFile().isEmpty(), m_onServer);
    const qint64 beerBefore = stockOf(kBeer);

    sell([&](TfrmOrderDish *form) {
        addItem(form, kBeer, 2);
        addItem(form, kFruit);
        pressSettle(form);
    });

    ASSERT_EQ(m_bill.size(), 15);
    EXPECT_EQ(value("SELECT 帐单状态代码 FROM T_帐单库 WHERE 帐单号 = ?", {m_bill}).toInt(), 1);
    EXPECT_EQ(value("SELECT 收银员代码 FROM T_帐单库 WHERE 帐单号 = ?", {m_bill}).toString(), "000001");
    EXPECT_DOUBLE_EQ(unitsOf(value("SELECT 实收金额 FROM T_帐单库 WHERE 帐单号 = ?", {m_bill})), 68);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_消费明细库 WHERE 帐单号 = ?", {m_bill}).toInt(), 2);
    EXPECT_EQ(value("SELECT 数量 FROM T_消费明细库 WHERE 帐单号 = ? AND 菜品代码 = ?", {m_bill, kBeer}).toInt(), 2);
    EXPECT_DOUBLE_EQ(unitsOf(value("SELECT 金额 FROM T_消费明细库 WHERE 帐单号 = ? AND 菜品代码 = ?", {m_bill, kFruit})), 38);
    EXPECT_EQ(value("SELECT 付款方式名称 FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {m_bill}).toString(), "现金");
    EXPECT_DOUBLE_EQ(unitsOf(value("SELECT 付款金额 FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {m_bill})), 68);
    EXPECT_EQ(stockOf(kBeer), beerBefore - 20000);
    EXPECT_EQ(value("SELECT COUNT(*) FROM operator_log WHERE user_id = '000001' AND oper_type = '收银登陆'").toInt(), 1);
    EXPECT_EQ(m_boxes.count(), 1) << m_boxes.last().text.toStdString(); // the confirmation only
}

TEST_F(FrontDeskEndToEnd, TheProgramTakesTheCashAmountTypedAfterAClickAndAsksBeforeTakingMore)
{
    // A copy of the program in the venue's folder (it finds its files beside itself).
    ASSERT_TRUE(QFile::copy(TILLORA_BIN_DIR "/Tillora", m_dir.filePath("Tillora")));
    const QDir bin(TILLORA_BIN_DIR);
    for (const QString &lib : bin.entryList({"libtagrw32.so*"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(bin.filePath(lib), m_dir.filePath(lib)));
    const QString lastBillBefore = value("SELECT MAX(帐单号) FROM T_帐单库").toString();
    QTemporaryDir runtime(QDir::tempPath() + "/Tillora-runtime-XXXXXX");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("LD_PRELOAD", TILLORA_SCRIPTED_CASHIER);
    env.insert("TILLORA_SCRIPT_LOG", m_dir.filePath("script.log"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(m_dir.filePath("Tillora"), {});
    ASSERT_TRUE(program.waitForStarted());

    // The session runs inside the program; it ends with "done" or "failed: ...".
    QStringList log;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 90000 && program.state() == QProcess::Running) {
        QFile file(m_dir.filePath("script.log"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            log = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        if (!log.isEmpty() && (log.last() == "done" || log.last().startsWith("failed")))
            break;
        program.waitForFinished(100);
    }
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString(); // still there
    program.kill();
    program.waitForFinished();

    EXPECT_EQ(log.join('\n').toStdString(), QStringList({"step: log on as 000001", "step: open the sales screen", "step: ring up 0401",
                                "step: pay 50 in cash", "cash box: 50",
                                "step: answer the overpayment question",
                                "box: 实收金额大于应收金额，是否【确认】落单？", "default: No",
                                "step: pay 38 in cash", "cash box: 38",
                                "step: answer the confirmation", "box: 是否【确认】落单？", "default: Yes",
                                "step: back at the main window", "done"}).join('\n').toStdString());
    // One bill, settled once with the 38.00 typed, to the cent.
    ASSERT_EQ(value("SELECT COUNT(*) FROM T_帐单库 WHERE 帐单号 > ?", {lastBillBefore}).toInt(), 1);
    const QString bill = value("SELECT 帐单号 FROM T_帐单库 WHERE 帐单号 > ?", {lastBillBefore}).toString();
    EXPECT_EQ(value("SELECT 帐单状态代码 FROM T_帐单库 WHERE 帐单号 = ?", {bill}).toInt(), 1);
    const auto stored = [&](const QString &sql) {
        return money::Money::fromStoredVariant(value(sql, {bill})).value_or(money::Money());
    };
    EXPECT_EQ(stored("SELECT 实收金额 FROM T_帐单库 WHERE 帐单号 = ?"), money::Money::fromWhole(38));
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {bill}).toInt(), 1);
    EXPECT_EQ(value("SELECT 付款方式名称 FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {bill}).toString(), "现金");
    EXPECT_EQ(stored("SELECT 付款金额 FROM T_帐单付款方式明细 WHERE 帐单号 = ?"), money::Money::fromWhole(38));
}

TEST_F(FrontDeskEndToEnd, ASessionEndedByTheServerDuringSettlementShowsTheErrorWritesNothingAndReconnects)
{
    if (!m_onServer)
        GTEST_SKIP() << "The embedded database has no server session to lose.";
    startAndLogOn();
    const qint64 beerBefore = stockOf(kBeer);
    const QString lostPrefix = "与数据库服务器的连接已断开，未完成的操作都没有保存，下一步操作时将重新连接。（";

    sell([&](TfrmOrderDish *form) {
        addItem(form, kBeer, 2);
        addItem(form, kFruit);
        // Another session holds the bill row: the settlement writes the card,
        // stock and payments, then waits on the bill, and the server ends it there.
        std::promise<void> held;
        std::string administratorFailure;
        std::thread administrator([&] {
            bool told = false;
            try {
                db::Connection holder, admin;
                holder.setConnectionString(serverConnectionString(kCatalog));
                admin.setConnectionString(serverConnectionString(kCatalog));
                holder.open();
                admin.open();
                holder.begin();
                holder.execute("SELECT 帐单号 FROM T_帐单库 WHERE 帐单号 = ? FOR UPDATE", {m_bill});
                held.set_value();
                told = true;
                QVariant waiting;
                for (int i = 0; i < 3000 && !waiting.isValid(); ++i) {
                    waiting = admin.scalar("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND wait_event_type = 'Lock'");
                    if (!waiting.isValid())
                        QThread::msleep(10);
                }
                if (waiting.isValid())
                    admin.scalar("SELECT pg_terminate_backend(?)", {waiting});
                holder.rollback();
            } catch (const std::exception &e) {
                administratorFailure = e.what();
                if (!told)
                    held.set_value();
            }
        });
        held.get_future().wait();
        pressSettle(form);
        administrator.join();
        ASSERT_EQ(administratorFailure, "");

        ASSERT_EQ(m_boxes.count(), 2); // the confirmation and the error
        EXPECT_EQ(m_boxes.last().icon, ui::Icon::Error);
        EXPECT_TRUE(m_boxes.last().text.startsWith(lostPrefix)) << m_boxes.last().text.toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->ToolButton1->isEnabled());
        EXPECT_EQ(value("SELECT 帐单状态代码 FROM T_帐单库 WHERE 帐单号 = ?", {m_bill}).toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {m_bill}).toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM SR_AccountSum WHERE DanJuHM = ?", {m_bill}).toInt(), 0);
        EXPECT_EQ(stockOf(kBeer), beerBefore);

        // The server is there again: the next press connects anew and settles.
        m_boxes.clear();
        pressSettle(form);
        EXPECT_EQ(m_boxes.count(), 1) << m_boxes.last().text.toStdString();
        EXPECT_FALSE(form->isVisible());
    });

    EXPECT_EQ(value("SELECT 帐单状态代码 FROM T_帐单库 WHERE 帐单号 = ?", {m_bill}).toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细 WHERE 帐单号 = ?", {m_bill}).toInt(), 1);
    EXPECT_EQ(stockOf(kBeer), beerBefore - 20000);
}

TEST_F(FrontDeskEndToEnd, ASchemaUpgradedByAnotherWorkstationStopsThisOneWriting)
{
    startAndLogOn();
    const int billsBefore = value("SELECT COUNT(*) FROM T_帐单库").toInt();
    // A newer program on another workstation upgrades the database.
    const int newer = patronvault::latestSchemaVersion() + 1;
    m_check.execute("INSERT INTO schema_version (version, applied_at) VALUES (?, '2030-01-01 10:00:00')", {newer});

    QTest::mouseClick(m_window->ToolButton10, Qt::LeftButton);
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().icon, ui::Icon::Error);
    EXPECT_EQ(m_boxes.last().text,
              QString("The database now has schema version %1, but this program works with version %2 (another "
                      "program has changed the database): nothing was written. Use the program that matches the "
                      "database on this workstation.")
                  .arg(newer)
                  .arg(patronvault::latestSchemaVersion()));
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单库").toInt(), billsBefore);
}

} // namespace tillora
