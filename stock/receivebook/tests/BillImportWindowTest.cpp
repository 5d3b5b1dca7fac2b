/*
 * Drives the stock-in bill window as a keeper would, from picking a source or typing lines to
 * saving and approving, and checks the grid, the message boxes and the stored rows. A test opens
 * the window for a warehouse and a bill type, queues the answers to coming questions, then clicks
 * or types. Lines are compared as text joined by bars: goods, name, unit, batch, expiry, two
 * costs, retail price, quantity. Decimals are held in ten-thousandths, so 50000 is 5 and 1200000
 * is 120.00.
 */
#include "ReceivebookFixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>

using ui::Answer;

namespace stock::receivebook {
namespace {

using stock::testing::chooseGoods;
using stock::testing::typeIntoCell;
using testing::ReceivebookFixture;

class BillImportWindow : public ReceivebookFixture {
protected:
    // The text pdftotext reads from a PDF file.
    static QString pdfText(const QString &pdf)
    {
        QProcess tool;
        // -layout keeps the printed columns side by side, and the final dash sends the text to
        // standard output, where it is read back.
        tool.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(tool.waitForFinished(30000));
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    void approveShownBill()
    {
        // The answer is queued before the click because the approval question is asked while
        // click() is still running.
        boxes.answerNext(Answer::Yes);
        window->btnCheck->click();
    }
};

TEST_F(BillImportWindow, PurchaseOfTwoGoodsIsEnteredSavedApprovedAndPrinted)
{
    // Only the first order fits the picker: the second already has state 3, consumed, and the
    // third belongs to warehouse 00001, while this window works for 00002.
    admin.execute("INSERT INTO SR_PurchasePlan (CaiGouDH, KuFangBM, GongYingSBM, CaiGouR, CaiGouRQ, ShuoMing, DanJuZT) "
                  "VALUES ('CG20260501', '00002', '001', '2', '2026-05-01 08:00:00', '五月啤酒', 2), "
                  "('CG20260502', '00002', '001', '2', '2026-05-01 08:00:00', '', 3), "
                  "('CG20260503', '00001', '001', '2', '2026-05-01 08:00:00', '', 2)");
    admin.execute("INSERT INTO SR_PurchasePlanDetail (CaiGouDH, MingXiXL, ShangPinBM, ShuLiang, BeiZhu) VALUES "
                  "('CG20260501', 1, '0101', 50000, NULL), ('CG20260501', 2, '0102', 30000, '冷藏')");
    openWindow(mainWarehouse(), 1);
    EXPECT_EQ(window->lblCkkw->text(), "供 应 商");

    // The picker offers the warehouse's approved, unconsumed orders; the order's lines come without batches.
    EXPECT_EQ(newFromSource("CG20260501"), QStringList({"CG20260501"}));
    EXPECT_EQ(pickerCaption, "采购单选择");
    const QString number = todaysNumber(1);
    ASSERT_EQ(window->EditMode, 0);
    EXPECT_EQ(window->edtDjhm->text(), number);
    EXPECT_EQ(comboValue(window->cboCkkw), "001");
    EXPECT_EQ(window->edtLydh->text(), "CG20260501");
    EXPECT_FALSE(window->Modified);
    // Both costs are 0 because the order names no batch to take them from; the quantities 5 and 3
    // are the order's.
    EXPECT_EQ(windowLines(), QStringList({"0101|青岛啤酒|箱|||0|0|1200000|50000",
                                          "0102|喜力啤酒|箱|||0|0|1500000|30000"}));

    // B1 is in stock: its expiry and cost come from there. B2 is new: today, then typed.
    typeIntoCell(*window, 0, "PiHao", "B1");
    typeIntoCell(*window, 1, "PiHao", "B2");
    EXPECT_EQ(window->QryBillDetail->text(1, "XiaoQi"), SysData->ServerDateTime().date().toString("yyyy-MM-dd"));
    // A date typed without leading zeros is stored as 2027-06-30, and a typed entry cost is taken
    // over as the reference cost too, so 951234 appears twice.
    typeIntoCell(*window, 1, "XiaoQi", "2027-6-30");
    typeIntoCell(*window, 1, "RuKuCBDJ", "95.1234");
    EXPECT_EQ(windowLines(), QStringList({"0101|青岛啤酒|箱|B1|2027-01-01|800000|800000|1200000|50000",
                                          "0102|喜力啤酒|箱|B2|2027-06-30|951234|951234|1500000|30000"}));
    EXPECT_EQ(boxTexts(), QStringList());

    window->btnSave->click();
    ASSERT_EQ(boxTexts(), QStringList({"单据【" + number + "】保存成功！"}));
    // State 0 is a saved bill that still waits for approval; it becomes 2 below. The supplier goes
    // into ChuKuDW and the order number into LaiYuanDH.
    EXPECT_EQ(rows("SELECT KuFangBM, RuKuLB, ChuKuDW, LaiYuanDH, KuFangZG, YanShouR, ZhiDanR, DanJuZT, QiJianBM "
                   "FROM SR_Import WHERE RuKuDH = ?", {number}),
              QList<QVariantList>({{"00002", 1, "001", "CG20260501", "2", "1", "1", 0, " "}}));
    EXPECT_EQ(rows("SELECT MingXiXL, ShangPinBM, DanWei, PiHao, XiaoQi, ShuLiang, CanKaoCBDJ, RuKuCBDJ, LingShouDJ, "
                   "COALESCE(BeiZhu, '-') FROM SR_ImportDetail ORDER BY MingXiXL"),
              QList<QVariantList>({{1, "0101", "箱", "B1", "2027-01-01", 50000, 800000, 800000, 1200000, "-"},
                                   {2, "0102", "箱", "B2", "2027-06-30", 30000, 951234, 951234, 1500000, "冷藏"}}));
    // The save itself consumes the order, moving it from 2 to 3 before any approval; the order of
    // the other warehouse stays at 2.
    EXPECT_EQ(rows("SELECT CaiGouDH, DanJuZT FROM SR_PurchasePlan ORDER BY CaiGouDH"),
              QList<QVariantList>({{"CG20260501", 3}, {"CG20260502", 3}, {"CG20260503", 2}}));

    approveShownBill();
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】审核成功！");
    EXPECT_EQ(rows("SELECT DanJuZT, ShenHeR FROM SR_Import"), QList<QVariantList>({{2, "1"}}));
    // 10 and 5 at 80: still 80. The new goods takes its batch's cost and the line's retail price.
    EXPECT_EQ(rows("SELECT ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ FROM SR_Store WHERE KuFangBM = '00002' "
                   "ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", 150000, 800000, 1200000}, {"0102", 30000, 951234, 1500000}}));
    EXPECT_EQ(rows("SELECT ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, RuKuXL FROM SR_StoreBatch "
                   "WHERE KuFangBM = '00002' ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", "B1", "2027-01-01", 800000, 150000, 1},
                                   {"0102", "B2", "2027-06-30", 951234, 30000, 1}}));
    EXPECT_EQ(rows("SELECT FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, ShangPinBM, PiHao, ShuLiang, CBDJ, LingShouDJ "
                   "FROM SR_AccountSum ORDER BY MingXiXL"),
              QList<QVariantList>({{1, 1, 1, number, 1, "0101", "B1", 50000, 800000, 1200000},
                                   {1, 1, 1, number, 2, "0102", "B2", 30000, 951234, 1500000}}));

    // Printed through the print dialog to a PDF file.
    const QString pdf = dir.filePath("bill.pdf");
    // The handler has to be in place before btnPrint is clicked, since the modal dialog holds that
    // click until it is closed.
    ui::testing::onNextModal<QPrintDialog>([&](QPrintDialog *dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted); // accept() would take the dialog's own printer settings
    });
    window->btnPrint->click();
    const QString text = pdfText(pdf);
    // The amounts are the lines' entry costs: 3 x 95.1234 = 285.3702, printed as 285.37, and 5 x
    // 80 = 400.00. 已审核 shows that the print carries the state after approval.
    for (const QString &expected : {number, QString("青岛啤酒厂"), QString("CG20260501"), QString("喜力啤酒"),
                                    QString("2027-06-30"), QString("285.37"), QString("400.00"), QString("已审核")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// The two beer lines become one because the sales warehouse keeps no batches and their retail
// price is the same. Cigarettes come 10 packs to a package: 2 packages give 20 packs, at 24.00 /
// 10 = 2.40 cost and 36.00 / 10 = 3.60 retail.
TEST_F(BillImportWindow, RequisitionFromAnotherWarehousesStockOutConvertsUnitsAndPrices)
{
    // 10 packages at 100.50 and 5 at 200.00 of one retail price: C = 1005.00 + 1000.00 over S = 15 packages.
    addStockOut("CK20260501001", "00002", "00001", 0, 2,
                {{"0101", "青岛啤酒", "B1", 100000, 1005000, 1200000},
                 {"0101", "青岛啤酒", "B3", 50000, 2000000, 1200000},
                 {"0201", "中华香烟", "Y1", 20000, 240000, 360000}});
    // Neither of these two may be offered: the first has state 3, already consumed, and the second
    // is of stock-out type 1, while a requisition takes type 0.
    addStockOut("CK20260501002", "00002", "00001", 0, 3, {{"0101", "青岛啤酒", "B1", 10000, 800000, 1200000}});
    addStockOut("CK20260501003", "00002", "00001", 1, 2, {{"0101", "青岛啤酒", "B1", 10000, 800000, 1200000}});
    openWindow(salesWarehouse(), 2);
    EXPECT_EQ(newFromSource("CK20260501001"), QStringList({"CK20260501001"}));
    EXPECT_EQ(pickerCaption, "出库单选择");
    ASSERT_EQ(window->EditMode, 0);
    EXPECT_EQ(comboValue(window->cboCkkw), "00002");
    // Small units: 15 x 24 bottles at 2005.00 / 360 = 5.569444 (5.5694), retail 120 / 24.
    EXPECT_EQ(windowLines(), QStringList({"0101|青岛啤酒|瓶|||55694|55694|50000|3600000",
                                          "0201|中华香烟|包|||24000|24000|36000|200000"}));
    // Goods and quantities of a stock-out bill's lines stay as issued.
    EXPECT_FALSE(window->QryBillDetail->flags(stock::testing::lineCell(*window, 0, "ShuLiang")) & Qt::ItemIsEditable);

    window->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    EXPECT_EQ(admin.scalar("SELECT DanJuZT FROM SR_Export WHERE ChuKuDH = 'CK20260501001'").toInt(), 3);
    approveShownBill();
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】审核成功！");
    // 48 at 4.0000 and 360 at 5.5694: 2196.984 / 408 = 5.38476..., rounded once.
    EXPECT_EQ(rows("SELECT ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ FROM SR_Store WHERE KuFangBM = '00001' "
                   "ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", 4080000, 53848, 50000}, {"0201", 200000, 24000, 36000}}));
    // This warehouse books without batches, so PiHao is NULL, though the stock-out lines named B1,
    // B3 and Y1. YeWuLB carries the bill type, 2.
    EXPECT_EQ(rows("SELECT YeWuLB, ShangPinBM, PiHao IS NULL, ShuLiang, CBDJ, LingShouDJ FROM SR_AccountSum "
                   "ORDER BY MingXiXL"),
              QList<QVariantList>({{2, "0101", 1, 3600000, 55694, 50000}, {2, "0201", 1, 200000, 24000, 36000}}));
}

TEST_F(BillImportWindow, CopiedLinesConvertExactlyOrRefuseWhatCannotBeConverted)
{
    admin.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangZG, KuFangLB, ChuKuFS, JiJiaFS) "
                  "VALUES ('00003', '分仓库', '2', 0, 0, 1)");
    // 10 at 1.005 and 5 at 2.00 of one price: C = 10.05 + 10.00, 20.05 / 15 = 1.3367.
    addStockOut("CK20260501001", "00002", "00003", 1, 2,
                {{"0102", "喜力啤酒", "B1", 100000, 10050, 1500000}, {"0102", "喜力啤酒", "B2", 50000, 20000, 1500000}});
    // 36 bottles back: 1.5 packages, rounded to 2, at 24 x 3.3333 = 79.9992; 4 packs of 10: 0 packages.
    addStockOut("CK20260501002", "00001", "00002", 5, 2, {{"0101", "青岛啤酒", "B1", 360000, 33333, 50000}});
    addStockOut("CK20260501003", "00001", "00002", 5, 2, {{"0201", "中华香烟", "Y1", 40000, 240000, 360000}});
    // Goods no longer in the catalogue have no package size: no retail price in small units.
    addStockOut("CK20260501004", "00002", "00001", 0, 2, {{"9999", "停售商品", "Z1", 10000, 10000, 10000}});
    const TStoreRoom plainMain{"00003", "分仓库", "2", "赵敏", 0, 0, 1};
    struct Case {
        TStoreRoom warehouse;
        int type;
        const char *source;
        QStringList lines;
        QStringList texts;
    };
    // The two refusals raise two boxes each: first the posting check's own message, then the
    // import's, which repeats it after a heading. The return into 00002 keeps batch B1 with its
    // expiry, while the transfer into 00003 merges B1 and B2 into 15 packages without a batch.
    const Case cases[] = {
        {plainMain, 3, "CK20260501001", {"0102|喜力啤酒|箱|||13367|13367|1500000|150000"}, {}},
        {mainWarehouse(), 4, "CK20260501002", {"0101|青岛啤酒|箱|B1|2027-01-01|799992|799992|1200000|20000"}, {}},
        {mainWarehouse(), 4, "CK20260501003", {},
         {"数量不能小于等于零！", "导入退货单明细信息出错！\r错误原因：数量不能小于等于零！"}},
        {salesWarehouse(), 2, "CK20260501004", {},
         {"零售价不能为空！", "导入领用单明细信息出错！\r错误原因：零售价不能为空！"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        delete window.data();
        boxes.clear();
        openWindow(c.warehouse, c.type);
        // Tested with contains, not equality: the picker for returns offers CK20260501002 and
        // CK20260501003 together.
        EXPECT_TRUE(newFromSource(c.source).contains(c.source));
        EXPECT_EQ(boxTexts(), c.texts);
        EXPECT_EQ(window->EditMode, c.texts.isEmpty() ? 0 : 5);
        EXPECT_EQ(windowLines(), c.lines);
    }
}

// The source is consumed after its lines were copied, so what the window read at the picking no
// longer holds. The save has to look at the state again.
TEST_F(BillImportWindow, ASourceConsumedElsewhereMeanwhileRefusesTheSaveAndWritesNothing)
{
    addStockOut("CK20260501001", "00002", "00001", 0, 2, {{"0201", "中华香烟", "Y1", 20000, 240000, 360000}});
    openWindow(salesWarehouse(), 2);
    newFromSource("CK20260501001");
    ASSERT_EQ(window->EditMode, 0);
    // Another workstation saves a bill on the same source first.
    admin.execute("UPDATE SR_Export SET DanJuZT = 3");
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "出库单【CK20260501001】已经入库！");
    // The refused bill stays open for entry, and neither a bill row nor a serial number is left
    // behind, so today's numbering has no gap.
    EXPECT_EQ(window->EditMode, 0);
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_Import").toInt(), 0);
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_Sys_SerialNo").toInt(), 0);
    // A consumed source is not offered again; leaving the empty picker starts no bill.
    window->btnCancel->click();
    EXPECT_EQ(newFromSource("CK20260501001"), QStringList());
    EXPECT_EQ(window->EditMode, 5);
    EXPECT_EQ(window->QryBillDetail->count(), 0);
}

// Checks a line at two moments: when a cell is left, against rules on the value itself, and when
// the bill is saved, against the batch already in stock.
TEST_F(BillImportWindow, BadLineEntriesAreRefusedWithTheirMessages)
{
    admin.execute("INSERT INTO SR_Sys_Supplier (GongYingSBM, GongYingSMC) VALUES ('002', '喜力')");
    openWindow(mainWarehouse(), 0);
    window->btnAppend->click();
    ASSERT_EQ(window->EditMode, 0);
    selectComboValue(window->cboCkkw, "001");
    window->mnuAddDetail->trigger();
    EXPECT_EQ(windowLines(), QStringList({"|||080001|2008-08-08||||"}));
    EXPECT_EQ(chooseGoods(*window, 0, 'q'), 1);
    // Costs per batch and none typed yet: 0 and the starting expiry; Enter goes to the batch.
    EXPECT_EQ(windowLines(), QStringList({"0101|青岛啤酒|箱|080001|2008-08-08|0|0|1200000|10000"}));
    struct Case {
        const char *field;
        const char *typed;
        const char *box; // nullptr: accepted
    };
    // The cases run in order on one line, so an accepted value stays for the next case while a
    // refused one leaves the earlier value. Quantity 4 and cost 0.5 are therefore what remains:
    // 40000 and 5000, with the expiry still 2008-08-08.
    const Case cases[] = {
        {"XiaoQi", "2027-13-45", "输入的有效期无效！"},
        {"ShuLiang", "2.5", "输入的数量无效！"},
        {"ShuLiang", "0", "数量不能小于等于零！"},
        {"ShuLiang", "-3", "数量不能小于等于零！"},
        {"ShuLiang", "4", nullptr},
        {"RuKuCBDJ", "0", "进价不能小于等于零！"},
        {"RuKuCBDJ", "0.5", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        boxes.clear();
        typeIntoCell(*window, 0, c.field, c.typed);
        EXPECT_EQ(boxTexts(), c.box ? QStringList({QString::fromUtf8(c.box)}) : QStringList());
    }
    EXPECT_EQ(windowLines(), QStringList({"0101|青岛啤酒|箱|080001|2008-08-08|5000|5000|1200000|40000"}));

    // An expiry of today asks; No keeps it selected.
    const QString today = SysData->ServerDateTime().date().toString("yyyy-MM-dd");
    boxes.clear();
    boxes.answerNext(Answer::No);
    typeIntoCell(*window, 0, "XiaoQi", today);
    EXPECT_EQ(boxTexts(), QStringList({"有效期小于或等于当前日期，确定以当前输入的有效期进行入库吗？"}));
    EXPECT_EQ(window->dbgBillDetail->currentIndex(), stock::testing::lineCell(*window, 0, "XiaoQi"));

    // Batch B1 is in stock with 2027-01-01 at 80: another expiry or cost refuses the save.
    const struct {
        const char *expiry;
        const char *cost;
        const char *text;
    } batches[] = {
        {"2027-02-01", "80", "商品【青岛啤酒】库存中已存在批号为B1效期为2027-01-01的商品，同批号商品效期必须相同！"},
        {"2027-01-01", "80.01", "商品【青岛啤酒】库存中已存在批号为B1进价为80的商品，同批号商品进价必须相同！"},
    };
    // Each entry differs from the stored batch in one value: first the expiry, with cost 80, then
    // the cost, with the right expiry. At 80.01 against 80, one cent is already enough to be
    // refused.
    for (const auto &b : batches) {
        SCOPED_TRACE(b.text);
        // B1 is set in the lines directly. Typed into the cell it would bring in the stored expiry
        // and cost, as in the purchase test; here both are typed afterwards.
        window->QryBillDetail->setValue(0, "PiHao", "B1");
        typeIntoCell(*window, 0, "XiaoQi", b.expiry);
        typeIntoCell(*window, 0, "RuKuCBDJ", b.cost);
        boxes.clear();
        window->btnSave->click();
        EXPECT_EQ(boxTexts(), QStringList({QString::fromUtf8(b.text)}));
        EXPECT_EQ(window->EditMode, 0);
        EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_Import").toInt(), 0);
    }
}

// Enter on the amounts goes to 备注. Only Ctrl+I starts a line with the batch 080001 and the expiry 2008-08-08;
// the line Enter appends after 备注 and the one the merge leaves are empty.
TEST_F(BillImportWindow, OnlyAnAddedLineStartsWithTheDefaultBatchAndExpiry)
{
    openWindow(mainWarehouse(), 0);
    window->btnAppend->click();
    selectComboValue(window->cboCkkw, "001");
    window->mnuAddDetail->trigger();
    chooseGoods(*window, 0, 'q');
    // Typing B1, which is in stock, replaces the default batch and expiry and the cost of 0 with
    // 2027-01-01 and 80.
    typeIntoCell(*window, 0, "PiHao", "B1");
    // Enter on the line's amounts goes to 备注.
    for (const char *amount : {"RuKuCBJE", "LingShouJE"}) {
        SCOPED_TRACE(amount);
        QTableView &grid = *window->dbgBillDetail;
        const QModelIndex cell = stock::testing::lineCell(*window, 0, amount);
        // The key press goes to whatever has the focus, so the window must be active and the grid
        // focused before the cell is clicked and Enter sent.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        grid.setFocus(); // the header's last control may hold it
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        EXPECT_EQ(grid.currentIndex(), cell);
        ui::testing::pressAtFocus(Qt::Key_Return);
        stock::testing::settleGrid();
        EXPECT_EQ(boxTexts(), QStringList());
        EXPECT_EQ(grid.currentIndex(), stock::testing::lineCell(*window, 0, "BeiZhu"));
    }
    // Enter after 备注 ends the line and appends an empty one, with the cursor on its goods; the
    // eight bars separate nine empty fields.
    EXPECT_EQ(stock::testing::typeIntoCellAsKeeper(*window, 0, "BeiZhu", "冷藏"), QStringList());
    EXPECT_EQ(windowLines(), QStringList({"0101|青岛啤酒|箱|B1|2027-01-01|800000|800000|1200000|10000", "||||||||"}));
    EXPECT_EQ(window->dbgBillDetail->currentIndex(), stock::testing::lineCell(*window, 1, "ShangPinBM"));
    // Amounts use the same scale: quantity 10000 times cost 800000 means 1 x 80.00, which is
    // 800000 again, not their raw product.
    EXPECT_EQ(window->QryBillDetail->onCalcField(0, "CanKaoCBJE").toLongLong(), 800000); // the reference cost's amount

    // The same goods and batch again: merged, and the line left behind is empty too.
    chooseGoods(*window, 1, 'q');
    typeIntoCell(*window, 1, "PiHao", "B1");
    // The duplicate question comes when the quantity is entered, so the answer must be waiting by
    // then. Yes adds 2 to the 1 of the first line: 30000.
    boxes.answerNext(Answer::Yes);
    typeIntoCell(*window, 1, "ShuLiang", "2");
    EXPECT_EQ(boxTexts().last(), "商品【青岛啤酒】批号B1录入重复，是否累加？");
    EXPECT_EQ(windowLines(), QStringList({"0101|青岛啤酒|箱|B1|2027-01-01|800000|800000|1200000|30000", "||||||||"}));

    // Saved, nothing of a made-up batch reaches the bill.
    window->btnSave->click();
    // The empty last line is not written: one row remains, with the batch from stock.
    EXPECT_EQ(rows("SELECT ShangPinBM, PiHao, XiaoQi, ShuLiang FROM SR_ImportDetail"),
              QList<QVariantList>({{"0101", "B1", "2027-01-01", 30000}}));
}

// The check that refuses -3 in the main warehouse must let it pass here. No counterpart is chosen
// either, and the save accepts that.
TEST_F(BillImportWindow, DirectStockInOfTheSalesWarehouseTakesNegativeQuantities)
{
    openWindow(salesWarehouse(), 0);
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(*window, 0, 'q');
    // No batches and one cost per goods: the stock's cost; Enter goes to the cost.
    EXPECT_EQ(windowLines(), QStringList({"0101|青岛啤酒|瓶|||40000|40000|50000|10000"}));
    EXPECT_EQ(window->dbgBillDetail->currentIndex(), stock::testing::lineCell(*window, 0, "RuKuCBDJ"));
    typeIntoCell(*window, 0, "ShuLiang", "-3");
    EXPECT_EQ(boxTexts(), QStringList());
    window->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    // The missing counterpart is stored as empty text, but the missing source number as NULL.
    EXPECT_EQ(rows("SELECT ChuKuDW, LaiYuanDH IS NULL FROM SR_Import"), QList<QVariantList>({{"", 1}}));
    approveShownBill();
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】审核成功！");
    // 48 bottles in stock less 3 leave 45, held as 450000.
    EXPECT_EQ(admin.scalar("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '0101'").toLongLong(),
              450000);
}

// The same goods is entered on two lines, 2 and then 3 bottles. Since this warehouse keeps no
// batches, the goods alone makes a duplicate, and the question names no batch.
TEST_F(BillImportWindow, AGoodsEnteredTwiceIsMergedOnRequest)
{
    struct Case {
        Answer answer;
        const char *first; // the first line after the question
    };
    // Yes gives 2 + 3 = 5, so 50000; No drops the 3 and keeps 20000.
    const Case cases[] = {{Answer::Yes, "0101|青岛啤酒|瓶|||40000|40000|50000|50000"},
                          {Answer::No, "0101|青岛啤酒|瓶|||40000|40000|50000|20000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        delete window.data();
        openWindow(salesWarehouse(), 0);
        window->btnAppend->click();
        window->mnuAddDetail->trigger();
        chooseGoods(*window, 0, 'q');
        typeIntoCell(*window, 0, "ShuLiang", "2");
        window->mnuAddDetail->trigger();
        chooseGoods(*window, 1, 'q');
        boxes.clear();
        boxes.answerNext(c.answer);
        typeIntoCell(*window, 1, "ShuLiang", "3");
        EXPECT_EQ(boxTexts(), QStringList({"商品【青岛啤酒】录入重复，是否累加？"}));
        // The repeated line is gone either way; an empty line takes its place.
        EXPECT_EQ(windowLines(), QStringList({QString::fromUtf8(c.first), "||||||||"}));
        EXPECT_EQ(window->dbgBillDetail->currentIndex(), stock::testing::lineCell(*window, 1, "ShangPinBM"));
    }
}

} // namespace
} // namespace stock::receivebook
