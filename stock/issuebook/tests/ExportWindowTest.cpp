#include "ExportWindowFixture.h"
#include "stock/testing/BillGridDriver.h"
#include <QAbstractItemModel>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QTableView>
#include <QToolButton>

using ui::Answer;

namespace stock::issuebook {
namespace {

using testing::ExportWindowFixture;

class ExportWindow : public ExportWindowFixture {
protected:
    // An approved requisition request of the sales warehouse 00001 to 00002, in small units.
    void addRequest(const QString &number, const QList<std::pair<QString, qint64>> &lines)
    {
        admin.execute("INSERT INTO SR_Request (ShenQingDH, ShenQingLB, KuFangBM, ChuKuDW, ShenQingR, ShenQingRQ, DanJuZT) "
                      "VALUES (?, 0, '00001', '00002', '2', '2024-05-01 09:00:00', 2)",
                      {number});
        int line = 1;
        for (const auto &[code, smallUnits] : lines)
            admin.execute("INSERT INTO SR_RequestDetail (ShenQingDH, MingXiXL, ShangPinBM, ShuLiang, BeiZhu) "
                          "VALUES (?, ?, ?, ?, '冷藏')",
                          {number, line++, code, smallUnits * 10000});
    }

    // New bill, the first request the picker offers copied in.
    void newBillFromRequest()
    {
        window->btnAppend->click();
        ASSERT_EQ(window->EditMode, 0);
        ASSERT_TRUE(window->btnLydh->isEnabled());
        int offered = -1;
        ui::testing::onNextModal<TfrmBillSelect>([&](TfrmBillSelect *picker) {
            offered = picker->list().recordCount();
            picker->btnOk->click();
        });
        window->btnLydh->click();
        EXPECT_EQ(offered, 1);
    }

    // Clicks a cell of line row as a keeper does and presses Enter; the column selected then.
    QString enterOn(int row, const QString &field)
    {
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QTableView &grid = *window->dbgBillDetail;
        const QModelIndex index = stock::testing::lineCell(*window, row, field);
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
        ui::testing::pressAtFocus(Qt::Key_Return);
        stock::testing::settleGrid();
        return selectedField();
    }

    void approve()
    {
        boxes.answerNext(Answer::Yes);
        window->btnCheck->click();
    }
};

TEST_F(ExportWindow, LossBillWithBatchLinesIsSavedApprovedAndPrinted)
{
    const QString tomorrow = serverDate(1);
    addStock("00002", "0101", 10, 0, {{"B2", "2020-01-01", 80050, 4}, {"B1", tomorrow, 75000, 6}});
    addStock("00002", "0102", 3, 0, {{"B7", QVariant(), 91000, 3}});
    openWindow(4);
    EXPECT_EQ(window->pgcBillDetail->tabText(window->pgcBillDetail->indexOf(window->tsBatchDetail())), "批次明细");
    window->btnAppend->click();
    ASSERT_EQ(window->EditMode, 0);

    // A batch not yet expired: the loss is asked for. The look-up shows the stock in units.
    window->mnuAddDetail->trigger();
    window->dbgBillDetail->setCurrentIndex(stock::testing::lineCell(*window, 0, "ShangPinBM"));
    QString shownStock;
    ui::testing::onNextModal<TfrmCodeSelect>([&](TfrmCodeSelect *popup) {
        const QAbstractItemModel *model = popup->dbgList->model();
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->headerData(column, Qt::Horizontal).toString() == "库存数")
                shownStock = model->index(0, column).data().toString();
        QTest::keyClick(popup->edtCode, Qt::Key_Return);
    });
    QTest::keyClick(window->dbgBillDetail, 'q');
    EXPECT_EQ(shownStock, "10");
    EXPECT_EQ(selectedField(), "PiHao");
    boxes.answerNext(Answer::Yes);
    typeIntoCell(0, "PiHao", "B1");
    EXPECT_EQ(boxTexts(), QStringList({"该批号商品还未过期，您确定需要进行报损吗？"}));
    EXPECT_EQ(selectedField(), "ChuKuCBDJ");
    EXPECT_EQ(window->QryBillDetail->text(0, "XiaoQi"), tomorrow);
    typeIntoCell(0, "ChuKuCBDJ", "7.5");
    EXPECT_EQ(selectedField(), "ShuLiang");
    // More than the batch holds is warned at once.
    typeIntoCell(0, "ShuLiang", "7");
    EXPECT_EQ(boxes.last().text, "商品【青岛啤酒】批号B1当前库存只有6箱，不能出库！");
    typeIntoCell(0, "ShuLiang", "3");
    EXPECT_EQ(selectedField(), "BeiZhu");

    window->mnuAddDetail->trigger();
    chooseGoods(1, 'x');
    typeIntoCell(1, "PiHao", "B7");
    typeIntoCell(1, "ShuLiang", "2");
    window->mnuAddDetail->trigger();
    chooseGoods(2, 'q');
    typeIntoCell(2, "PiHao", "B2");
    typeIntoCell(2, "ChuKuCBDJ", "8.005");
    typeIntoCell(2, "ShuLiang", "4");
    // Expired and undated batches are taken without a question.
    EXPECT_EQ(boxes.count(), 2);

    window->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    EXPECT_EQ(texts("SELECT MingXiXL, PiCiXL, ShangPinBM, PiHao, XiaoQi, CanKaoCBDJ, ChuKuCBDJ, LingShouDJ, ShuLiang "
                    "FROM SR_ExportDetailBatch ORDER BY MingXiXL, PiCiXL"),
              QStringList({"1|1|0101|B1|" + tomorrow + "|75000|75000|1200000|30000",
                           "1|2|0101|B2|2020-01-01|80050|80050|1200000|40000",
                           "2|1|0102|B7|-|91000|91000|1500000|20000"}));
    EXPECT_EQ(texts("SELECT ChuKuLB, RuKuDW, KuFangBM, DanJuZT FROM SR_Export"), QStringList({"4|-|00002|0"}));

    approve();
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】审核成功！");
    EXPECT_EQ(texts("SELECT ShangPinBM, KuCunShu FROM SR_Store ORDER BY ShangPinBM"), QStringList({"0101|30000", "0102|10000"}));
    EXPECT_EQ(texts("SELECT PiHao, KuCunShu FROM SR_StoreBatch ORDER BY PiHao"),
              QStringList({"B1|30000", "B2|0", "B7|10000"}));
    EXPECT_EQ(texts("SELECT FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, PiHao, ShuLiang, CBDJ FROM SR_AccountSum ORDER BY ID"),
              QStringList({"0|2|4|" + number + "|1|B1|30000|75000", "0|2|4|" + number + "|1|B2|40000|80050",
                           "0|2|4|" + number + "|2|B7|20000|91000"}));
    EXPECT_EQ(window->edtZt->text(), "已审核");

    const QString printed = printedText();
    for (const char *expected : {"批号", "青岛啤酒", "喜力啤酒", "B1", "B2", "B7", "8.005", "32.02", "72.72", "1,140.00"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n" << printed.toStdString();
    EXPECT_TRUE(printed.contains(number)) << printed.toStdString();
}

TEST_F(ExportWindow, RequisitionCopiedFromARequestIssuesTheOldestBatchesFirst)
{
    addStock("00002", "0101", 10, 0, {{"B2", "2020-01-01", 80050, 4}, {"B1", serverDate(1), 75000, 6}});
    addStock("00002", "0102", 3, 0, {{"B7", QVariant(), 91000, 3}});
    // 120 small units are 5 packages; 36 are 1.5, rounded to 2.
    addRequest("SL001", {{"0101", 120}, {"0102", 36}});
    openWindow(0);
    newBillFromRequest();
    EXPECT_EQ(comboValue(window->cboRkkw), "00001");
    EXPECT_EQ(window->edtLydh->text(), "SL001");
    EXPECT_FALSE(window->cboRkkw->isEnabled());
    ASSERT_EQ(window->QryBillDetail->count(), 2);
    EXPECT_EQ(window->QryBillDetail->value(0, "ShuLiang").toLongLong(), 50000);
    EXPECT_EQ(window->QryBillDetail->value(1, "ShuLiang").toLongLong(), 20000);

    window->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    EXPECT_EQ(texts("SELECT ChuKuLB, RuKuDW, LaiYuanDH FROM SR_Export"), QStringList({"0|00001|SL001"}));
    EXPECT_EQ(texts("SELECT MingXiXL, ShangPinBM, DanWei, LingShouDJ, ShuLiang, BeiZhu FROM SR_ExportDetail ORDER BY MingXiXL"),
              QStringList({"1|0101|箱|1200000|50000|冷藏", "2|0102|箱|1500000|20000|冷藏"}));
    EXPECT_EQ(texts("SELECT DanJuZT FROM SR_Request"), QStringList({"3"}));

    approve();
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】审核成功！");
    EXPECT_EQ(texts("SELECT ShangPinBM, KuCunShu FROM SR_Store ORDER BY ShangPinBM"), QStringList({"0101|50000", "0102|10000"}));
    EXPECT_EQ(texts("SELECT PiHao, KuCunShu FROM SR_StoreBatch ORDER BY PiHao"),
              QStringList({"B1|50000", "B2|0", "B7|10000"}));
    EXPECT_EQ(texts("SELECT MingXiXL, PiCiXL, PiHao, ShuLiang, ChuKuCBDJ FROM SR_ExportDetailBatch ORDER BY MingXiXL, PiCiXL"),
              QStringList({"1|1|B2|40000|80050", "1|2|B1|10000|75000", "2|1|B7|20000|91000"}));
    EXPECT_EQ(texts("SELECT MingXiXL, PiHao, ShuLiang, CBDJ, LingShouDJ FROM SR_AccountSum ORDER BY ID"),
              QStringList({"1|B2|40000|80050|1200000", "1|B1|10000|75000|1200000", "2|B7|20000|91000|1500000"}));
    // The approval's batches show beside the plain lines.
    EXPECT_EQ(window->batchLines()->count(), 3);

    const QString printed = printedText();
    for (const char *expected : {"商品出库单", "青岛啤酒", "喜力啤酒", "冷藏", "SL001"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n" << printed.toStdString();

    // A double-click on the second plain line shows its first batch.
    QTableView &plain = *window->dbgBillDetailPlain();
    const QModelIndex second = plain.model()->index(1, 1);
    QTest::mouseClick(plain.viewport(), Qt::LeftButton, {}, plain.visualRect(second).center());
    QTest::mouseDClick(plain.viewport(), Qt::LeftButton, {}, plain.visualRect(second).center());
    EXPECT_EQ(window->pgcBillDetail->currentWidget(), window->tsBatchDetail());
    EXPECT_EQ(window->dbgBillDetailBatch()->currentIndex().row(), 2);
    EXPECT_EQ(window->batchLines()->text(2, "PiHao"), "B7");
}

// A request is copied as typed lines would be posted: a line the post refuses
// stops the import with its text, and a requester outside the counterpart list
// leaves no counterpart chosen.
TEST_F(ExportWindow, ARequestsLinesMeetThePostChecksAndItsRequesterReplacesTheCounterpart)
{
    addStock("00002", "0101", 10, 0, {{"B1", serverDate(1), 75000, 10}});
    struct Case {
        const char *requester;
        QList<std::pair<QString, qint64>> lines;
        const char *refusal; // nullptr: copied whole
        const char *counterpart;
        const char *selected;
    };
    const Case cases[] = {
        {"00001", {{"0101", 48}}, nullptr, "00001", ""},
        {"00003", {{"0101", 48}}, nullptr, "", ""},
        {"00001", {{"0101", 48}, {"0999", 48}}, "商品名称不能为空！", "00001", "ShangPinBM"},
        {"00001", {{"0101", 5}}, "数量不能小于等于零！", "00001", "ShuLiang"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : c.requester);
        delete window.data();
        admin.execute("UPDATE SR_Request SET DanJuZT = 3");
        const QString number = QString("SL%1").arg(++n);
        addRequest(number, c.lines);
        admin.execute("UPDATE SR_Request SET KuFangBM = ? WHERE ShenQingDH = ?", {c.requester, number});
        openWindow(0);
        window->btnAppend->click();
        // Chosen by hand before the import.
        selectComboValue(window->cboRkkw, "00001");
        boxes.clear();
        ui::testing::onNextModal<TfrmBillSelect>([](TfrmBillSelect *picker) { picker->btnOk->click(); });
        window->btnLydh->click();
        EXPECT_EQ(comboValue(window->cboRkkw), QString::fromUtf8(c.counterpart));
        EXPECT_EQ(window->edtLydh->text(), number);
        if (!c.refusal) {
            EXPECT_EQ(boxTexts(), QStringList());
            continue;
        }
        const QString refusal = QString::fromUtf8(c.refusal);
        EXPECT_EQ(boxTexts(), QStringList({refusal, "导入申领单明细信息出错！\r错误原因：" + refusal}));
        EXPECT_EQ(window->QryBillDetail->count(), c.lines.size());
        EXPECT_EQ(selectedField(), QString::fromUtf8(c.selected));
        EXPECT_EQ(window->dbgBillDetail->currentIndex().row(), c.lines.size() - 1);
    }
    // Without a counterpart the bill is refused before anything is written.
    delete window.data();
    admin.execute("UPDATE SR_Request SET DanJuZT = 3");
    addRequest("SL9", {{"0101", 48}});
    admin.execute("UPDATE SR_Request SET KuFangBM = '00003' WHERE ShenQingDH = 'SL9'");
    openWindow(0);
    newBillFromRequest();
    boxes.clear();
    window->btnSave->click();
    EXPECT_EQ(boxTexts(), QStringList({"入库库位不能为空！"}));
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_Export").toInt(), 0);
    EXPECT_EQ(texts("SELECT DanJuZT FROM SR_Request WHERE ShenQingDH = 'SL9'"), QStringList({"2"}));
}

// New and Modify start at the counterpart where the bill names one (unless a
// modified bill took it from its request), else at the issuing person, whose
// change is no change of the bill; Enter on a line's amounts goes to 备注.
TEST_F(ExportWindow, FocusStartsAtTheCounterpartAndEnterOnTheAmountsGoesToTheRemark)
{
    addStock("00002", "0101", 10, 0, {{"B1", serverDate(-1), 75000, 10}});
    struct Case {
        int type;
        const char *newFocus;
    };
    for (const Case &c : {Case{0, "cboRkkw"}, Case{1, "cboRkkw"}, Case{5, "cboRkkw"}, Case{2, "cboCkr"},
                          Case{4, "cboCkr"}}) {
        SCOPED_TRACE(c.type);
        delete window.data();
        openWindow(c.type);
        window->btnAppend->click();
        ASSERT_EQ(window->EditMode, 0);
        ASSERT_NE(window->focusWidget(), nullptr);
        EXPECT_EQ(window->focusWidget()->objectName(), c.newFocus);
        window->cboPerson->setCurrentIndex(window->cboPerson->currentIndex() == 0 ? 1 : 0);
        EXPECT_FALSE(window->Modified);
    }

    // A loss bill: Enter on 成本金额 and 零售金额 goes to 备注.
    delete window.data();
    openWindow(4);
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    typeIntoCell(0, "PiHao", "B1");
    EXPECT_EQ(enterOn(0, "ChuKuCBJE"), "BeiZhu");
    EXPECT_EQ(enterOn(0, "LingShouJE"), "BeiZhu");

    // A requisition typed by hand: 零售金额 to 备注; saved, then modified from the counterpart.
    delete window.data();
    openWindow(0);
    window->btnAppend->click();
    selectComboValue(window->cboRkkw, "00001");
    EXPECT_TRUE(window->Modified);
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    EXPECT_EQ(enterOn(0, "LingShouJE"), "BeiZhu");
    window->btnSave->click();
    ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
    window->btnModify->click();
    ASSERT_EQ(window->EditMode, 1);
    EXPECT_EQ(window->focusWidget()->objectName(), "cboRkkw");
    // With a source number the counterpart is the request's: the person first.
    window->btnCancel->click();
    admin.execute("UPDATE SR_Export SET LaiYuanDH = 'SL001'");
    window->btnSearch->click();
    window->btnModify->click();
    ASSERT_EQ(window->EditMode, 1);
    EXPECT_EQ(window->edtLydh->text(), "SL001");
    EXPECT_EQ(window->focusWidget()->objectName(), "cboCkr");
    window->cboPerson->setCurrentIndex(window->cboPerson->currentIndex() == 0 ? 1 : 0);
    EXPECT_FALSE(window->Modified);
}

// 说明 and 备注 take Chinese typed through the system's input method; the
// code fields take latin input only.
TEST_F(ExportWindow, TextFieldsTakeAnInputMethodAndCodeFieldsLatinOnly)
{
    addStock("00002", "0101", 10, 0, {{"B1", serverDate(-1), 75000, 10}});
    openWindow(0);
    window->btnAppend->click();
    selectComboValue(window->cboRkkw, "00001");
    // What Qt's input method framework reads before it sends a composition.
    for (QWidget *text : {static_cast<QWidget *>(window->edtSm), static_cast<QWidget *>(window->dbgBillDetail)}) {
        SCOPED_TRACE(text->objectName().toStdString());
        EXPECT_TRUE(text->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_FALSE(text->inputMethodHints() & Qt::ImhLatinOnly);
    }
    // The source number: latin only (an editable line edit keeps the attribute, the hint rules).
    EXPECT_TRUE(window->edtLydh->inputMethodHints() & Qt::ImhLatinOnly);
    window->mnuAddDetail->trigger();
    bool lookupLatin = false;
    ui::testing::onNextModal<TfrmCodeSelect>([&](TfrmCodeSelect *popup) {
        lookupLatin = !popup->edtCode->testAttribute(Qt::WA_InputMethodEnabled)
                      && (popup->edtCode->inputMethodHints() & Qt::ImhLatinOnly);
        QTest::keyClick(popup->edtCode, Qt::Key_Return);
    });
    window->dbgBillDetail->setCurrentIndex(stock::testing::lineCell(*window, 0, "ShangPinBM"));
    QTest::keyClick(window->dbgBillDetail, 'q');
    EXPECT_TRUE(lookupLatin);

    // A composition, then its commit, as the input method sends them.
    const auto compose = [](QWidget *target, const QString &preedit, const QString &committed) {
        QInputMethodEvent composing(preedit, {});
        QCoreApplication::sendEvent(target, &composing);
        QInputMethodEvent commit;
        commit.setCommitString(committed);
        QCoreApplication::sendEvent(target, &commit);
    };
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->edtSm->setFocus();
    compose(window->edtSm, "wuyue", "五月补货");
    EXPECT_EQ(window->edtSm->text(), "五月补货");
    // 备注: the composition opens the cell's editor, the commit fills it.
    QTableView &grid = *window->dbgBillDetail;
    grid.setFocus();
    grid.setCurrentIndex(stock::testing::lineCell(*window, 0, "BeiZhu"));
    QInputMethodEvent composing("leng", {});
    QCoreApplication::sendEvent(&grid, &composing);
    QWidget *editor = grid.indexWidget(grid.currentIndex());
    ASSERT_NE(editor, nullptr);
    QInputMethodEvent commit;
    commit.setCommitString("冷藏");
    QCoreApplication::sendEvent(editor, &commit);
    QTest::keyClick(editor, Qt::Key_Return);
    stock::testing::settleGrid();
    EXPECT_EQ(window->QryBillDetail->text(0, "BeiZhu"), "冷藏");

    window->btnSave->click();
    ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
    EXPECT_EQ(texts("SELECT ShuoMing FROM SR_Export"), QStringList({"五月补货"}));
    EXPECT_EQ(texts("SELECT BeiZhu FROM SR_ExportDetail"), QStringList({"冷藏"}));
}

// A request picked while modifying a bill that had none is consumed by the
// save as a new bill's is, so it cannot feed a second bill.
TEST_F(ExportWindow, ARequestPickedWhileModifyingIsConsumed)
{
    addStock("00002", "0101", 10, 0, {{"B1", serverDate(1), 75000, 10}});
    openWindow(0);
    window->btnAppend->click();
    selectComboValue(window->cboRkkw, "00001");
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    window->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    addRequest("SL001", {{"0101", 48}});
    window->btnModify->click();
    ASSERT_EQ(window->EditMode, 1);
    ui::testing::onNextModal<TfrmBillSelect>([](TfrmBillSelect *picker) { picker->btnOk->click(); });
    window->btnLydh->click();
    EXPECT_EQ(window->edtLydh->text(), "SL001");
    window->QryBillDetail->removeLine(0); // the typed line gives way to the request's
    window->btnSave->click();
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    EXPECT_EQ(texts("SELECT LaiYuanDH FROM SR_Export"), QStringList({"SL001"}));
    EXPECT_EQ(texts("SELECT DanJuZT FROM SR_Request"), QStringList({"3"}));
    // Saved again unchanged: the request is not read or consumed a second time.
    window->btnModify->click();
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
}

// A mistyped quantity or cost is refused in the window's own words, typed as
// a keeper types, and the cell is selected again with the line unchanged.
TEST_F(ExportWindow, MistypedQuantitiesAndCostsAreRefusedWithTheirOwnTexts)
{
    addStock("00002", "0101", 10, 0, {{"B1", serverDate(-1), 75000, 10}});
    struct Case {
        int type;
        const char *field;
        const char *typed;
        const char *refusal;
    };
    const Case cases[] = {
        {0, "ShuLiang", "abc", "输入的数量无效！"},   {0, "ShuLiang", "2.5", "输入的数量无效！"},
        {0, "ShuLiang", "-3", "数量不能小于等于零！"}, {0, "ShuLiang", "0", "数量不能小于等于零！"},
        {4, "ShuLiang", "1.23456", "输入的数量无效！"}, {4, "ShuLiang", "-1", "数量不能小于等于零！"},
        {4, "ChuKuCBDJ", "abc", "输入的成本价无效！"}, {4, "ChuKuCBDJ", "-2", "成本价不能小于等于零！"},
    };
    int type = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        if (c.type != type) {
            type = c.type;
            delete window.data();
            openWindow(type);
            window->btnAppend->click();
            window->mnuAddDetail->trigger();
            chooseGoods(0, 'q');
            if (type == 4) {
                typeIntoCell(0, "PiHao", "B1");
                // The reference cost's amount beside the issue cost's, both from the batch.
                const TBillLines &lines = *window->QryBillDetail;
                EXPECT_EQ(lines.onCalcField(0, "CanKaoCBJE").toLongLong(), 75000);
                EXPECT_EQ(lines.onCalcField(0, "ChuKuCBJE").toLongLong(), 75000);
            }
        }
        const QVariantList before = window->QryBillDetail->rows().at(0);
        boxes.showRealBoxes(true); // answered as a keeper does, with Enter
        EXPECT_EQ(stock::testing::typeIntoCellAsKeeper(*window, 0, c.field, c.typed),
                  QStringList({QString::fromUtf8(c.refusal)}));
        boxes.showRealBoxes(false);
        EXPECT_EQ(selectedField(), c.field);
        EXPECT_EQ(window->QryBillDetail->rows().at(0), before);
    }
    // A zero cost is a number: it stays, and Enter's cost test refuses it.
    boxes.showRealBoxes(true);
    EXPECT_EQ(stock::testing::typeIntoCellAsKeeper(*window, 0, "ChuKuCBDJ", "0"), QStringList({"成本价不能小于等于零！"}));
    boxes.showRealBoxes(false);
    EXPECT_EQ(selectedField(), "ChuKuCBDJ");
}

TEST_F(ExportWindow, BadInputIsRefusedWithItsMessageAndNothingIsWritten)
{
    addStock("00002", "0101", 10, 0, {{"B2", "2020-01-01", 80050, 4}, {"B1", serverDate(1), 75000, 6}});
    addStock("00002", "0102", 3, 0, {{"B7", QVariant(), 91000, 3}});
    openWindow(0);

    // More than the stock.
    addRequest("SL001", {{"0102", 96}});
    newBillFromRequest();
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "商品【喜力啤酒】当前库存只有3箱，不能出库！");
    EXPECT_EQ(window->EditMode, 0);

    // The request consumed meanwhile by another workstation.
    window->QryBillDetail->setValue(0, "ShuLiang", QVariant::fromValue<qint64>(20000));
    admin.execute("UPDATE SR_Request SET DanJuZT = 3");
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "来源单据【SL001】已经执行！");
    EXPECT_EQ(window->EditMode, 0);
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_Export").toInt(), 0);
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_ExportDetail").toInt(), 0);

    // A loss of a batch that does not exist.
    delete window.data();
    openWindow(4);
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    typeIntoCell(0, "PiHao", "B9");
    EXPECT_EQ(boxes.last().text, "商品【青岛啤酒】取出库成本价出错！\r错误代码: 1\r错误原因: 商品【0101】不存在批号为B9的库存信息！");
    EXPECT_EQ(selectedField(), "PiHao");
    typeIntoCell(0, "ChuKuCBDJ", "1");
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "商品【青岛啤酒】不存在批号为B9的库存信息,不能出库！");
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_ExportDetailBatch").toInt(), 0);
}

TEST_F(ExportWindow, ApprovalAfterTheWarehouseTurnedToBatchesIsRefusedWhole)
{
    useWarehouse("00003");
    addStock("00003", "0101", 5, 81234);
    addStock("00003", "0201", 5, 30000);
    openWindow(2);
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    typeIntoCell(0, "ShuLiang", "2");
    window->mnuAddDetail->trigger();
    chooseGoods(1, 'z');
    typeIntoCell(1, "ShuLiang", "5");
    window->btnSave->click();
    const QString number = todaysNumber(1);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    // Another workstation switches the warehouse to batches before the approval.
    admin.execute("UPDATE SR_Sys_StoreRoom SET ChuKuFS = 1 WHERE KuFangBM = '00003'");
    approve();
    EXPECT_EQ(boxes.last().text, "单据【" + number + "】审核出错！\r错误代码: 13\r错误原因: 商品【青岛啤酒】批次库存只有0箱，不能出库！");
    EXPECT_EQ(window->EditMode, 5);
    EXPECT_EQ(texts("SELECT ShangPinBM, KuCunShu FROM SR_Store WHERE KuFangBM = '00003' ORDER BY ShangPinBM"),
              QStringList({"0101|50000", "0201|50000"}));
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_AccountSum").toInt(), 0);
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM SR_ExportDetailBatch").toInt(), 0);
    EXPECT_EQ(texts("SELECT DanJuZT FROM SR_Export"), QStringList({"0"}));
}

} // namespace
} // namespace stock::issuebook
