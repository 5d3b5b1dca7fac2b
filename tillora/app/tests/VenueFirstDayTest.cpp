// A venue's first day on its own database (not the demo's): `patronvault
// create`, the stock master data loaded from CSV files with `patronvault
// load-master`, the real front desk started (no box, the main window up),
// the parameters set and the program started again, a category and an item
// made in the catalogue forms, the item refused for want of stock, a stock-in
// of it entered and approved in Receivebook, the item sold, and the level
// left seen in Levelsbook. The stock programs reach the database through
// their own DataLink.udl; on the server with the front desk's login from the
// credentials file.
#include "DataLinkFile.h"
#include "TDMod.h"
#include "TfrmInput.h"
#include "TfrmLogon.h"
#include "TfrmMain.h"
#include "TfrmMenuSet.h"
#include "TfrmMenuTypeSet.h"
#include "TfrmOrderDish.h"
#include "TfrmSysParameter.h"
#include "Typing.h"
#include "VenueFolderFixture.h"
#include "db/Connection.h"
#include "db/testing/TestDatabase.h"
#include "settings/IniFile.h"
#include "stock/ProgramMain.h"
#include "stock/ShareUnit.h"
#include "stock/SysDataModule.h"
#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/levelsbook/TfrmLevelsbook.h"
#include "stock/receivebook/FormBillImport.h"
#include "stock/receivebook/ReceivebookLoader.h"
#include "stock/testing/BillGridDriver.h"
#include "ui/ClickableImage.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/RecordingDialogs.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tillora {

namespace {

using ui::testing::onNextModal;

const QString kBeer = QStringLiteral("0101"); // the venue's first item, and its stock goods

// The venue's own master data, as it edits the example files.
const QList<QPair<const char *, QByteArray>> kMasterData = {
    {"users.csv", "YongHuBM,YongHuXM,ZhuXiaoBZ\n1,系统管理员,0\n2,孙强,0\n"},
    {"warehouses.csv", "KuFangBM,KuFangMC,KuFangZG,KuFangLB,ChuKuFS,JiJiaFS,QiYongBZ,ZhuXiaoBZ\n"
                       "00001,吧台,1,1,0,1,1,0\n00002,总仓库,2,0,1,2,1,0\n"},
    {"suppliers.csv", "GongYingSBM,GongYingSMC,ZhuXiaoBZ\n001,海港啤酒批发部,0\n"},
    {"categories.csv", "LeiBieBM,LeiBieMC,ShangJiBM,HeSuanJB\n01,酒水,,1\n0101,啤酒,01,2\n"},
    {"goods.csv", "ShangPinBM,ShangPinMC,DanWei,XiaoDanWei,BaoZhuang,LingShouDJ,PinYinMa,WuBiMa,ZiDingMa,LeiBieBM,"
                  "MingXiLBBM,ZhuXiaoBZ\n0101,青岛啤酒,箱,瓶,24,360,QDPJ,,,01,0101,0\n"},
};

} // namespace

class VenueFirstDay : public VenueFolderFixture {
protected:
    void TearDown() override
    {
        m_window.reset();
        m_dm.reset();
        m_stock.reset();
        stock::SysData = nullptr;
        stock::StoreRoom = stock::TStoreRoom();
        stock::UserInfo = stock::TUserInfo();
        VenueFolderFixture::TearDown();
    }

    // The program's start-up with the log-on dialog answered as the system operator does.
    TfrmMain &startAndLogOn()
    {
        m_window.reset();
        m_dm = std::make_unique<TDMod>(m_dir.path());
        DMod = m_dm.get();
        onNextModal<TfrmLogon>([](TfrmLogon *f) {
            f->CBoxUserName->setCurrentIndex(f->CBoxUserName->findText("000000", Qt::MatchStartsWith));
            QTest::keyClicks(f->EditPassword, "0000");
            f->ImageOK->click();
        });
        EXPECT_EQ(m_dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::Ok) << m_dm->ConnectionError().toStdString();
        m_window = std::make_unique<TfrmMain>(*m_dm);
        m_window->show();
        return *m_window;
    }

    // A sale of count of the item from the tool button; the boxes it showed.
    QStringList sell(int count)
    {
        m_boxes.clear();
        onNextModal<TfrmOrderDish>([&](TfrmOrderDish *form) {
            m_bill = form->AccountNo;
            QTest::keyClicks(form->EditMenuID, kBeer);
            QTest::keyClick(form->EditMenuID, Qt::Key_Return);
            onNextModal<TfrmInput>([count](TfrmInput *dialog) {
                QTest::keyClicks(dialog->Edit->lineEdit(), QString::number(count));
                dialog->BitBtn1->click();
            });
            form->BtnAdd->click();
            if (m_dm->ADOQueryConsume.recordCount() > 0)
                QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
            if (form->isVisible())
                form->ToolBtnCancel->click();
        });
        m_window->ToolButton10->click();
        QStringList texts;
        for (const ui::BoxRequest &b : m_boxes.boxes())
            texts << b.text;
        return texts;
    }

    // The stock programs of this folder: their data module on their own DataLink.udl.
    void startStockUnits()
    {
        stock::InitShareUnit(m_dir.path());
        const QString link = m_onServer ? QString("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3")
                                              .arg(m_login.serverName, kCatalog, m_login.userId)
                                        : QString("Provider=SQLite;Data Source=data/Patronvault.sqlite");
        stock::writeDataLinkFile(m_dir.filePath("DataLink.udl"), link);
        m_stock = std::make_unique<stock::TSysDataModule>();
        stock::SysData = m_stock.get();
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return m_check.scalar(sql, params); }

    ui::testing::RecordingDialogs m_boxes;
    std::unique_ptr<TDMod> m_dm;
    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<stock::TSysDataModule> m_stock;
    QString m_bill;
};

TEST_F(VenueFirstDay, FromANewDatabaseToASaleOfStockTakenInThatDay)
{
    // The venue's own database and master data.
    runAdminTool("create", {}, "0000\n");
    const QDir masterData(m_dir.filePath("masterdata"));
    ASSERT_TRUE(masterData.mkpath("."));
    for (const auto &[name, text] : kMasterData) {
        QFile f(masterData.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    runAdminTool("load-master", {masterData.path()});
    openCheck();
    EXPECT_EQ(value("SELECT COUNT(*) FROM v_SR_Sys_Article").toInt(), 1);

    // The first start: no box before the main window.
    TfrmMain &first = startAndLogOn();
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(m_boxes.count(), 0) << m_boxes.last().text.toStdString();

    // The parameters: the venue's name and the stock switched on.
    onNextModal<TfrmSysParameter>([](TfrmSysParameter *f) {
        EXPECT_EQ(f->DBEdit4->text(), "9600");
        testing::typeText(f->DBEdit5, "海港酒吧");
        f->DBCheckBox5->click();
        f->BtnOK->click();
    });
    first.N14->trigger();
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, "经营参数在重启软件后生效!!!");
    EXPECT_EQ(value("SELECT 启用仓库 FROM T_经营参数").toInt(), 1);

    // The next start takes them.
    m_boxes.clear();
    TfrmMain &w = startAndLogOn();
    EXPECT_EQ(m_boxes.count(), 0);
    EXPECT_TRUE(m_dm->SysOptions().SysOpt_CanUsedStore);
    EXPECT_EQ(m_dm->SysOptions().SysOpt_CompanyName, "海港酒吧");

    // A goods category and its first item.
    onNextModal<TfrmMenuTypeSet>([](TfrmMenuTypeSet *f) {
        f->BitBtn1->click();
        testing::typeText(f->DBEdit2, "啤酒");
        f->DBLookupComboBox2->setCurrentIndex(f->DBLookupComboBox2->findText("商品类"));
        emit f->DBLookupComboBox2->activated(f->DBLookupComboBox2->currentIndex());
        f->BtnSave->click();
        f->close();
    });
    w.N26->trigger();
    onNextModal<TfrmMenuSet>([](TfrmMenuSet *f) {
        f->BitBtn2->click();
        EXPECT_EQ(f->DBEdit2->text(), kBeer);
        testing::typeText(f->DBEditMenuName, "青岛啤酒");
        f->DBComboBox1->setCurrentText("瓶");
        QTest::keyClicks(f->DBEdit1, "15");
        f->BtnSave->click();
        f->close();
    });
    w.N27->trigger();
    EXPECT_EQ(m_boxes.count(), 0) << m_boxes.last().text.toStdString();
    EXPECT_EQ(value("SELECT 菜品名称 FROM T_菜品库 WHERE 菜品代码 = ?", {kBeer}).toString(), "青岛啤酒");

    // Stock is in use and none has come in yet.
    EXPECT_EQ(sell(2), QStringList{"该商品在仓库中没有库存!!!"});

    // Receivebook, as the stock menu starts it ("00001 0 0 1"): a direct stock-in of 48 bottles.
    startStockUnits();
    QString number;
    onNextModal<stock::receivebook::TfrmBillImport>([&](stock::receivebook::TfrmBillImport *bill) {
        bill->btnAppend->click();
        bill->mnuAddDetail->trigger();
        EXPECT_EQ(stock::testing::chooseGoods(*bill, 0, 'q'), 1);
        stock::testing::typeIntoCell(*bill, 0, "ShuLiang", "48");
        stock::testing::typeIntoCell(*bill, 0, "RuKuCBDJ", "6");
        number = bill->edtDjhm->text();
        bill->btnSave->click();
        m_boxes.answerNext(ui::Answer::Yes);
        bill->btnCheck->click();
        bill->close();
    });
    EXPECT_EQ(stock::StockProgramMain(stock::receivebook::kTitle, {"00001", "0", "0", "1"},
                                      stock::BillProgram{stock::receivebook::ShowModalWindow}),
              0);
    ASSERT_EQ(number.size(), 13);
    EXPECT_EQ(m_boxes.last().text, "单据【" + number + "】审核成功！");
    EXPECT_EQ(value("SELECT DanJuZT FROM SR_Import WHERE RuKuDH = ?", {number}).toInt(), 2);
    EXPECT_EQ(value("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = ?", {kBeer}).toLongLong(),
              480000);

    // Now the item sells, and the stock goes down by what was sold.
    const QStringList shown = sell(2);
    EXPECT_EQ(shown.size(), 1) << shown.join(" / ").toStdString(); // the settlement's confirmation only
    ASSERT_EQ(m_bill.size(), 15);
    EXPECT_EQ(value("SELECT 帐单状态代码 FROM T_帐单库 WHERE 帐单号 = ?", {m_bill}).toInt(), 1);

    // Levelsbook ("00001 1") shows what is left.
    QString level;
    onNextModal<stock::levelsbook::TfrmLevelsbook>([&](stock::levelsbook::TfrmLevelsbook *levels) {
        db::Dataset &store = *levels->QryStore;
        for (store.first(); !store.eof(); store.next()) {
            if (store.asString("ShangPinBM") == kBeer)
                level = store.asString("KuCunShu") + " " + store.asString("DanWei");
        }
        levels->close();
    });
    EXPECT_EQ(stock::StockProgramMain(stock::levelsbook::kTitle, {"00001", "1"},
                                      stock::LevelsProgram{stock::levelsbook::ShowModalWindow}),
              0);
    EXPECT_EQ(level, "46 瓶");
}

} // namespace tillora
