#include "TallybookWindowFixture.h"
#include "TfrmReportPreview.h"
#include "print/testing/PdfTools.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QToolButton>

using ui::Answer;

namespace stock::tallybook {
namespace {

using testing::TallybookWindowTest;

const QString kAccountDataAtNew = "当前期间已经有帐册数据存在，您确定要重新进行期初盘点吗？";
const QString kAccountDataAtApproval =
    "当前期间已经有帐册数据存在，若继续审核系统会自动清除当前期间发生的所有数据，您确定要继续吗？";

// A stock keeper counts the warehouse at the start of the period: New (the
// period already has account data), fill from stock, one goods added through
// the look-up, counts typed (a fraction too), save, approve, print to PDF.
TEST_F(TallybookWindowTest, OpeningCountEnteredSavedApprovedAndPrintedSetsTheStock)
{
    move("0101", 50000, true, 1, "RK20240501001");
    move("0102", 30000, true, 1, "RK20240501001");
    move("0102", 5000, false, 2, "CK20240501001");
    // Other warehouses and carried periods keep their books.
    engine.execute("INSERT INTO SR_AccountSum (KuFangBM, QiJianBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, ShangPinBM, "
                   "ShuLiang) VALUES ('00009', ' ', '2024-05-01', 1, 1, 0, 'RK1', '0101', 10000), "
                   "('00002', '202404', '2024-04-01', 1, 1, 0, 'RK0', '0101', 70000)");
    openTallybook(0);
    boxes.answerNext(Answer::Yes);
    tally->btnAppend->click();
    ASSERT_EQ(boxTexts(), QStringList{kAccountDataAtNew});
    ASSERT_EQ(tally->EditMode, 0);
    EXPECT_EQ(comboValue(tally->cboPdlb), "0");
    EXPECT_EQ(tally->cboPdlb->currentText(), "期初盘点");
    EXPECT_FALSE(tally->cboPdkw->isEnabled());
    EXPECT_FALSE(tally->cboPdlb->isEnabled());

    tally->mnuImpStore->trigger();
    TBillLines &lines = *tally->QryBillDetail;
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.text(0, "ShangPinBM"), "0101");
    EXPECT_EQ(lines.value(1, "ZhangMianShu").toLongLong(), 20000); // 2.5 counts as 2 (halves to even)
    tally->mnuImpStore->trigger();
    EXPECT_EQ(lines.count(), 2) << "a second fill adds nothing";
    tally->mnuAddDetail->trigger();
    chooseGoods(2, 'z');
    ASSERT_EQ(lines.text(2, "ShangPinMC"), "中华香烟");
    typeIntoCell(2, "ShiJiShu", "4");
    typeIntoCell(0, "ShiJiShu", "6");
    typeIntoCell(1, "ShiJiShu", "2.5");
    // One more than the book at cost 3 and price 120.
    const int costGain = int(lines.visibleColumns().indexOf(lines.columnOf("ChengBenYKJE")));
    const int retailGain = int(lines.visibleColumns().indexOf(lines.columnOf("LingShouYKJE")));
    EXPECT_EQ(lines.index(0, costGain).data().toString(), "3.00");
    EXPECT_EQ(lines.index(0, retailGain).data().toString(), "120.00");

    boxes.clear();
    tally->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxTexts(), QStringList{"单据【" + number + "】保存成功！"});
    EXPECT_EQ(rows("SELECT MingXiXL, ShangPinBM, ZhangMianShu, ShiJiShu, ChengBenDJ FROM SR_TallybookDetail ORDER BY MingXiXL"),
              QList<QVariantList>({{1, "0101", 50000, 60000, 30000},
                                   {2, "0102", 20000, 25000, 30000},
                                   {3, "0201", 0, 40000, 0}}));

    boxes.clear();
    approveShown({Answer::Yes, Answer::Yes});
    EXPECT_EQ(boxTexts(), QStringList({"您确定要审核【" + number + "】单据吗？", kAccountDataAtApproval,
                                       "单据【" + number + "】审核成功！"}));
    EXPECT_EQ(stockOf("0101"), 60000);
    EXPECT_EQ(stockOf("0102"), 25000);
    EXPECT_EQ(stockOf("0201"), 40000);
    // The period's books now start from the count.
    EXPECT_EQ(rows("SELECT ShangPinBM, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, ShuLiang FROM SR_AccountSum "
                   "WHERE KuFangBM = '00002' AND QiJianBM = ' ' ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", 1, 3, 0, number, 1, 60000},
                                   {"0102", 1, 3, 0, number, 2, 25000},
                                   {"0201", 1, 3, 0, number, 3, 40000}}));
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_AccountSum WHERE KuFangBM <> '00002' OR QiJianBM <> ' '"), 2);
    EXPECT_EQ(scalarInt("SELECT DanJuZT FROM SR_Tallybook"), 2);

    const QString pdf = dir.filePath("count.pdf");
    boxes.fileNext(pdf);
    ui::testing::onNextModal<TfrmReportPreview>([](TfrmReportPreview *preview) {
        preview->actExport->trigger();
        preview->actClose->trigger();
    });
    tally->btnPreview->click();
    const QString text = pdftools::text(pdf);
    for (const QString &expected : {number, QString("期初盘点"), QString("总仓库"), QString("青岛啤酒"),
                                    QString("中华香烟"), QString("已审核"), QString("2.5")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// A closing count after other programs moved the stock, also between the
// count's save and its approval: the stock becomes exactly what was counted and
// the books record the differences to the stock as it was at approval.
TEST_F(TallybookWindowTest, ClosingCountAfterMovementsSetsStockAndBooksExactly)
{
    move("0101", 100000, true, 1, "RK20240501001");
    move("0101", 35000, false, 2, "CK20240501001");
    move("0102", 20000, true, 1, "RK20240501001");
    openTallybook(2);
    tally->btnAppend->click();
    EXPECT_EQ(boxes.count(), 0) << "a closing count asks nothing";
    tally->mnuImpStore->trigger();
    ASSERT_EQ(tally->QryBillDetail->count(), 2);
    EXPECT_EQ(tally->QryBillDetail->value(0, "ShiJiShu").toLongLong(), 60000); // 6.5 counts as 6
    typeIntoCell(0, "ShiJiShu", "6.2501");
    typeIntoCell(1, "ShiJiShu", "0");
    tally->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    move("0101", 5000, false, 4, "000001"); // a sale meanwhile

    boxes.clear();
    approveShown({Answer::Yes});
    EXPECT_EQ(boxTexts(), QStringList({"您确定要审核【" + number + "】单据吗？", "单据【" + number + "】审核成功！"}));
    EXPECT_EQ(stockOf("0101"), 62501);
    EXPECT_EQ(stockOf("0102"), 0);
    EXPECT_EQ(booksOf("0101"), 62501);
    EXPECT_EQ(booksOf("0102"), 0);
    EXPECT_EQ(rows("SELECT ShangPinBM, FangXiang, YeWuLB, ShuLiang, CBDJ FROM SR_AccountSum WHERE DanJuLB = 3 "
                   "ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", 1, 2, 2501, 30000}, {"0102", 0, 2, 20000, 30000}}));
    // The period's earlier books stay.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_AccountSum WHERE DanJuLB <> 3"), 4);
}

// In a batch-managed warehouse with costs per batch each batch is a line; the
// count sets each batch and the goods' stock is their sum.
TEST_F(TallybookWindowTest, PeriodCountOfABatchWarehouseSetsEachBatch)
{
    batchesOf0101({{"B1", "2025-01-31", 25000, 40000}, {"B2", "2025-03-31", 35000, 10000}});
    openTallybook(1);
    tally->btnAppend->click();
    tally->mnuImpStore->trigger();
    TBillLines &lines = *tally->QryBillDetail;
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(QStringList({lines.text(0, "PiHao"), lines.text(1, "PiHao")}), QStringList({"B1", "B2"}));
    EXPECT_EQ(lines.value(1, "ChengBenDJ").toLongLong(), 35000);
    typeIntoCell(0, "ShiJiShu", "3");
    tally->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    approveShown({Answer::Yes});
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】审核成功！");
    EXPECT_EQ(rows("SELECT PiHao, KuCunShu, ChengBenDJ FROM SR_StoreBatch ORDER BY PiHao"),
              QList<QVariantList>({{"B1", 30000, 25000}, {"B2", 10000, 35000}}));
    EXPECT_EQ(stockOf("0101"), 40000);
    EXPECT_EQ(rows("SELECT PiHao, FangXiang, ShuLiang, CBDJ FROM SR_AccountSum"),
              QList<QVariantList>({{"B1", 0, 10000, 25000}}));
}

// Entering batch lines by hand: a new line carries the default batch and
// expiry; Enter after a batch number the warehouse holds fills the line from
// that batch, after an unknown one it keeps the line's expiry or gives today's.
TEST_F(TallybookWindowTest, EnterAfterABatchNumberFillsTheLineFromTheBatch)
{
    batchesOf0101({{"B1", "2025-01-31", 25000, 45000}});
    openTallybook(1);
    tally->btnAppend->click();
    TBillLines &lines = *tally->QryBillDetail;
    tally->mnuAddDetail->trigger();
    EXPECT_EQ(lines.text(0, "PiHao"), "080001");
    EXPECT_EQ(lines.text(0, "XiaoQi"), "2008-08-08");
    chooseGoods(0, 'q');
    typeIntoCell(0, "PiHao", "B1");
    EXPECT_EQ(QVariantList({lines.text(0, "XiaoQi"), lines.value(0, "ChengBenDJ"), lines.value(0, "ZhangMianShu"),
                            lines.value(0, "ShiJiShu")}),
              QVariantList({"2025-01-31", 25000, 40000, 40000})); // 4.5 counts as 4
    EXPECT_EQ(tally->dbgBillDetail->currentIndex().column(),
              lines.visibleColumns().indexOf(lines.columnOf("ChengBenDJ")));
    boxes.clear();
    typeIntoCell(0, "ChengBenDJ", "0");
    EXPECT_EQ(boxTexts(), QStringList{"成本价不能小于等于零！"});

    const QString today = SysData->ServerDateTime().toString("yyyy-MM-dd");
    struct Case {
        const char *expiry;
        QString after;
    };
    for (const Case &c : {Case{"", today}, Case{"2026-12-31", "2026-12-31"}}) {
        SCOPED_TRACE(c.expiry);
        tally->mnuAddDetail->trigger();
        const int row = lines.count() - 1;
        chooseGoods(row, 'x');
        setCell(row, "XiaoQi", c.expiry);
        typeIntoCell(row, "PiHao", "NEW1");
        EXPECT_EQ(lines.text(row, "XiaoQi"), c.after);
        EXPECT_EQ(lines.value(row, "ShiJiShu").toLongLong(), 0);
    }
}

// Enter in 批号 gives the batch's quantities only where costs are kept per
// batch, and keeps a count already typed; the duplicate question comes only
// from 实际数 while the bill is entered.
TEST_F(TallybookWindowTest, TheBatchKeepsATypedCountAndOnlyTheCountAsksAboutDuplicates)
{
    batchesOf0101({{"B1", "2025-01-31", 25000, 45000}});
    struct Case {
        int costing;
        const char *typed; // the count typed before the batch
        qint64 book, counted;
    };
    for (const Case &c : {Case{2, "", 40000, 40000}, Case{2, "7", 40000, 70000}, Case{1, "", 0, 0},
                          Case{1, "7", 0, 70000}}) {
        SCOPED_TRACE(std::to_string(c.costing) + " " + c.typed);
        delete tally.data();
        engine.execute("UPDATE SR_Sys_StoreRoom SET JiJiaFS = ? WHERE KuFangBM = '00002'", {c.costing});
        StoreRoom.JiJiaFS = c.costing;
        openTallybook(1);
        tally->btnAppend->click();
        tally->mnuAddDetail->trigger();
        chooseGoods(0, 'q');
        if (*c.typed)
            setCell(0, "ShiJiShu", c.typed);
        typeIntoCell(0, "PiHao", "B1");
        TBillLines &lines = *tally->QryBillDetail;
        ASSERT_GE(lines.count(), 1) << boxTexts().join(" | ").toStdString();
        EXPECT_EQ(lines.text(0, "XiaoQi"), "2025-01-31");
        EXPECT_EQ(lines.value(0, "ZhangMianShu").toLongLong(), c.book);
        EXPECT_EQ(lines.value(0, "ShiJiShu").toLongLong(), c.counted);
    }

    // The same goods and batch on a second line: Enter from a gain column moves on without a question.
    TBillLines &lines = *tally->QryBillDetail;
    ASSERT_EQ(lines.count(), 1);
    tally->mnuAddDetail->trigger();
    chooseGoods(1, 'q');
    setCell(1, "PiHao", "B1");
    boxes.clear();
    for (const char *gain : {"ChengBenYKJE", "LingShouYKJE"}) {
        SCOPED_TRACE(gain);
        tally->dbgBillDetail->setCurrentIndex(stock::testing::lineCell(*tally, 1, gain));
        QTest::keyClick(tally->dbgBillDetail, Qt::Key_Return);
        stock::testing::settleGrid();
        EXPECT_EQ(boxTexts(), QStringList());
        EXPECT_EQ(lines.text(1, "ShangPinBM"), "0101");
        EXPECT_EQ(tally->dbgBillDetail->currentIndex(), stock::testing::lineCell(*tally, 2, "ShangPinBM"));
    }

    // A stored bill holding the goods twice, browsed: Enter in 实际数 asks nothing and removes nothing.
    delete tally.data();
    storeBill("PD20240501001", {{"0101", 1}, {"0101", 2}});
    openTallybook(1);
    ASSERT_EQ(tally->QryBillDetail->count(), 2);
    boxes.clear();
    tally->dbgBillDetail->setCurrentIndex(stock::testing::lineCell(*tally, 1, "ShiJiShu"));
    QTest::keyClick(tally->dbgBillDetail, Qt::Key_Return);
    stock::testing::settleGrid();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(tally->QryBillDetail->count(), 2);
}

// A count typed with a fraction is taken whole when a duplicate line is added to it.
TEST_F(TallybookWindowTest, DuplicateLinesAddTheirWholeCounts)
{
    openTallybook(1);
    tally->btnAppend->click();
    tally->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    typeIntoCell(0, "ShiJiShu", "2.6");
    chooseGoods(1, 'q');
    boxes.answerNext(Answer::Yes);
    typeIntoCell(1, "ShiJiShu", "1");
    EXPECT_EQ(boxes.last().text, "商品【青岛啤酒】录入重复，是否累加？");
    EXPECT_EQ(tally->QryBillDetail->value(0, "ShiJiShu").toLongLong(), 40000);
    EXPECT_EQ(tally->QryBillDetail->count(), 2); // the merged line went, a new one waits
    EXPECT_TRUE(tally->QryBillDetail->text(1, "ShangPinBM").isEmpty());
}

// What the window refuses before anything is written.
TEST_F(TallybookWindowTest, OpeningQuestionsAndNegativeCountsStopTheWindow)
{
    move("0101", 50000, true, 1, "RK20240501001");
    openTallybook(0);
    boxes.answerNext(Answer::No);
    tally->btnAppend->click();
    EXPECT_EQ(boxTexts(), QStringList{kAccountDataAtNew});
    EXPECT_EQ(tally->EditMode, 5);
    EXPECT_TRUE(tally->BillNo.isEmpty());

    boxes.answerNext(Answer::Yes);
    tally->btnAppend->click();
    tally->mnuImpStore->trigger();
    boxes.clear();
    typeIntoCell(0, "ShiJiShu", "-1");
    EXPECT_EQ(boxTexts(), QStringList{"实际数不能小于零！"});
    tally->btnSave->click();
    EXPECT_EQ(boxes.last().text, "商品【青岛啤酒】实际数不能小于零！");
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Tallybook"), 0);

    typeIntoCell(0, "ShiJiShu", "0"); // goods found missing
    tally->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    boxes.clear();
    approveShown({Answer::Yes, Answer::No});
    EXPECT_EQ(boxTexts(), QStringList({"您确定要审核【" + number + "】单据吗？", kAccountDataAtApproval}));
    EXPECT_EQ(tally->EditMode, 5);
    EXPECT_TRUE(tally->edtShr->text().isEmpty());
    EXPECT_EQ(stockOf("0101"), 50000);
    EXPECT_EQ(scalarInt("SELECT DanJuZT FROM SR_Tallybook"), 0);
}

// Bills another workstation changed after the window loaded them: the window
// or, from the stored rows, the procedure refuses them, and nothing is written.
TEST_F(TallybookWindowTest, BillsChangedElsewhereAreRefusedAndChangeNothing)
{
    struct Case {
        const char *what;
        const char *elsewhere; // on the stored bill PD20240501001 of 0101 counted 9
        const char *shown;     // the window's box
        int code;              // the procedure's refusal
        const char *reason;
    };
    const Case cases[] = {
        {"period carried forward", "UPDATE SR_Tallybook SET QiJianBM = '202404'",
         "单据【PD20240501001】已经结转，不能保存或审核！", 4, "单据【PD20240501001】已经结转，不能保存或审核！"},
        {"approved meanwhile", "UPDATE SR_Tallybook SET DanJuZT = 2",
         "单据【PD20240501001】已经审核，不能保存或审核！", 3, "单据【PD20240501001】已经审核！"},
        {"negative count", "UPDATE SR_TallybookDetail SET ShiJiShu = -10000",
         "单据【PD20240501001】审核出错！\r错误代码: 11\r错误原因: 商品【青岛啤酒】实际数不能小于零！", 11,
         "商品【青岛啤酒】实际数不能小于零！"},
        {"goods counted twice",
         "INSERT INTO SR_TallybookDetail (PanDianDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, ChengBenDJ, LingShouDJ, "
         "ShiJiShu) VALUES ('PD20240501001', 2, '0101', '青岛啤酒', '箱', 0, 1200000, 10000)",
         "单据【PD20240501001】审核出错！\r错误代码: 13\r错误原因: 商品【青岛啤酒】录入信息重复！", 13,
         "商品【青岛啤酒】录入信息重复！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine.execute("DELETE FROM SR_AccountSum");
        engine.execute("DELETE FROM SR_Store");
        engine.execute("DELETE FROM SR_TallybookDetail");
        engine.execute("DELETE FROM SR_Tallybook");
        move("0101", 50000, true, 1, "RK20240501001");
        storeBill("PD20240501001", {{"0101", 9}});
        engine.execute("UPDATE SR_TallybookDetail SET ChengBenDJ = 0");
        openTallybook(1);
        ASSERT_EQ(tally->BillNo, "PD20240501001");
        engine.execute(c.elsewhere);
        boxes.clear();
        approveShown({Answer::Yes});
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.shown));
        const auto [code, reason] = approveElsewhere("PD20240501001");
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(stockOf("0101"), 50000);
        EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_AccountSum"), 1);
        EXPECT_EQ(tally->EditMode, 5);
        delete tally.data();
    }
}

} // namespace
} // namespace stock::tallybook
