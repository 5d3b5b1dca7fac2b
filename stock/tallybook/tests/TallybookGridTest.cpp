/*
 * Drives the stock-take window as a keeper would and checks what its grids show: footer sums,
 * columns, the line menu, the frozen first column and the handling of mistyped cells. The tests
 * share TallybookWindowFixture, which supplies the window, the database and the message boxes.
 * They first lay down stock or batches, then open the window, start a bill and fill or type lines.
 * Box answers and menu timers are set up before the action that needs them, because that action
 * waits on the box or menu.
 */
#include "TallybookWindowFixture.h"
#include "stock/GridFooter.h"
#include "stock/testing/BillGridDriver.h"
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>

using ui::Answer;

namespace stock::tallybook {
namespace {

using testing::TallybookWindowTest;

// The expected footer texts as displayed: quantities without padding, such as 8.5, and gains with
// two decimals.
struct Footer {
    const char *book;       // 帐面数
    const char *counted;    // 实际数
    const char *costGain;   // 成本盈亏金额
    const char *retailGain; // 零售盈亏金额
};

// The footer row sums the book and counted quantities and both gains of
// every line, exactly, as the stock keeper fills, types and deletes lines.
TEST_F(TallybookWindowTest, FooterSumsFollowTheLinesAsTheyAreFilledTypedAndDeleted)
{
    move("0101", 50000, true, 1, "RK20240501001");
    move("0102", 25000, true, 1, "RK20240501001"); // 2.5 counts as 2
    openTallybook(1);
    // Checks the label and the four sums, and that columns for which a sum has no meaning, such as
    // prices, stay empty.
    auto expectFooter = [&](const char *step, const Footer &f) {
        SCOPED_TRACE(step);
        EXPECT_EQ(tally->detailFooterText("ShangPinBM"), "合    计:");
        EXPECT_EQ(tally->detailFooterText("ZhangMianShu"), f.book);
        EXPECT_EQ(tally->detailFooterText("ShiJiShu"), f.counted);
        EXPECT_EQ(tally->detailFooterText("ChengBenYKJE"), f.costGain);
        EXPECT_EQ(tally->detailFooterText("LingShouYKJE"), f.retailGain);
        for (const char *field : {"ShangPinMC", "DanWei", "ChengBenDJ", "LingShouDJ"})
            EXPECT_EQ(tally->detailFooterText(field), "") << field;
    };
    tally->btnAppend->click();
    expectFooter("new bill", {"0", "0", "0.00", "0.00"});
    tally->mnuImpStore->trigger();
    // 5 and the rounded 2 make 7, in the book and in the count alike, so there is no gain yet.
    expectFooter("filled from stock", {"7", "7", "0.00", "0.00"});
    typeIntoCell(0, "ShiJiShu", "6");
    // 6 counted against 5 is one more: a gain of 3.00 at cost and 120.00 at retail.
    expectFooter("one more 青岛啤酒 at cost 3, price 120", {"7", "8", "3.00", "120.00"});
    typeIntoCell(1, "ShiJiShu", "2.5");
    // The footer adds 6 and 2.5 to 8.5, but the gain rounds 2.5 to 2, which equals the book
    // quantity, so this line adds nothing to either gain.
    expectFooter("a fraction: summed as typed, its gain whole", {"7", "8.5", "3.00", "120.00"});
    typeIntoCell(1, "ShiJiShu", "1");
    // 1 against 2 is one short. Its cost of 3 cancels the other line's gain, and 120 less 150
    // leaves -30.
    expectFooter("one 喜力啤酒 short at price 150", {"7", "7", "0.00", "-30.00"});
    chooseGoods(2, 'z');
    typeIntoCell(2, "ShiJiShu", "4");
    // The new line has no book stock, so the book sum stays 7. Four at 45 add 180 to -30, giving
    // 150; the cost gain stays at 0.00.
    expectFooter("four 中华香烟 found at price 45", {"7", "11", "0.00", "150.00"});
    // Deleting works on the current line, so the first line is selected before the menu entry is
    // triggered.
    tally->dbgBillDetail->setCurrentIndex(tally->QryBillDetail->index(0, 0));
    boxes.answerNext(Answer::Yes);
    tally->mnuDelDetail->trigger();
    ASSERT_EQ(boxes.last().text, "您确定要删除当前选择的【青岛啤酒】商品信息吗？");
    // The deleted line takes its own share out of every sum: 7 less 5, 11 less 6, 0 less 3, and
    // 150 less 120.
    expectFooter("青岛啤酒 deleted", {"2", "5", "-3.00", "30.00"});

    tally->btnSave->click();
    ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
    // The sums must come out the same once the bill is saved and shown again.
    expectFooter("saved bill shown", {"2", "5", "-3.00", "30.00"});
    // The sums sit under their columns.
    auto *footer = tally->findChild<TGridFooter *>();
    ASSERT_NE(footer, nullptr);
    ASSERT_EQ(footer->columnCount(), tally->QryBillDetail->columnCount());
    for (int i = 0; i < footer->columnCount(); ++i)
        EXPECT_EQ(footer->columnWidth(i), tally->dbgBillDetail->columnWidth(i)) << i;
    // Lets pending layout events run, since the positions compared next depend on them.
    QCoreApplication::processEvents();
    EXPECT_GT(tally->dbgBillDetail->verticalHeader()->width(), 0) << "the lines' row titles";
    // Without the same offset as the grid's row titles, each sum would stand beside its column,
    // even with equal widths.
    EXPECT_EQ(footer->viewport()->x(), tally->dbgBillDetail->viewport()->x()) << "the sums start where the lines do";
}

// The detail grid's columns in order; batch columns only in a batch-managed
// warehouse, cost columns only in a costed one.
void expectDetailColumns(TfrmBillTallybook &tally, bool batches, bool costs)
{
    struct Column {
        const char *field;
        const char *title;
        int width;
        bool batch, cost;
    };
    // The full set in display order. The two flags mark columns that depend on the warehouse, and
    // the expected list is filtered from them, so a new column needs one entry here.
    const Column all[] = {
        {"ShangPinBM", "商品编码", 105, false, false}, {"ShangPinMC", "商品名称", 188, false, false},
        {"DanWei", "单位", 51, false, false},          {"PiHao", "批号", 103, true, false},
        {"XiaoQi", "有效期", 87, true, false},          {"ChengBenDJ", "成本价", 70, false, true},
        {"LingShouDJ", "零售价", 70, false, false},     {"ZhangMianShu", "帐面数", 60, false, false},
        {"ShiJiShu", "实际数", 60, false, false},       {"ChengBenYKJE", "成本盈亏金额", 90, false, true},
        {"LingShouYKJE", "零售盈亏金额", 90, false, false},
    };
    QList<Column> expected;
    for (const Column &c : all) {
        if ((!c.batch || batches) && (!c.cost || costs))
            expected << c;
    }
    TBillLines &lines = *tally.QryBillDetail;
    // Stops here on a wrong count, because the loop below indexes the grid's columns by the
    // expected positions.
    ASSERT_EQ(lines.columnCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected.at(i).field);
        // visibleColumns turns a position on screen into an index in columns, which also holds the
        // hidden ones.
        EXPECT_EQ(lines.columns().at(lines.visibleColumns().at(i)).field, expected.at(i).field);
        EXPECT_EQ(lines.headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(expected.at(i).title));
        EXPECT_EQ(tally.dbgBillDetail->columnWidth(i), expected.at(i).width);
    }
}

// The bill list and the detail grid show the count's columns under their
// titles and widths; batch and cost columns follow the warehouse.
TEST_F(TallybookWindowTest, GridsShowTheCountsColumnsWithTheirTitlesAndWidths)
{
    storeBill("PD20240501001", {{"0101", 9}});
    openTallybook(1);
    stock::testing::expectListColumns(*tally->dbgBillList,
                                      {{"盘点单号", 100, "PD20240501001", false}, {"盘点库位", 150, "总仓库", false},
                                       {"盘点类别", 85, "期间盘点", false},       {"盘点人", 80, "系统管理员", false},
                                       {"盘点日期", 120, nullptr, true},          {"说明", 200, "", false},
                                       {"制单人", 80, "系统管理员", false},       {"制单日期", 120, nullptr, true},
                                       {"库房主管", 80, "赵敏", false},           {"审核人", 80, "", false},
                                       {"审核日期", 120, "", false},              {"单据状态", 60, "正常", true},
                                       {"期间", 80, "当前期间", false}},
                                      SysData->ServerDateTime().toString("yyyy-MM-dd"));

    {
        SCOPED_TRACE("a costed warehouse without batches");
        expectDetailColumns(*tally, false, true);
    }
    // The old window goes before the warehouse changes, so that the next opening starts from a new
    // one.
    delete tally.data();
    batchesOf0101({{"B1", "2025-01-31", 25000, 30000}});
    openTallybook(1);
    {
        SCOPED_TRACE("a batch-managed warehouse with costs per batch");
        expectDetailColumns(*tally, true, true);
    }
    delete tally.data();
    // The warehouse's row and the StoreRoom values already in memory are changed together, so that
    // the two do not disagree.
    engine.execute("UPDATE SR_Sys_StoreRoom SET ChuKuFS = 0, JiJiaFS = 0 WHERE KuFangBM = '00002'");
    StoreRoom.ChuKuFS = 0;
    StoreRoom.JiJiaFS = 0;
    openTallybook(1);
    SCOPED_TRACE("a warehouse that keeps no costs");
    expectDetailColumns(*tally, false, false);
}

// A right click on the lines of a bill being entered opens the line menu, from
// which the stock keeper fills the count from the warehouse's stock.
TEST_F(TallybookWindowTest, RightClickOnTheLinesOpensTheLineMenu)
{
    move("0101", 50000, true, 1, "RK20240501001");
    openTallybook(1);
    tally->show();
    QWidget *lines = tally->dbgBillDetail->viewport();
    // Sends the context menu event straight to the viewport, with both the local and the global
    // position that Qt expects.
    auto rightClick = [&] {
        const QPoint at(20, 20);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, lines->mapToGlobal(at));
        QApplication::sendEvent(lines, &click);
    };
    QStringList offered;
    // Armed before the click, because the click does not return while the menu is open. The timer
    // fires inside the menu's own loop, reads the entries and closes it.
    QTimer::singleShot(50, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *item : menu->actions()) {
                if (item->isVisible() && !item->isSeparator())
                    offered << item->text();
            }
            // Index 3 counts hidden entries and separators as well, which the offered list leaves
            // out; the entry meant is 导入当前库存, third in that list.
            menu->actions().at(3)->trigger();
            menu->close();
        }
    });
    tally->btnAppend->click();
    rightClick();
    EXPECT_EQ(offered, QStringList({"增加", "删除", "导入当前库存", "导入商品信息"}));
    // Only 0101 was given stock, so filling from stock adds a single line.
    ASSERT_EQ(tally->QryBillDetail->count(), 1);
    EXPECT_EQ(tally->QryBillDetail->text(0, "ShangPinMC"), "青岛啤酒");

    // Browsing, the lines have no menu.
    boxes.answerNext(Answer::Yes);
    // Cancelling asks first; the queued Yes lets the window return to browsing, mode 5.
    tally->btnCancel->click();
    ASSERT_EQ(tally->EditMode, 5);
    bool shown = false;
    // Should a menu open after all, it is noted and closed, so that the test fails instead of
    // hanging.
    QTimer::singleShot(50, [&] {
        if (QWidget *menu = QApplication::activePopupWidget()) {
            shown = true;
            menu->close();
        }
    });
    rightClick();
    // Waits past the 50 ms of the timer, so that it has fired before the result is read; otherwise
    // the check would pass without having looked.
    QTest::qWait(100);
    EXPECT_FALSE(shown);
}

// Scrolled sideways, a right click on the frozen goods code of a line opens
// the line menu once, for that line, as on the rest of the lines.
TEST_F(TallybookWindowTest, RightClickOnTheFrozenCodeOpensTheLineMenuForThatLine)
{
    // Two batches of one article give two lines with the same code, so the check for the second
    // line has to rely on the row and not on the text.
    batchesOf0101({{"B1", "2025-01-31", 25000, 30000}, {"B2", "2025-03-31", 26000, 20000}});
    openTallybook(1);
    tally->resize(600, 600); // narrower than its columns
    tally->show();
    tally->btnAppend->click();
    tally->mnuImpStore->trigger();
    ASSERT_EQ(tally->QryBillDetail->count(), 2);
    // The scroll range read next is settled only after the pending layout events have run.
    QCoreApplication::processEvents();
    QScrollBar *sideways = tally->dbgBillDetail->horizontalScrollBar();
    QTableView *frozen = stock::testing::expectFirstColumnFrozen(*tally->dbgBillDetail, sideways->maximum());
    ASSERT_NE(frozen, nullptr);
    int menus = 0;
    QStringList offered;
    // A repeating timer, unlike a single shot, also catches and closes a second menu, so menus
    // would reach 2 if the frozen view and the grid each opened one.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            ++menus;
            offered.clear();
            for (QAction *item : menu->actions()) {
                if (item->isVisible() && !item->isSeparator())
                    offered << item->text();
            }
            menu->close();
        }
    });
    closer.start();
    const QPoint at = frozen->visualRect(frozen->model()->index(1, 0)).center();
    // Press, context menu event and release are sent to the frozen view one by one, since the
    // synthetic press does not itself bring the context menu event.
    QTest::mousePress(frozen->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, frozen->viewport()->mapToGlobal(at));
    QApplication::sendEvent(frozen->viewport(), &click);
    QTest::mouseRelease(frozen->viewport(), Qt::RightButton, {}, at);
    closer.stop();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(offered, QStringList({"增加", "删除", "导入当前库存", "导入商品信息"}));
    // The clicked line must be current in the main grid, not just in the frozen view, because the
    // menu's entries act on the grid's current line.
    EXPECT_EQ(tally->dbgBillDetail->currentIndex(), stock::testing::lineCell(*tally, 1, "ShangPinBM"));
}

// Unit and expiry are centred, text left and numbers right; scrolled sideways,
// the detail grid and its footer keep the goods code and "合    计:" in view.
TEST_F(TallybookWindowTest, DetailCentresUnitAndExpiryAndKeepsTheFirstColumnInView)
{
    batchesOf0101({{"B1", "2025-01-31", 25000, 30000}, {"B2", "2025-03-31", 26000, 20000}});
    openTallybook(1);
    tally->resize(600, 600); // narrower than its columns
    tally->btnAppend->click();
    tally->mnuImpStore->trigger();
    ASSERT_EQ(tally->QryBillDetail->count(), 2);
    QCoreApplication::processEvents();
    const struct {
        const char *field;
        int alignment;
    } cells[] = {{"ShangPinBM", Qt::AlignLeft},    {"ShangPinMC", Qt::AlignLeft},    {"DanWei", Qt::AlignHCenter},
                 {"PiHao", Qt::AlignLeft},         {"XiaoQi", Qt::AlignHCenter},     {"ChengBenDJ", Qt::AlignRight},
                 {"ZhangMianShu", Qt::AlignRight}, {"LingShouYKJE", Qt::AlignRight}};
    for (const auto &c : cells) {
        SCOPED_TRACE(c.field);
        const QModelIndex cell = stock::testing::lineCell(*tally, 1, c.field);
        // The mask drops any vertical alignment flag, so only the horizontal part is compared.
        EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, c.alignment);
    }
    EXPECT_EQ(stock::testing::lineCell(*tally, 1, "XiaoQi").data().toString(), "2025-03-31");

    const int sideways = tally->dbgBillDetail->horizontalScrollBar()->maximum();
    // With nothing to scroll, the frozen column checks below would prove nothing.
    ASSERT_GT(sideways, 0) << "the grid is wider than its columns";
    QTableView *frozen = stock::testing::expectFirstColumnFrozen(*tally->dbgBillDetail, sideways);
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->model()->index(0, 0).data().toString(), "0101");
    EXPECT_EQ(frozen->model()->index(1, 0).data().toString(), "0101");
    auto *footer = tally->findChild<TGridFooter *>();
    ASSERT_NE(footer, nullptr);
    ASSERT_GT(footer->horizontalScrollBar()->maximum(), 0);
    // The footer is a grid of its own with its own scroll bar, so its frozen column is checked
    // apart from the lines'.
    QTableView *frozenFooter = stock::testing::expectFirstColumnFrozen(*footer, footer->horizontalScrollBar()->maximum());
    ASSERT_NE(frozenFooter, nullptr);
    EXPECT_EQ(frozenFooter->model()->index(0, 0).data().toString(), "合    计:");
    // A click on the frozen code selects that line's code in the grid.
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(frozen->model()->index(1, 0)).center());
    EXPECT_EQ(tally->dbgBillDetail->currentIndex(), stock::testing::lineCell(*tally, 1, "ShangPinBM"));
    // Typing a count into a column further right keeps it clear of the frozen code.
    tally->dbgBillDetail->horizontalScrollBar()->setValue(tally->dbgBillDetail->horizontalScrollBar()->maximum());
    stock::testing::typeIntoCell(*tally, 1, "ShiJiShu", "1");
    // The text is the stored value in ten-thousandths: a typed 1 reads 10000.
    EXPECT_EQ(tally->QryBillDetail->text(1, "ShiJiShu"), "10000");
    // The frozen code covers the width of column 0, so a cell starting further left would be
    // partly hidden.
    EXPECT_GE(tally->dbgBillDetail->visualRect(stock::testing::lineCell(*tally, 1, "ShiJiShu")).left(),
              tally->dbgBillDetail->columnWidth(0));
}

// Whatever a keeper types into a cell of a count and however the cell is left,
// the real refusal box is answered and the window goes on; the bill then saves
// with the count that was taken.
TEST_F(TallybookWindowTest, NoTypedValueBreaksTheWindow)
{
    move("0101", 50000, true, 1, "RK20240501001");
    openTallybook(1);
    // Real boxes are shown from here on, so something has to answer each one or the test would
    // wait for ever.
    boxes.showRealBoxes(true);
    tally->btnAppend->click();
    tally->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    {
        // Answers boxes for this one entry and ends with the block, before the helper below types
        // its own values.
        ui::testing::BoxAnswerer answerer;
        typeIntoCell(0, "ShiJiShu", "6");
    }
    stock::testing::typeEveryValueIntoEveryCell(*tally, 0, stock::testing::mistypedValues());
    // A fatal failure inside the helper leaves only the helper, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    boxes.showRealBoxes(false);
    tally->btnSave->click();
    ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SR_TallybookDetail"), 1);
    // The stored count is still the 6 typed first, so none of the mistyped values has replaced it.
    EXPECT_EQ(scalarInt("SELECT ShiJiShu FROM SR_TallybookDetail WHERE ShangPinBM = '0101'"), 60000);
}

} // namespace
} // namespace stock::tallybook
