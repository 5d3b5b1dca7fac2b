#include "FrontDeskFixture.h"
#include "TfrmLogon.h"
#include "ui/ClickableImage.h"
#include "ui/testing/ModalDriver.h"
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <sys/stat.h>

using ui::testing::onNextModal;

class Startup : public FrontDeskFixture {
protected:
    // Logs on as the system operator through the dialog.
    TDMod::StartResult startAndLogOn()
    {
        dm = std::make_unique<TDMod>(baseDir());
        DMod = dm.get();
        onNextModal<TfrmLogon>([](TfrmLogon *f) {
            QTest::keyClicks(f->EditPassword, "0000");
            f->ImageOK->click();
        });
        return dm->DataModuleCreate();
    }
};

TEST_F(Startup, WithoutSettingsFilesUsesTheDefaultServerAndWritesTheFiles)
{
    const QString serverFile = baseDir() + "/etc/DBConnSrv.ini";
    const QString credFile = baseDir() + "/etc/Credentials.ini";
    ASSERT_FALSE(QFile::exists(serverFile));
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    EXPECT_EQ(dm->ServerName, "(local)");
    EXPECT_EQ(QSettings(serverFile, QSettings::IniFormat).value("SQLServerCfg/SQLServerName").toString(), "(local)");
    ASSERT_TRUE(QFile::exists(credFile));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(credFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(dm->ADOConnection.isOpen());
    EXPECT_EQ(dm->UserID, "000000");
}

TEST_F(Startup, ConnectionStringCarriesTheKeysInOrderWithTheConfiguredLogin)
{
    QDir(baseDir()).mkpath("etc");
    QSettings cred(baseDir() + "/etc/Credentials.ini", QSettings::IniFormat);
    cred.setValue("Database/UserID", "desk");
    cred.setValue("Database/Password", "s3cret");
    cred.sync();
    openDataModule();
    EXPECT_EQ(dm->ConnectionStringFor("(local)"),
              "Provider=SQLOLEDB.1;Password=s3cret;Persist Security Info=True;User ID=desk;"
              "Initial Catalog=Patronvault;Data Source=(local);Use Procedure for Prepare=1;"
              "Auto Translate=True;Packet Size=4096;Use Encryption for Data=False;"
              "Tag with column collation when possible=False");
}

TEST_F(Startup, CancelledLogonEndsTheStartWithoutLogEntry)
{
    dm = std::make_unique<TDMod>(baseDir());
    DMod = dm.get();
    onNextModal<TfrmLogon>([](TfrmLogon *f) { f->ImageCancel->click(); });
    EXPECT_EQ(dm->DataModuleCreate(), TDMod::StartResult::LogonCancelled);
    EXPECT_EQ(scalar("select count(*) from operator_log").toInt(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Startup, ProgramEndsWithMinusOneAndNoMessageWhenTheServerIsUnreachable)
{
    const QString program = baseDir() + "/Tillora";
    ASSERT_TRUE(QFile::copy(TILLORA_BIN_DIR "/Tillora", program));
    // The libraries it loads from its own folder (the card reader library).
    const QDir bin(TILLORA_BIN_DIR);
    for (const QString &lib : bin.entryList({"libtagrw32.so*"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(bin.filePath(lib), baseDir() + "/" + lib));
    QDir(baseDir()).mkpath("etc");
    QSettings ini(baseDir() + "/etc/DBConnSrv.ini", QSettings::IniFormat);
    ini.setValue("SQLServerCfg/SQLServerName", "dbserver01");
    ini.sync();

    QProcess p;
    p.start(program, {});
    ASSERT_TRUE(p.waitForFinished(30000)) << "the program waited for something (a window?)";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 255); // -1
    EXPECT_FALSE(QFile::exists(baseDir() + "/data/dbserver01.sqlite"));
}

TEST_F(Startup, WithoutOptionsRowTheOptionsStayClearedAndTheBaudErrorShowsOnce)
{
    exec("delete from T_经营参数");
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    EXPECT_EQ(dm->ReaderPortIndex, -1);
    EXPECT_EQ(dm->ReaderBaud, 0);
    EXPECT_EQ(dm->SysOptions.SysOpt_PriceMode, "");
    EXPECT_FALSE(dm->SysOptions.SysOpt_CanUsedStore);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_EQ(boxes.last().text, "'' is not a valid integer value");
    // The log entry came before the failing step.
    EXPECT_EQ(scalar("select count(*) from operator_log").toInt(), 1);
}

TEST_F(Startup, NullOptionColumnsTakeTheirDefaultsAndFillTheReaderSettings)
{
    exec("delete from T_经营参数");
    exec("insert into T_经营参数 (单位名称) values (NULL)");
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    const TSysOptions &o = dm->SysOptions;
    EXPECT_EQ(o.SysOpt_CompanyName, "");
    EXPECT_EQ(o.SysOpt_ReaderPort, 1);
    EXPECT_EQ(o.SysOpt_ReadBaud, "9600");
    EXPECT_EQ(o.SysOpt_MCPlusJF, 1000);
    EXPECT_EQ(o.SysOpt_DiscountLimit, 100);
    EXPECT_EQ(o.SysOpt_PriceMode, "单价1");
    EXPECT_FALSE(o.SysOpt_CanYSLimit);
    EXPECT_EQ(dm->ReaderPortIndex, 0);
    EXPECT_EQ(dm->ReaderBaud, 9600);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Startup, OptionValuesAreReadFromTheRow)
{
    exec("delete from T_经营参数");
    exec("insert into T_经营参数 (单位名称, 启用仓库, 端口号, 波特率, 会员卡读写器类型, 商品执行单价, 实收与应收差额限制金额) "
         "values ('海港酒吧', 1, 3, '19200', 1, '单价2', 5)");
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    EXPECT_EQ(dm->SysOptions.SysOpt_CompanyName, "海港酒吧");
    EXPECT_TRUE(dm->SysOptions.SysOpt_CanUsedStore);
    EXPECT_EQ(dm->SysOptions.SysOpt_YSMoneyLimit, 5);
    EXPECT_EQ(dm->SysOptions.SysOpt_PriceMode, "单价2");
    EXPECT_EQ(dm->ReaderPortIndex, 2);
    EXPECT_EQ(dm->ReaderBaud, 19200);
    EXPECT_EQ(dm->ReaderType, 1);
}
