/*
 * Drives the bill window as a user would and checks three things after each step: the boxes shown,
 * the state of the window, and the rows in the database. The fixture provides the warehouse, the
 * goods and a recorder for boxes; its answers are queued before the click that asks, because the
 * click does not return until the box is closed. Quantities and prices are stored in
 * ten-thousandths, so 12.5 typed is 125000 stored. EditMode is 0 for a new bill, 1 for a change
 * and 5 for browsing, and a refused action has to leave it as it was.
 */
#include "BillWindowFixture.h"
#include "TfrmReportPreview.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using ui::Answer;
using ui::testing::onNextModal;

namespace stock {
namespace {

using testing::BillWindowFixture;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class BillWindow : public BillWindowFixture {};

TEST_F(BillWindow, OpensOnTheFirstBillOfTheWarehouseAndType)
{
    // Three bills belong to warehouse 00002, one of them voided, and a fourth to 00001. The list
    // must hold 3, so voided bills are included at first and the other warehouse's bill is not.
    storeBill("PD20240501001", {{"0101", 2}, {"0102", 3}});
    storeBill("PD20240501002", {{"0201", 1}});
    storeBill("PD20240501003", {{"0201", 1}}, 1);
    engine.execute("INSERT INTO SR_Tallybook (PanDianDH, KuFangBM, PanDianLB, ZhiDanR, ZhiDanRQ) "
                   "VALUES ('PD20240501009', '00001', 1, '1', ?)",
                   {SysData->ServerDateTime().toString("yyyy-MM-dd HH:mm:ss")});
    openWindow();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(window->windowTitle(), "测试盘点");
    EXPECT_EQ(window->QryBillList->recordCount(), 3);
    EXPECT_EQ(window->BillNo, "PD20240501001");
    EXPECT_EQ(window->edtDjhm->text(), "PD20240501001");
    EXPECT_EQ(window->edtZdr->text(), "系统管理员");
    EXPECT_EQ(window->edtZt->text(), "正常");
    EXPECT_EQ(window->edtKfzg->text(), "赵敏");
    EXPECT_EQ(comboValue(window->cboPerson), "1");
    EXPECT_EQ(window->cboBillType->currentText(), "期间盘点");
    // LineCount follows the bill that is shown, here the two lines of the first one.
    EXPECT_EQ(window->LineCount, 2);
    EXPECT_EQ(window->QryBillDetail->text(1, "ShangPinMC"), "喜力啤酒");
    EXPECT_EQ(window->EditMode, 5);
    EXPECT_FALSE(window->Modified);
    EXPECT_EQ(window->btnDelete->text(), "作废");

    // The voided bill shows the restore button; the state criterion narrows the list.
    window->btnLastClick();
    EXPECT_EQ(window->BillNo, "PD20240501003");
    EXPECT_EQ(window->btnDelete->text(), "恢复");
    // The values are the stored states: 1 finds the single voided bill, and 2 finds nothing
    // because none is approved.
    ASSERT_TRUE(selectComboValue(window->cboDjzt, "1"));
    window->btnSearch->click();
    EXPECT_EQ(window->QryBillList->recordCount(), 1);
    ASSERT_TRUE(selectComboValue(window->cboDjzt, "2"));
    window->btnRefresh->click();
    EXPECT_EQ(window->QryBillList->recordCount(), 0);
    // An empty list must also clear the header fields and the lines, or the bill shown before
    // would still look selected.
    EXPECT_EQ(window->BillNo, "");
    EXPECT_EQ(window->edtDjhm->text(), "");
    EXPECT_EQ(window->QryBillDetail->count(), 0);

    // An end date before the start date leaves the list as it is.
    window->cboDjzt->setCurrentIndex(0);
    window->btnSearch->click();
    // One day before the start date is the smallest range that is the wrong way round. The list
    // keeps its 3 rows because the search is refused before it runs.
    window->dtpJzrq->setDate(window->dtpQsrq->date().addDays(-1));
    window->btnSearch->click();
    EXPECT_EQ(boxes.last().text, "开始日期不能大于结束日期！");
    EXPECT_EQ(boxes.last().caption, "VQ提示");
    EXPECT_EQ(window->QryBillList->recordCount(), 3);
}

TEST_F(BillWindow, NewBillIsSavedWithItsLinesAndTheNumberTakenAtSave)
{
    openWindow();
    window->btnAppend->click();
    ASSERT_EQ(window->EditMode, 0);
    // Worked out from the server's date, as the number carries the day: PD, then yyyyMMdd, then
    // 001.
    const QString number = todaysNumber(1);
    EXPECT_EQ(window->edtDjhm->text(), number);
    EXPECT_EQ(window->edtZdr->text(), "系统管理员");
    EXPECT_EQ(window->edtKfzg->text(), "赵敏");
    EXPECT_EQ(comboValue(window->cboStoreRoom), "00002");
    EXPECT_EQ(comboValue(window->cboBillType), "1");
    EXPECT_EQ(comboValue(window->cboPerson), "1");
    EXPECT_FALSE(window->btnAppend->isEnabled());
    EXPECT_TRUE(window->btnSave->isEnabled());
    // Peeking took nothing.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Sys_SerialNo WHERE QianZhui = 'PD'"), 0);

    window->mnuAddDetail->trigger();
    // The letter is matched against the goods' PinYinMa: q finds only QDPJ, hence exactly one row
    // offered. Choosing it also fills the name, unit and price of the line.
    chooseGoods(0, 'q', 1);
    EXPECT_EQ(window->QryBillDetail->text(0, "ShangPinBM"), "0101");
    EXPECT_EQ(window->QryBillDetail->text(0, "DanWei"), "箱");
    EXPECT_EQ(window->QryBillDetail->value(0, "LingShouDJ").toLongLong(), 1200000);
    typeIntoCell(0, "ShiJiShu", "12.5");
    EXPECT_TRUE(window->Modified);
    // Enter on the last column went on to a new line.
    ASSERT_EQ(window->QryBillDetail->count(), 2);
    chooseGoods(1, 'z', 1);
    typeIntoCell(1, "ShiJiShu", "3");
    // The blanks around the text are there to show that the note is trimmed before it is stored.
    window->edtSm->setText("  月中盘点  ");

    window->btnSave->click();
    // Comparing the whole list of boxes also proves that no question or warning came up on the
    // way.
    ASSERT_EQ(boxTexts(), QStringList({"单据【" + number + "】保存成功！"}));
    EXPECT_EQ(window->EditMode, 5);
    EXPECT_EQ(window->BillNo, number);
    EXPECT_FALSE(window->Modified);
    // The list has been read again and stands on the new bill, so browsing goes on from there.
    EXPECT_EQ(window->QryBillList->asString("PanDianDH"), number);

    const auto header = rows("SELECT KuFangBM, PanDianLB, KuFangZG, PanDianR, ShuoMing, ZhiDanR, ShenHeR, ShenHeRQ, "
                             "DanJuZT, QiJianBM FROM SR_Tallybook WHERE PanDianDH = ?",
                             {number});
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0][0].toString(), "00002");
    EXPECT_EQ(header[0][1].toInt(), 1);
    EXPECT_EQ(header[0][2].toString(), "2");
    EXPECT_EQ(header[0][3].toString(), "1");
    EXPECT_EQ(header[0][4].toString(), "月中盘点");
    EXPECT_EQ(header[0][5].toString(), "1");
    // The approver and the approval time stay null until approval, rather than becoming empty
    // texts.
    EXPECT_TRUE(header[0][6].isNull());
    EXPECT_TRUE(header[0][7].isNull());
    EXPECT_EQ(header[0][8].toInt(), 0);
    // A single blank is the stored mark of a bill whose period is not closed; a period such as
    // 202405 makes later saves refuse.
    EXPECT_EQ(header[0][9].toString(), " ");
    const auto lines = rows("SELECT MingXiXL, ShangPinBM, ShiJiShu FROM SR_TallybookDetail WHERE PanDianDH = ? "
                            "ORDER BY MingXiXL",
                            {number});
    // Only the two filled lines are stored: Enter on the last column opens a further line, and a
    // line without goods is not written.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QVariantList({1, "0101", 125000}));
    EXPECT_EQ(lines[1], QVariantList({2, "0201", 30000}));
    // The counter stands at 1, so the save took exactly one number, the one the window had shown.
    EXPECT_EQ(scalarInt("SELECT LiuShuiXL FROM SR_Sys_SerialNo WHERE QianZhui = 'PD'"), 1);
}

TEST_F(BillWindow, PeekedNumberGivesWayToANumberTakenElsewhere)
{
    openWindow();
    window->btnAppend->click();
    EXPECT_EQ(window->edtDjhm->text(), todaysNumber(1));
    // Another workstation saves a bill in between.
    db::StoredProc take(&engine, "sp_SR_GetSerialNo");
    // These inputs select the series the window's bills use, as the number returned below
    // confirms.
    take.setParam("@LeiBieBM", 8);
    take.setParam("@QuZhiLB", 1);
    take.execProc();
    // The number still shown in the window is now used up, so saving under it would give two bills
    // the same number.
    ASSERT_EQ(take.param("@LiuShuiHM").toString(), todaysNumber(1));
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'x');
    typeIntoCell(0, "ShiJiShu", "1");
    window->btnSave->click();
    // The save takes its own number from the series and gets 002; the number shown earlier was
    // only a preview.
    EXPECT_EQ(boxes.last().text, "单据【" + todaysNumber(2) + "】保存成功！");
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Tallybook WHERE PanDianDH = ?", {todaysNumber(2)}), 1);
}

TEST_F(BillWindow, ModifiedBillReplacesItsLinesNumberedAgain)
{
    storeBill("PD20240501001", {{"0101", 2}, {"0102", 3}, {"0201", 4}});
    // Another maker and an old time are set so that the checks at the end can tell a rewritten
    // header from an untouched one.
    engine.execute("UPDATE SR_Tallybook SET ZhiDanR = '2', ZhiDanRQ = '2024-05-01 08:00:00' WHERE PanDianDH = 'PD20240501001'");
    openWindow();
    // The making time was moved back to 2024, so the search has to start there to find the bill.
    window->dtpQsrq->setDate(QDate(2024, 5, 1));
    window->btnSearch->click();
    ASSERT_EQ(window->BillNo, "PD20240501001");
    window->btnModify->click();
    ASSERT_EQ(window->EditMode, 1);
    // The delete item works on the grid's current row, here the second line, 喜力啤酒.
    window->dbgBillDetail->setCurrentIndex(window->QryBillDetail->index(1, 0));
    boxes.answerNext(Answer::Yes);
    window->mnuDelDetail->trigger();
    EXPECT_EQ(boxes.last().text, "您确定要删除当前选择的【喜力啤酒】商品信息吗？");
    // After the deletion the third line has moved up to row 1, so 7.25 goes to goods 0201.
    typeIntoCell(1, "ShiJiShu", "7.25");
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "单据【PD20240501001】保存成功！");
    EXPECT_EQ(rows("SELECT MingXiXL, ShangPinBM, ShiJiShu FROM SR_TallybookDetail WHERE PanDianDH = 'PD20240501001' "
                   "ORDER BY MingXiXL"),
              QList<QVariantList>({{1, "0101", 20000}, {2, "0201", 72500}}));
    // The maker and making time are the current ones again.
    const auto maker = rows("SELECT ZhiDanR, ZhiDanRQ FROM SR_Tallybook WHERE PanDianDH = 'PD20240501001'");
    EXPECT_EQ(maker[0][0].toString(), "1");
    // Times are stored as text with the year first, so comparing the texts also compares the
    // times.
    EXPECT_GT(maker[0][1].toString(), "2024-05-01 08:00:00");
    EXPECT_EQ(window->LineCount, 2);
}

// Each refusal must come as a single box, with no question before it, and leave the window
// browsing. The stored bills stand for the three states: 0 normal, 1 voided, 2 approved.
TEST_F(BillWindow, RefusalsNameTheBill)
{
    storeBill("PD20240501001", {{"0101", 2}});
    storeBill("PD20240501002", {{"0101", 2}}, 1);
    storeBill("PD20240501003", {{"0101", 2}}, 2);
    openWindow();
    struct Case {
        const char *bill;
        // A pointer to member lets the table name a button without a window; it is applied to the
        // open one in the loop.
        QToolButton *TfrmBillBase::*button;
        const char *text;
    };
    const Case cases[] = {
        {"", &TfrmBillBase::btnModify, "请先选择需要修改的单据！"},
        {"", &TfrmBillBase::btnCheck, "请先选择需要审核的单据！"},
        {"", &TfrmBillBase::btnDelete, "请先选择需要作废的单据！"},
        {"PD20240501002", &TfrmBillBase::btnModify, "单据【PD20240501002】已经作废，不能修改！"},
        {"PD20240501002", &TfrmBillBase::btnCheck, "单据【PD20240501002】已经作废，不能审核！"},
        {"PD20240501003", &TfrmBillBase::btnModify, "单据【PD20240501003】已经审核，不能修改！"},
        {"PD20240501003", &TfrmBillBase::btnCheck, "单据【PD20240501003】已经审核！"},
        {"PD20240501003", &TfrmBillBase::btnDelete, "单据【PD20240501003】已经审核，不能作废！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (*c.bill) {
            // Moving the list to a row makes the window take up that bill, including its number
            // and state.
            ASSERT_TRUE(window->QryBillList->locate("PanDianDH", c.bill));
        } else {
            // The list still has rows, so the missing number alone must be enough for the refusal.
            window->BillNo.clear();
        }
        boxes.clear();
        (window->*c.button)->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.last().caption, "VQ提示");
        EXPECT_EQ(window->EditMode, 5);
    }
    // Of the three bills only the first is in state 0, as it was stored, so no click voided or
    // restored one.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Tallybook WHERE DanJuZT = 0"), 1);
}

TEST_F(BillWindow, ChecksBeforeSavingKeepTheEditMode)
{
    openWindow();
    window->btnAppend->click();
    // A bill without goods lines.
    window->mnuAddDetail->trigger();
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "未输入单据明细信息，不能保存或审核！");
    EXPECT_EQ(window->EditMode, 0);
    // The empty line is dropped before the lines are checked, so the grid is empty again after the
    // refusal.
    EXPECT_EQ(window->QryBillDetail->count(), 0);
    // A line its window refuses, then the same goods twice.
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    window->btnSave->click();
    // Goods without a quantity count as a filled line: it is refused and kept, not dropped like an
    // empty one.
    EXPECT_EQ(boxes.last().text, "实际数不能为空！");
    typeIntoCell(0, "ShiJiShu", "1");
    chooseGoods(1, 'q', 1);
    // Set without Enter on purpose: Enter would ask whether to add the quantity to the first line,
    // and the duplicate would never reach the save.
    setCell(1, "ShiJiShu", "2");
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "商品【青岛啤酒】录入信息重复！");
    EXPECT_EQ(window->EditMode, 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Tallybook"), 0);
    // The checks run before a number is taken, so refused saves leave no gaps in the series.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Sys_SerialNo"), 0);
    // Cancel returns to the list's bill in browse mode.
    window->btnCancel->click();
    EXPECT_EQ(window->EditMode, 5);
    EXPECT_EQ(window->QryBillDetail->count(), 0);
}

TEST_F(BillWindow, ASaveFailingInsideItsTransactionKeepsTheTypedLines)
{
    openWindow();
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q', 1);
    // Two complete lines are entered so that the loss of either one after the failed save would
    // show.
    typeIntoCell(0, "ShiJiShu", "12.5");
    chooseGoods(1, 'z', 1);
    typeIntoCell(1, "ShiJiShu", "3");
    // The lines cannot be written: the header written before them is undone.
    engine.execute("ALTER TABLE SR_TallybookDetail RENAME TO SR_TallybookDetail_away");
    window->btnSave->click();
    ASSERT_EQ(boxes.count(), 1);
    // Only the start is compared, as the reason after it is the database engine's own text.
    EXPECT_TRUE(boxes.last().text.startsWith("保存盘点单据信息出错！\r错误原因：")) << boxes.last().text.toStdString();
    EXPECT_EQ(window->EditMode, 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_Tallybook"), 0);
    // The typed lines must outlive the failure, because the second save below writes them without
    // anything being entered again.
    ASSERT_EQ(window->QryBillDetail->count(), 2);
    EXPECT_EQ(window->QryBillDetail->text(0, "ShangPinBM"), "0101");
    EXPECT_EQ(window->QryBillDetail->text(1, "ShangPinBM"), "0201");

    engine.execute("ALTER TABLE SR_TallybookDetail_away RENAME TO SR_TallybookDetail");
    window->btnSave->click();
    // Still the first number of the day: the one taken by the failed save was given back with its
    // transaction.
    const QString number = todaysNumber(1);
    EXPECT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    EXPECT_EQ(rows("SELECT MingXiXL, ShangPinBM, ShiJiShu FROM SR_TallybookDetail WHERE PanDianDH = ? ORDER BY MingXiXL",
                   {number}),
              QList<QVariantList>({{1, "0101", 125000}, {2, "0201", 30000}}));
}

TEST_F(BillWindow, CellsRefuseTextsThatAreNoQuantity)
{
    openWindow();
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    // A valid 5 goes in first, so each refusal can be checked against a value that must survive
    // it.
    typeIntoCell(0, "ShiJiShu", "5");
    // One text for each kind of refusal: not a number, too many decimals, negative, and fifteen
    // digits where fourteen are the limit.
    const std::pair<const char *, const char *> cases[] = {
        {"abc", "实际数【abc】不是有效的数值！"},
        {"1.234", "实际数最多只能有2位小数！"},
        {"-1", "实际数不能为负数！"},
        {"123456789012345", "实际数超出允许的范围！"},
    };
    for (const auto &[typed, text] : cases) {
        SCOPED_TRACE(typed);
        boxes.clear();
        typeIntoCell(0, "ShiJiShu", typed);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(text));
        // The cell keeps its 5, stored as 50000; a refused text neither replaces nor clears it.
        EXPECT_EQ(window->QryBillDetail->value(0, "ShiJiShu").toLongLong(), 50000);
    }
}

TEST_F(BillWindow, ApprovalRunsTheProcedureAndShowsItsRefusal)
{
    storeBill("PD20240501001", {{"0101", 2}, {"0102", 3}});
    // The second line's 5000 is above the test procedure's limit of 1000. The procedure receives
    // the first line's 5 before it gets there, so the refusal has a stock change to undo.
    storeBill("PD20240501002", {{"0101", 5}, {"0201", 5000}});
    openWindow();
    ASSERT_EQ(window->BillNo, "PD20240501001");

    // Declined: nothing happens.
    boxes.answerNext(Answer::No);
    window->btnCheck->click();
    EXPECT_EQ(boxes.last().text, "您确定要审核【PD20240501001】单据吗？");
    EXPECT_EQ(window->edtShr->text(), "");
    EXPECT_EQ(window->EditMode, 5);
    // The window's own approval step is counted here; after a No it must not be reached at all.
    EXPECT_EQ(window->approvalQuestions, 0);

    boxes.clear();
    boxes.answerNext(Answer::Yes);
    window->btnCheck->click();
    ASSERT_EQ(boxTexts(), QStringList({"您确定要审核【PD20240501001】单据吗？", "单据【PD20240501001】审核成功！"}));
    // Reached once, after the Yes.
    EXPECT_EQ(window->approvalQuestions, 1);
    const auto approved = rows("SELECT DanJuZT, ShenHeR, ShenHeRQ FROM SR_Tallybook WHERE PanDianDH = 'PD20240501001'");
    EXPECT_EQ(approved[0][0].toInt(), 2);
    EXPECT_EQ(approved[0][1].toString(), "1");
    // A full date and time, as in 2024-05-01 08:00:00, has 19 characters.
    EXPECT_EQ(approved[0][2].toString().size(), 19);
    EXPECT_EQ(window->edtZt->text(), "已审核");
    EXPECT_EQ(window->edtShr->text(), "系统管理员");
    // The warehouse had no stock rows before, so these amounts are just the bill's 2 and 3 units.
    EXPECT_EQ(rows("SELECT ShangPinBM, KuCunShu FROM SR_Store WHERE KuFangBM = '00002' ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", 20000}, {"0102", 30000}}));
    // One account row for each line of the bill.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_AccountSum WHERE DanJuHM = 'PD20240501001' AND DanJuLB = 3 "
                        "AND FangXiang = 1"),
              2);

    // The procedure refuses the second bill: code and reason shown, nothing written.
    window->btnNextClick();
    ASSERT_EQ(window->BillNo, "PD20240501002");
    boxes.clear();
    boxes.answerNext(Answer::Yes);
    window->btnCheck->click();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "单据【PD20240501002】审核出错！\r错误代码: 10\r错误原因: 商品【中华香烟】数量超出盘点范围！");
    // A refusal by the procedure is reported like any other, and the window goes on browsing.
    EXPECT_EQ(window->EditMode, 5);
    EXPECT_EQ(scalarInt("SELECT DanJuZT FROM SR_Tallybook WHERE PanDianDH = 'PD20240501002'"), 0);
    // Still the 2 units of the first bill. Had the second bill's first line not been undone, this
    // would be 70000.
    EXPECT_EQ(scalarInt("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00002' AND ShangPinBM = '0101'"), 20000);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_AccountSum WHERE DanJuHM = 'PD20240501002'"), 0);
}

// One button serves both ways: its caption follows the state of the bill, 作废 on a normal bill and
// 恢复 on a voided one, and so does the question it asks.
TEST_F(BillWindow, VoidThenRestoreReturnsTheBillToNormal)
{
    storeBill("PD20240501001", {{"0101", 2}});
    openWindow();
    boxes.answerNext(Answer::Yes);
    window->btnDelete->click();
    EXPECT_EQ(boxes.last().text, "您确定要作废【PD20240501001】单据吗？");
    EXPECT_EQ(scalarInt("SELECT DanJuZT FROM SR_Tallybook"), 1);
    EXPECT_EQ(window->btnDelete->text(), "恢复");
    EXPECT_EQ(window->edtZt->text(), "作废");
    // The voided bill stays selected, so the next click on the same button applies to it.
    EXPECT_EQ(window->BillNo, "PD20240501001");

    boxes.answerNext(Answer::No);
    window->btnDelete->click();
    EXPECT_EQ(boxes.last().text, "您确定要恢复【PD20240501001】单据吗？");
    // The No leaves the bill voided, which also leaves the button ready for the second try.
    EXPECT_EQ(scalarInt("SELECT DanJuZT FROM SR_Tallybook"), 1);
    boxes.answerNext(Answer::Yes);
    window->btnDelete->click();
    EXPECT_EQ(scalarInt("SELECT DanJuZT FROM SR_Tallybook"), 0);
    EXPECT_EQ(window->btnDelete->text(), "作废");
    EXPECT_EQ(window->EditMode, 5);
}

TEST_F(BillWindow, PreviewPrintsTheSavedBillWithItsLines)
{
    storeBill("PD20240501001", {{"0101", 2}, {"0201", 3}});
    openWindow();
    print::PreparedReport shown;
    // Must be registered before the click, since the preview is modal and the click returns only
    // after it is closed. The report is copied out first, because the window is not available
    // afterwards.
    onNextModal<TfrmReportPreview>([&](TfrmReportPreview *preview) {
        shown = preview->report();
        preview->actClose->trigger();
    });
    window->btnPreview->click();
    EXPECT_EQ(boxes.count(), 0);
    const QStringList texts = shown.textValues();
    // The texts are joined because the bill number may be printed as part of a longer text, while
    // each goods name must stand as a text of its own.
    EXPECT_TRUE(texts.join("|").contains("PD20240501001")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("青岛啤酒"));
    EXPECT_TRUE(texts.contains("中华香烟"));

    // Without its template the print names the file.
    QFile::remove(dir.filePath("Report/商品盘点单.fr3"));
    // The template is looked for at each print, so its removal shows at once although the preview
    // had just used it.
    window->btnPrint->click();
    EXPECT_EQ(boxes.last().text, "报表文件【" + dir.filePath("Report/商品盘点单.fr3") + "】不存在，请与系统管理员联系！");
    EXPECT_EQ(boxes.last().caption, "提示");
}

TEST_F(BillWindow, UnsavedChangesAreAskedAboutOnRowChangeAndClose)
{
    storeBill("PD20240501001", {{"0101", 2}});
    storeBill("PD20240501002", {{"0102", 3}});
    openWindow();
    window->btnModify->click();
    typeIntoCell(0, "ShiJiShu", "9");
    ASSERT_TRUE(window->Modified);
    // Cancel: the window keeps its edits.
    boxes.answerNext(Answer::Cancel);
    // Close asks because of the unsaved 9; the Cancel stops it and the window object must remain.
    window->close();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(boxes.last().text, "数据已经改变，是否保存？");
    EXPECT_EQ(boxes.last().buttons, ui::Buttons::YesNoCancel);
    // The 9 is in the window only at this point; the database still has 2.
    EXPECT_EQ(window->QryBillDetail->value(0, "ShiJiShu").toLongLong(), 90000);
    // Yes saves, then the window closes.
    boxes.answerNext(Answer::Yes);
    window->close();
    // The closed window is deleted through a posted event, and no event loop runs here to deliver
    // it. Without this line the pointer would not be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The answer Yes did write the 9 before the window went away.
    EXPECT_EQ(scalarInt("SELECT ShiJiShu FROM SR_TallybookDetail WHERE PanDianDH = 'PD20240501001'"), 90000);
}

TEST_F(BillWindow, PermissionModesHideTheirToolBarItems)
{
    struct Case {
        int mode;
        QStringList hidden;
    };
    // Every item is checked in each mode, so an item hidden by mistake is found as well as one
    // left visible.
    const QStringList all{"btnAppend", "btnModify", "btnDelete", "rsSave", "btnSave", "btnCancel", "rsCheck",
                          "btnCheck", "rsSearch", "btnSearch", "btnPrint", "btnPreview", "btnExit"};
    // Mode 2 hides the editing items but keeps btnCheck; mode 3 hides the same ones and also
    // btnCheck and rsSearch. Mode 7 hides nothing, just like mode 0.
    const Case cases[] = {
        {0, {}},
        {1, {"rsCheck", "btnCheck"}},
        {2, {"btnAppend", "btnModify", "btnDelete", "rsSave", "btnSave", "btnCancel", "rsCheck"}},
        {3, {"btnAppend", "btnModify", "btnDelete", "rsSave", "btnSave", "btnCancel", "rsCheck", "btnCheck", "rsSearch"}},
        {7, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        openWindow(1, c.mode);
        for (const QString &item : all)
            EXPECT_EQ(window->toolItemVisible(item), !c.hidden.contains(item)) << item.toStdString();
        // Each mode gets a fresh window, because the mode is set before InitForm runs.
        delete window.data();
    }
}

TEST_F(BillWindow, EnterMergesARepeatedGoodsIntoItsLine)
{
    openWindow();
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    typeIntoCell(0, "ShiJiShu", "2");
    // Repeating the goods raises no question yet; it comes when the quantity is confirmed with
    // Enter.
    chooseGoods(1, 'q');
    boxes.answerNext(Answer::Yes);
    typeIntoCell(1, "ShiJiShu", "3");
    EXPECT_EQ(boxes.last().text, "商品【青岛啤酒】录入重复，是否累加？");
    // The second line is emptied, not removed, so the next goods can be typed there. The first one
    // now holds 2 + 3 = 5, stored as 50000.
    ASSERT_EQ(window->QryBillDetail->count(), 2);
    EXPECT_EQ(window->QryBillDetail->value(0, "ShiJiShu").toLongLong(), 50000);
    EXPECT_EQ(window->QryBillDetail->text(1, "ShangPinBM"), "");
}

TEST_F(BillWindow, ThousandLinesAreSavedWhole)
{
    openWindow();
    window->btnAppend->click();
    for (int i = 0; i < 1000; ++i) {
        // The lines go straight into the model, past the grid and its look-up, so these goods need
        // not exist in the catalogue.
        const int row = window->QryBillDetail->append();
        window->QryBillDetail->setValue(row, "MingXiXL", row + 1);
        // Codes run from G0000 to G0999 and are all different, as the save refuses a bill that
        // lists the same goods twice.
        window->QryBillDetail->setValue(row, "ShangPinBM", QString("G%1").arg(i, 4, 10, QChar('0')));
        window->QryBillDetail->setValue(row, "ShangPinMC", QString("商品%1").arg(i));
        window->QryBillDetail->setValue(row, "LingShouDJ", qint64(10000));
        // The first line has quantity 0, which is a value and not an empty cell, so the save
        // accepts it.
        window->QryBillDetail->setValue(row, "ShiJiShu", qint64(i) * 10000);
    }
    window->btnSave->click();
    EXPECT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_TallybookDetail"), 1000);
    // Together with the count this shows that the numbering reaches 1000 and that the end of the
    // bill was not cut off.
    EXPECT_EQ(scalarInt("SELECT MAX(MingXiXL) FROM SR_TallybookDetail"), 1000);
    EXPECT_EQ(window->QryBillDetail->count(), 1000);
}

} // namespace
} // namespace stock
