#include "ReceivebookFixture.h"
#include "stock/testing/BillGridDriver.h"
#include <QTableView>

using ui::Answer;

namespace stock::receivebook {
namespace {

using stock::testing::chooseGoods;
using stock::testing::lineCell;
using stock::testing::typeIntoCell;
using testing::ReceivebookFixture;

using ImportGrid = ReceivebookFixture;

// Each line shows its entry-cost and retail amounts, rounded once to cents;
// the footer sums quantities and amounts exactly as lines are entered and
// deleted, and the amounts are not written with the lines.
TEST_F(ImportGrid, LinesShowTheirAmountsAndTheFooterSumsThem)
{
    openWindow(salesWarehouse(), 0);
    struct Footer {
        const char *quantity, *cost, *retail;
    };
    const auto expectFooter = [this](const char *step, const Footer &f) {
        SCOPED_TRACE(step);
        EXPECT_EQ(window->detailFooterText("ShangPinBM"), "合    计:");
        EXPECT_EQ(window->detailFooterText("ShuLiang"), f.quantity);
        EXPECT_EQ(window->detailFooterText("RuKuCBJE"), f.cost);
        EXPECT_EQ(window->detailFooterText("LingShouJE"), f.retail);
        for (const char *field : {"ShangPinMC", "DanWei", "RuKuCBDJ", "LingShouDJ", "BeiZhu"})
            EXPECT_EQ(window->detailFooterText(field), "") << field;
    };
    window->btnAppend->click();
    ASSERT_EQ(window->EditMode, 0);
    expectFooter("new bill", {"0", "0.00", "0.00"});
    window->mnuAddDetail->trigger();
    chooseGoods(*window, 0, 'q');
    typeIntoCell(*window, 0, "RuKuCBDJ", "3.3333");
    typeIntoCell(*window, 0, "ShuLiang", "3");
    EXPECT_EQ(lineCell(*window, 0, "RuKuCBJE").data().toString(), "10.00"); // 9.9999
    EXPECT_EQ(lineCell(*window, 0, "LingShouJE").data().toString(), "15.00");
    expectFooter("three bottles at cost 3.3333, price 5", {"3", "10.00", "15.00"});
    window->mnuAddDetail->trigger();
    chooseGoods(*window, 1, 'z');
    typeIntoCell(*window, 1, "RuKuCBDJ", "1.005");
    typeIntoCell(*window, 1, "ShuLiang", "-2");
    EXPECT_EQ(lineCell(*window, 1, "RuKuCBJE").data().toString(), "-2.01");
    EXPECT_EQ(lineCell(*window, 1, "LingShouJE").data().toString(), "-9.00");
    expectFooter("two packs of 中华香烟 taken back", {"1", "7.99", "6.00"});
    window->mnuAddDetail->trigger();
    chooseGoods(*window, 2, 'x');
    typeIntoCell(*window, 2, "ShuLiang", "4");
    window->dbgBillDetail->setCurrentIndex(lineCell(*window, 2, "ShangPinBM"));
    boxes.answerNext(Answer::Yes);
    window->mnuDelDetail->trigger();
    ASSERT_EQ(boxes.last().text, "您确定要删除当前选择的【喜力啤酒】商品信息吗？");
    expectFooter("喜力啤酒 deleted", {"1", "7.99", "6.00"});

    window->btnSave->click();
    ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
    EXPECT_EQ(rows("SELECT MingXiXL, ShangPinBM, RuKuCBDJ, LingShouDJ, ShuLiang FROM SR_ImportDetail ORDER BY MingXiXL"),
              QList<QVariantList>({{1, "0101", 33333, 50000, 30000}, {2, "0201", 10050, 45000, -20000}}));
    expectFooter("saved bill shown", {"1", "7.99", "6.00"});

    const QStringList titles = {"商品编码", "商品名称", "单位", "进价", "零售价", "数量", "进价金额", "零售金额", "备注"};
    const int widths[] = {120, 160, 50, 70, 70, 60, 80, 80, 82};
    ASSERT_EQ(window->QryBillDetail->columnCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(window->QryBillDetail->headerData(i, Qt::Horizontal).toString(), titles.at(i));
        EXPECT_EQ(window->dbgBillDetail->columnWidth(i), widths[i]) << i;
    }
}

// A sales warehouse without costs shows neither the entry cost nor its amount.
TEST_F(ImportGrid, AWarehouseWithoutCostsShowsNoCostAmount)
{
    TStoreRoom noCosts = salesWarehouse();
    noCosts.JiJiaFS = 0;
    openWindow(noCosts, 0);
    const TBillLines &lines = *window->QryBillDetail;
    QStringList shown;
    for (int column : lines.visibleColumns())
        shown << lines.columns().at(column).field;
    EXPECT_EQ(shown, QStringList({"ShangPinBM", "ShangPinMC", "DanWei", "LingShouDJ", "ShuLiang", "LingShouJE", "BeiZhu"}));
    EXPECT_EQ(window->detailFooterText("RuKuCBJE"), "");
}

// The bill list shows the stock-in columns under their titles and widths; a
// main warehouse's direct stock-in names its counterpart "供 应 商". Scrolled
// sideways, it keeps the bill number in view.
TEST_F(ImportGrid, ListShowsTheBillsColumnsAndKeepsTheNumberInView)
{
    admin.execute("INSERT INTO SR_Import (RuKuDH, KuFangBM, RuKuLB, ChuKuDW, KuFangZG, YanShouR, YanShouRQ, ShuoMing, "
                  "ZhiDanR, ZhiDanRQ) VALUES ('RK20240501001', '00002', 0, '001', '2', '2', '2024-05-01 10:00:00', "
                  "'月初进货', '1', ?)",
                  {SysData->ServerDateTime().toString("yyyy-MM-dd hh:mm:ss")});
    openWindow(mainWarehouse(), 0);
    stock::testing::expectListColumns(
        *window->dbgBillList,
        {{"入库单号", 100, "RK20240501001", false}, {"入库库位", 150, "总仓库", false},
         {"入库类别", 85, "直接入库", false},       {"供 应 商", 150, "青岛啤酒厂", false},
         {"来源单号", 100, "", false},              {"验收人", 80, "赵敏", false},
         {"验收日期", 120, "2024-05-01 10:00:00", true}, {"说明", 200, "月初进货", false},
         {"制单人", 80, "系统管理员", false},       {"制单日期", 120, nullptr, true},
         {"库房主管", 80, "赵敏", false},           {"审核人", 80, "", false},
         {"审核日期", 120, "", true},               {"单据状态", 60, "正常", true},
         {"期间", 80, "当前期间", false}},
        SysData->ServerDateTime().toString("yyyy-MM-dd"));
    window->pgcBillMaster->setCurrentWidget(window->tsBillList);
    QCoreApplication::processEvents();
    QTableView *frozen = stock::testing::expectFirstColumnFrozen(*window->dbgBillList, 300);
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->model()->index(0, 0).data().toString(), "RK20240501001");
}

// Whatever a keeper types into a cell and however the cell is left, the real
// refusal box is answered and the window goes on; a value still open in its
// cell when 保存 is pressed is checked as if the cell were left, and a refused
// one stops the save. The bill then saves with the values that were taken.
TEST_F(ImportGrid, NoTypedValueBreaksTheWindow)
{
    for (const TStoreRoom &warehouse : {mainWarehouse(), salesWarehouse()}) {
        SCOPED_TRACE(warehouse.KuFangMC.toStdString());
        openWindow(warehouse, 0);
        boxes.showRealBoxes(true);
        window->btnAppend->click();
        selectComboValue(window->cboCkkw, "001");
        window->mnuAddDetail->trigger();
        chooseGoods(*window, 0, 'q');
        typeIntoCell(*window, 0, "RuKuCBDJ", "8");
        typeIntoCell(*window, 0, "ShuLiang", "2");
        stock::testing::typeEveryValueIntoEveryCell(*window, 0, stock::testing::mistypedValues());
        if (HasFatalFailure())
            return;

        // "abc" typed into 进价 and 保存 pressed with the cell still open.
        ui::testing::BoxAnswerer answerer;
        const QModelIndex cost = lineCell(*window, 0, "RuKuCBDJ");
        QTest::mouseClick(window->dbgBillDetail->viewport(), Qt::LeftButton, {},
                          window->dbgBillDetail->visualRect(cost).center());
        ui::testing::typeAtFocus("abc");
        ASSERT_NE(window->dbgBillDetail->indexWidget(cost), nullptr);
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(answerer.texts().size(), 1) << answerer.texts().join(" | ").toStdString();
        EXPECT_EQ(answerer.texts().first(), "进价【abc】不是有效的数值！");
        EXPECT_EQ(window->EditMode, 0);
        EXPECT_EQ(window->dbgBillDetail->currentIndex(), cost);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM SR_Import WHERE KuFangBM = ?", {warehouse.KuFangBM}).at(0).at(0).toInt(), 0);

        window->btnSave->click();
        ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(warehouse.KuFangLB == 0 ? 1 : 2) + "】保存成功！");
        EXPECT_EQ(rows("SELECT ShangPinBM, RuKuCBDJ, ShuLiang FROM SR_ImportDetail WHERE RuKuDH = ?",
                       {todaysNumber(warehouse.KuFangLB == 0 ? 1 : 2)}),
                  QList<QVariantList>({{"0101", 80000, 20000}}));
        delete window.data();
    }
}

} // namespace
} // namespace stock::receivebook
