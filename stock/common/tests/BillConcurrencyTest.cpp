/*
 * Checks that a save or an approval in the bill window holds up when another connection changes
 * the same bill, or when its own connection or process dies midway. The window works through
 * SysData->Connection, while engine plays the other workstation and also reads back what was
 * stored. Most tests store a bill, open the window, change the database behind it and then click.
 * The refusals show that the stored header and lines decide, not the window's older copy, and the
 * last two tests that an unfinished transaction leaves neither a bill nor a used number.
 */
#include "BillWindowFixture.h"
#include "db/testing/ChildTestProcess.h"
#include <QFile>
#include <QThread>
#include <QToolButton>

using ui::Answer;

namespace stock {
namespace {

using testing::BillWindowFixture;

// Set only for the child process of the last test; its presence tells the test body which of its
// two roles to play.
const char *const kChildDataLink = "STOCK_BILL_SAVE_CHILD_DATALINK";
const char *const kChildFolder = "STOCK_BILL_SAVE_CHILD_FOLDER";

// Another workstation works on the same bills through its own connection.
class BillConcurrency : public BillWindowFixture {
protected:
    // Leaves the window in modify mode with an unsaved 9 in the first line, so a save that wrongly
    // got through would show as 90000 in storedLines. A failed ASSERT here returns from this
    // helper only, not from the calling test.
    void modifyFirstBill()
    {
        openWindow();
        ASSERT_EQ(window->BillNo, "PD20240501001");
        window->btnModify->click();
        ASSERT_EQ(window->EditMode, 1);
        typeIntoCell(0, "ShiJiShu", "9");
    }

    QList<QVariantList> storedLines()
    {
        return rows("SELECT MingXiXL, ShangPinBM, ShiJiShu FROM SR_TallybookDetail WHERE PanDianDH = 'PD20240501001' "
                    "ORDER BY MingXiXL");
    }

    // Approves as user 2 over the engine connection. The code starts at -1, which is neither of
    // the results expected here (0 for approved, 3 for refused), so a call that never set it fails
    // the check.
    void approveElsewhere(const QString &number, int expectedCode)
    {
        db::StoredProc approve(&engine, "sp_SR_TestBillCheck");
        approve.setParam("@DanJuHM", number);
        approve.setParam("@ShenHeRBM", "2");
        approve.setParam("@ErrCode", -1);
        approve.execProc();
        ASSERT_EQ(approve.param("@ErrCode").toInt(), expectedCode) << approve.param("@ErrStr").toString().toStdString();
    }
};

TEST_F(BillConcurrency, SaveOfABillVoidedOrApprovedElsewhereIsRefused)
{
    struct Case {
        const char *elsewhere;
        const char *text;
    };
    // The updates need no WHERE because each round stores just one bill. They run after the window
    // has loaded it, so only a fresh look at the header can find the new state.
    const Case cases[] = {
        {"UPDATE SR_Tallybook SET DanJuZT = 1", "单据【PD20240501001】已经作废，不能保存或审核！"},
        {"UPDATE SR_Tallybook SET DanJuZT = 2", "单据【PD20240501001】已经审核，不能保存或审核！"},
        {"UPDATE SR_Tallybook SET QiJianBM = '202405'", "单据【PD20240501001】已经结转，不能保存或审核！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // Every round uses the same bill number again, so the rows of the round before must go
        // first.
        engine.execute("DELETE FROM SR_TallybookDetail");
        engine.execute("DELETE FROM SR_Tallybook");
        storeBill("PD20240501001", {{"0101", 2}, {"0102", 3}});
        modifyFirstBill();
        engine.execute(c.elsewhere);
        boxes.clear();
        window->btnSave->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(window->EditMode, 1);
        // Still 2 and 3 units in ten-thousandths: the typed 9 was not written, and the old lines
        // were not deleted ahead of the refusal.
        EXPECT_EQ(storedLines(), QList<QVariantList>({{1, "0101", 20000}, {2, "0102", 30000}}));
        // The next round opens a new window into the same pointer, which would otherwise lose hold
        // of this one.
        delete window.data();
    }
}

TEST_F(BillConcurrency, SaveOverLinesSavedElsewhereIsRefusedAndLosesNoLine)
{
    storeBill("PD20240501001", {{"0101", 2}});
    modifyFirstBill();
    // The other workstation adds a line and saves first.
    engine.execute("INSERT INTO SR_TallybookDetail (PanDianDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, LingShouDJ, "
                   "ShiJiShu) VALUES ('PD20240501001', 2, '0201', '中华香烟', '条', 450000, 10000)");
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "单据【PD20240501001】已经被其他用户修改，请重新查询后再修改！");
    EXPECT_EQ(window->EditMode, 1);
    EXPECT_EQ(storedLines(), QList<QVariantList>({{1, "0101", 20000}, {2, "0201", 10000}}));
    // Cancel and search show the bill as stored; modifying it then saves.
    window->btnCancel->click();
    EXPECT_EQ(window->QryBillDetail->count(), 2);
    window->btnModify->click();
    // Row 1 is the line the other workstation added; it is editable here only because the cancel
    // loaded the lines again.
    typeIntoCell(1, "ShiJiShu", "4");
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "单据【PD20240501001】保存成功！");
    EXPECT_EQ(storedLines(), QList<QVariantList>({{1, "0101", 20000}, {2, "0201", 40000}}));
}

TEST_F(BillConcurrency, ApprovalElsewhereMeanwhileIsNeitherRepeatedNorOverwritten)
{
    storeBill("PD20240501001", {{"0101", 2}});
    openWindow();
    approveElsewhere("PD20240501001", 0);
    // The list still shows the bill as normal; the stored header decides.
    boxes.answerNext(Answer::Yes);
    window->btnCheck->click();
    EXPECT_EQ(boxes.last().text, "单据【PD20240501001】已经审核，不能保存或审核！");
    EXPECT_EQ(window->EditMode, 5);
    // A second approval in the database itself is refused as well.
    approveElsewhere("PD20240501001", 3);
    // One receipt of 2 units gives 20000; a repeated approval would have made it 40000 and added a
    // second account row.
    EXPECT_EQ(scalarInt("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00002' AND ShangPinBM = '0101'"), 20000);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_AccountSum WHERE DanJuHM = 'PD20240501001'"), 1);
    // The approver is still user 2 from the other workstation, not user 1 who clicked in this
    // window.
    EXPECT_EQ(rows("SELECT ShenHeR FROM SR_Tallybook")[0][0].toString(), "2");
    // Void of the approved bill leaves it approved.
    window->btnDelete->setText("作废");
    boxes.answerNext(Answer::Yes);
    window->btnDelete->click();
    EXPECT_EQ(scalarInt("SELECT DanJuZT FROM SR_Tallybook"), 2);
}

TEST_F(BillConcurrency, DatabaseGoneDuringSaveLeavesNoBillAndNoNumber)
{
    openWindow();
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    typeIntoCell(0, "ShiJiShu", "2");
    const QString number = todaysNumber(1);
    // Asked over the window's own connection, since the process number must be that of the session
    // doing the save. The embedded engine has no such process, and the invalid value selects the
    // plain close instead.
    const QVariant serverProcess =
        database->onServer() ? SysData->Connection->scalar("SELECT pg_backend_pid()") : QVariant();
    // Runs inside the save's transaction, so the failure falls between the last write and the
    // commit.
    window->ownWrites = [&](db::Connection &conn) {
        // Header, lines and number are written; the connection goes before the commit.
        if (serverProcess.isValid())
            engine.execute("SELECT pg_terminate_backend(?)", {serverProcess});
        else
            conn.close();
    };
    window->btnSave->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("保存盘点单据信息出错！\r错误原因：")) << boxes.last().text.toStdString();
    // The window stays in new-bill mode with its number, although nothing of the bill is in the
    // database.
    EXPECT_EQ(window->EditMode, 0);
    EXPECT_EQ(window->BillNo, number);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Tallybook"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_TallybookDetail"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Sys_SerialNo"), 0);
}

TEST_F(BillConcurrency, KilledSaveLeavesNoBillAndNoNumber)
{
    // The child runs this same test, including SetUp. It drops the database and SysData made there
    // and writes the parent's link before createSysData, so that its window saves into the
    // parent's database.
    if (qEnvironmentVariableIsSet(kChildDataLink)) {
        data.reset();
        SysData = nullptr;
        writeDataLinkFile(dataLinkPath(), qEnvironmentVariable(kChildDataLink));
        createSysData();
        SysData->Connection->setProcedures(&procedureTable);
        openWindow();
        window->btnAppend->click();
        window->mnuAddDetail->trigger();
        chooseGoods(0, 'q');
        typeIntoCell(0, "ShiJiShu", "2");
        // Header, lines and number are written when the parent kills this workstation.
        const QString folder = qEnvironmentVariable(kChildFolder);
        // The file tells the parent that the writes are done. The hook never returns, which keeps
        // the transaction open until the kill; the folder is captured by value.
        window->ownWrites = [folder](db::Connection &) {
            QFile(QDir(folder).filePath("saving")).open(QIODevice::WriteOnly);
            for (;;)
                QThread::sleep(1);
        };
        window->btnSave->click();
        // Keeps the child out of the parent's half below, which would start a further child.
        return;
    }
    QProcessEnvironment extra;
    extra.insert(kChildFolder, dir.path());
    auto child = db::testing::startChildTest("BillConcurrency.KilledSaveLeavesNoBillAndNoNumber", kChildDataLink,
                                             dataLink(), extra);
    const QString saving = dir.filePath("saving");
    // Waits up to 30 seconds, 3000 rounds of 10 ms, and stops as soon as the file appears.
    for (int i = 0; i < 3000 && !QFile::exists(saving); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(saving)) << "the child never reached its save";
    child->kill();
    // The process must be gone before the counts are read, as its open transaction ends with it.
    ASSERT_TRUE(child->waitForFinished(10000));

    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Tallybook"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_TallybookDetail"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Sys_SerialNo"), 0);
    // The number the killed save had taken is the next one here.
    openWindow();
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'z');
    typeIntoCell(0, "ShiJiShu", "1");
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
}

} // namespace
} // namespace stock
