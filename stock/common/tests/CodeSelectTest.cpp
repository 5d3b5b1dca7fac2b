/*
 * Drives the code look-up popup and the bill picker with simulated keys and clicks, and checks
 * what they return to their caller. SelectCode and ShowBillSelect run modally, so a test first
 * queues its actions with onNextModal, then makes the call, and judges the results once it
 * returns. The look-up hands its choice back as the current row of SysData->Query2, while the
 * picker fills in a key string. Both report a cancel through a flag.
 */
#include "BillWindowFixture.h"
#include "stock/FormBillSelect.h"
#include "stock/FormCodeSelect.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolButton>
#include <QWindow>
#include <QLabel>
#include <QPushButton>

using ui::testing::onNextModal;

namespace stock {
namespace {

using testing::BillWindowFixture;

// Field i is shown under title i, so both lists must keep the same order and length.
const QStringList kFields{"ShangPinBM", "ShangPinMC", "DanWei", "LingShouDJ"};
const QStringList kTitles{"商品编码", "商品名称", "单位", "零售价"};

// The code look-up and the source-document picker over the tests' goods and bills.
class CodeSelect : public BillWindowFixture {
protected:
    void SetUp() override
    {
        BillWindowFixture::SetUp();
        // A fatal failure or a skip inside the base SetUp only leaves that function, so it has to
        // be tested here before engine is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The rows get the codes 0900 to 0919 and share the initials KQS. Typing k lists just
        // these 20, and in code order row n is 09 followed by n in two digits.
        for (int i = 0; i < 20; ++i)
            engine.execute("INSERT INTO SR_Sys_Article (ShangPinBM, ShangPinMC, DanWei, PinYinMa, LeiBieBM) "
                           "VALUES (?, ?, '瓶', ?, '09')",
                           {QString("09%1").arg(i, 2, 10, QChar('0')), QString("矿泉水%1").arg(i), "KQS"});
    }

    // Opens the look-up with the typed character and runs action on it.
    bool lookUp(QChar key, const std::function<void(TfrmCodeSelect *)> &action, QString *error = nullptr)
    {
        bool cancelled = false;
        QString text;
        // SelectCode returns only after the popup has closed, so the action must be waiting before
        // the call.
        onNextModal<TfrmCodeSelect>(action);
        // The statement also selects PinYinMa, which kFields leaves out: typed initials are
        // matched against it, but it is not displayed.
        SysData->SelectCode(100, 400,
                            TSelectStatement("select ShangPinBM, ShangPinMC, DanWei, LingShouDJ, PinYinMa "
                                             "from v_SR_Sys_Article order by ShangPinBM"),
                            kFields, kTitles, key, cancelled, text);
        // key is this function's own copy, which SelectCode takes by reference, so its reset can
        // only be checked here.
        EXPECT_EQ(key, QChar(0));
        if (error)
            *error = text;
        return cancelled;
    }
};

// The table does not exist, so running the statement would fill error, as in
// FailingStatementIsHandedBack. An empty error thus shows that 13 and 27 are answered before any
// query.
TEST_F(CodeSelect, EnterOrEscapeOpensNothing)
{
    for (const QChar key : {QChar(13), QChar(27)}) {
        QChar typed = key;
        bool cancelled = false;
        QString error = "x";
        SysData->SelectCode(0, 0, "select * from no_such_table", kFields, kTitles, typed, cancelled, error);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(typed, QChar(0));
        EXPECT_EQ(error, "");
    }
}

// The first key is already in the edit field when the popup opens, and the list is already
// filtered by it. Further keys extend the same text, x to xl, and Enter takes the current row.
TEST_F(CodeSelect, TypedInitialsFilterAndEnterChooses)
{
    const bool cancelled = lookUp('x', [](TfrmCodeSelect *popup) {
        EXPECT_EQ(popup->edtCode->text(), "x");
        EXPECT_EQ(SysData->Query2->recordCount(), 1);
        QTest::keyClicks(popup->edtCode, "l");
        EXPECT_EQ(popup->edtCode->text(), "xl");
        EXPECT_EQ(SysData->Query2->recordCount(), 1);
        QTest::keyClick(popup->edtCode, Qt::Key_Return);
    });
    EXPECT_FALSE(cancelled);
    // Query2 stays on the chosen row after the popup is gone, and the caller reads the chosen
    // fields from there.
    EXPECT_EQ(SysData->Query2->asString("ShangPinBM"), "0102");
}

// With no row to measure, a column is sized by its field name at 6 pixels a character, so 10 x 6 =
// 60. Enter has nothing to choose and leaves the popup open.
TEST_F(CodeSelect, NoMatchSizesColumnsByTheirNamesAndOnlyEscapeLeaves)
{
    const bool cancelled = lookUp('w', [](TfrmCodeSelect *popup) {
        EXPECT_EQ(SysData->Query2->recordCount(), 0);
        EXPECT_EQ(popup->dbgList->columnWidth(0), 60); // "ShangPinBM": 10 characters
        QTest::keyClick(popup->edtCode, Qt::Key_Return);
        EXPECT_TRUE(popup->isVisible());
        // Deleting the text shows every row again; the wider list leaves the
        // popup where it was placed.
        const int narrow = popup->width();
        QTest::keyClick(popup->edtCode, Qt::Key_Backspace);
        EXPECT_EQ(popup->edtCode->text(), "");
        // The 20 rows from SetUp plus 3 goods that were there before.
        EXPECT_EQ(SysData->Query2->recordCount(), 23);
        QCoreApplication::processEvents(); // the layout's resize
        EXPECT_GT(popup->width(), narrow);
        EXPECT_EQ(popup->pos(), QPoint(100, 400));
        EXPECT_EQ(popup->frameGeometry().topLeft(), QPoint(100, 400));
        QTest::keyClick(popup->edtCode, Qt::Key_Escape);
    });
    EXPECT_TRUE(cancelled);
}

// A scanner or a fast typist: the keys after the first reach the bill window
// while the look-up is still opening; all of them end up in its filter, in order.
TEST_F(CodeSelect, KeysTypedWithoutAPauseAllReachTheLookUp)
{
    openWindow();
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->dbgBillDetail->setFocus();
    window->dbgBillDetail->setCurrentIndex(stock::testing::lineCell(*window, 0, "ShangPinBM"));
    QString seen;
    // Minus one cannot be a record count, so a look-up that never opens fails the checks below.
    int offered = -1;
    // This action runs inside settleGrid below, while the locals it captures by reference still
    // exist.
    onNextModal<TfrmCodeSelect>([&](TfrmCodeSelect *popup) {
        seen = popup->edtCode->text();
        offered = SysData->Query2->recordCount();
        QTest::keyClick(popup->edtCode, Qt::Key_Return);
    });
    // Every key queued for the bill window at once, as the window system hands them over.
    QWindow *handle = window->windowHandle();
    for (const QChar c : QString("qdpj")) {
        // Letters have consecutive key codes: q is 16 after a, so Key_A + 16 is Key_Q.
        const int key = Qt::Key_A + (c.unicode() - 'a');
        // Posting, unlike sending, queues all eight events before the first is handled. The event
        // queue takes ownership of them, so they are not deleted here.
        QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
    stock::testing::settleGrid();
    EXPECT_EQ(seen, "qdpj");
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(window->QryBillDetail->text(0, "ShangPinBM"), "0101");
}

// A page is 8 rows and recNo counts from 0. Page Down goes to 8, 16 and then, instead of 24, to
// the last row, 19. From 18, Page Up goes to 10, 2 and then 0. Down ends on row 1, which is 0901.
TEST_F(CodeSelect, PageKeysStopAtTheEnds)
{
    const bool cancelled = lookUp('k', [](TfrmCodeSelect *popup) {
        db::Dataset &list = *SysData->Query2;
        ASSERT_EQ(list.recordCount(), 20);
        QTest::keyClick(popup->edtCode, Qt::Key_PageDown);
        EXPECT_EQ(list.recNo(), 8);
        QTest::keyClick(popup->edtCode, Qt::Key_PageDown);
        QTest::keyClick(popup->edtCode, Qt::Key_PageDown);
        EXPECT_EQ(list.recNo(), 19);
        QTest::keyClick(popup->edtCode, Qt::Key_Up);
        EXPECT_EQ(list.recNo(), 18);
        QTest::keyClick(popup->edtCode, Qt::Key_PageUp);
        QTest::keyClick(popup->edtCode, Qt::Key_PageUp);
        QTest::keyClick(popup->edtCode, Qt::Key_PageUp);
        EXPECT_EQ(list.recNo(), 0);
        QTest::keyClick(popup->edtCode, Qt::Key_Down);
        QTest::keyClick(popup->edtCode, Qt::Key_Return);
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(SysData->Query2->asString("ShangPinBM"), "0901");
}

TEST_F(CodeSelect, ColumnWidthsFollowTheWidestTextUpToThirtyBytes)
{
    // The long name must be stored before the look-up runs its statement. Uncapped, it would need
    // 40 x 6 = 240 pixels.
    engine.execute("UPDATE SR_Sys_Article SET ShangPinMC = ? WHERE ShangPinBM = '0900'", {QString(40, 'M')});
    lookUp('k', [](TfrmCodeSelect *popup) {
        EXPECT_EQ(popup->dbgList->columnWidth(1), 180); // 40 bytes, capped at 30 x 6
        popup->edtCode->setText("kqs");
        QTest::keyClick(popup->edtCode, Qt::Key_Escape);
    });
    engine.execute("UPDATE SR_Sys_Article SET ShangPinMC = '青岛啤酒' WHERE ShangPinBM = '0101'");
    lookUp('q', [](TfrmCodeSelect *popup) {
        EXPECT_EQ(popup->dbgList->columnWidth(1), 66); // 8 bytes beside the 10 of "ShangPinMC"
        QTest::keyClick(popup->edtCode, Qt::Key_Escape);
    });
    // A Chinese character counts as two bytes, 4 x 2 = 8, not the three it takes in UTF-8.
    EXPECT_EQ(TfrmCodeSelect::AnsiLength("青岛啤酒"), 8);
}

// The key q is neither Enter nor Escape, so the statement is run and its failure comes back in
// error. The key is cleared on this path too.
TEST_F(CodeSelect, FailingStatementIsHandedBack)
{
    QChar key = 'q';
    bool cancelled = false;
    QString error;
    SysData->SelectCode(0, 0, "select * from no_such_table", kFields, kTitles, key, cancelled, error);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(key, QChar(0));
}

TEST_F(CodeSelect, PickerSearchesByPrefixAndHandsBackTheKey)
{
    // Two bills are stored with 2 and one with 0. The statement below asks for DanJuZT = 2, so the
    // picker starts with two.
    storeBill("PD20240501001", {{"0101", 1}}, 2);
    storeBill("PD20240501002", {{"0101", 1}}, 2);
    storeBill("PD20240502001", {{"0101", 1}}, 0);
    const TGridColumns columns{{"PanDianDH", "单据号码", 0, 120}, {"KuFangMC", "库房", 2, 80}};
    // key and cancelled start with values other than the expected ones, so the checks after the
    // call prove that ShowBillSelect writes them.
    QString key = "x", error;
    bool cancelled = true;
    onNextModal<TfrmBillSelect>([&](TfrmBillSelect *picker) {
        EXPECT_EQ(picker->windowTitle(), "盘点单选择");
        EXPECT_EQ(picker->lblDjhm->text(), "盘点单号:");
        EXPECT_EQ(picker->list().recordCount(), 2);
        EXPECT_EQ(picker->dbgBillList->model()->headerData(1, Qt::Horizontal).toString(), "库房");
        // The quote is searched for as plain text. No number starts with it, so the list goes
        // empty, and the box count of 1 further down shows that no error was reported.
        picker->edtDjhm->setText("pd20240501002'");
        picker->btnSearch->click();
        EXPECT_EQ(picker->list().recordCount(), 0);
        picker->btnOk->click();
        EXPECT_EQ(boxes.last().text, "请先选定需要操作的单据！");
        picker->dbgBillListDblClick(); // nothing, no message
        EXPECT_EQ(boxes.count(), 1);
        // Blanks alone count as no search text. The statement's own condition still holds, so the
        // third bill stays out of the list.
        picker->edtDjhm->setText("  ");
        picker->btnSearch->click();
        EXPECT_EQ(picker->list().recordCount(), 2);
        picker->edtDjhm->setText("PD20240501002");
        picker->btnSearch->click();
        ASSERT_EQ(picker->list().recordCount(), 1);
        picker->btnOk->click();
    });
    ShowBillSelect(TSelectStatement("select * from v_SR_Tallybook where DanJuZT = 2 and KuFangBM = ?", {"00002"}),
                   "盘点单选择", "盘点单号:", "PanDianDH", columns, key, cancelled, error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(key, "PD20240501002");
}

// Unlike the look-up, the picker reports a failing statement in a box, leaves error empty and
// still opens. Closing it then counts as an ordinary cancel.
TEST_F(CodeSelect, PickerWithAFailingListOpensEmptyAndCancels)
{
    QString key, error;
    bool cancelled = false;
    onNextModal<TfrmBillSelect>([&](TfrmBillSelect *picker) {
        EXPECT_FALSE(picker->list().isOpen());
        picker->btnCancel->click();
    });
    ShowBillSelect("select * from no_such_view", "单据选择", "单据号码:", "PanDianDH", {}, key, cancelled, error);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("取单据列表信息出错！\r错误原因：")) << boxes.last().text.toStdString();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(key, "");
    EXPECT_EQ(error, "");
}

} // namespace
} // namespace stock
