#include "ExportWindowFixture.h"
#include "stock/testing/BillGridDriver.h"
#include <QAbstractItemModel>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <functional>

namespace stock::issuebook {
namespace {

using testing::ExportWindowFixture;

class ExportGrid : public ExportWindowFixture {
protected:
    // A saved return bill of the main warehouse 00002 to supplier G01, made now.
    void storeReturn(const QString &number, const QString &remark)
    {
        admin.execute("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, RuKuDW, KuFangZG, ChuKuR, ChuKuRQ, ShuoMing, "
                      "ZhiDanR, ZhiDanRQ) VALUES (?, '00002', 5, 'G01', '2', '2', '2024-05-01 10:00:00', ?, '1', ?)",
                      {number, remark, SysData->ServerDateTime().toString("yyyy-MM-dd hh:mm:ss")});
    }
};

// The bill list shows the stock-out columns under their titles and widths;
// a main warehouse's return bill names its counterpart "供 应 商".
TEST_F(ExportGrid, ListShowsTheBillsColumnsUnderTheirTitlesAndWidths)
{
    admin.execute("INSERT INTO SR_Sys_Supplier (GongYingSBM, GongYingSMC) VALUES ('G01', '青岛啤酒厂')");
    storeReturn("CK20240501001", "破损退回");
    openWindow(5);
    stock::testing::expectListColumns(
        *window->dbgBillList,
        {{"出库单号", 100, "CK20240501001", false}, {"出库库位", 150, "总仓库", false},
         {"出库类别", 85, "退货出库", false},       {"供 应 商", 150, "青岛啤酒厂", false},
         {"来源单号", 100, "", false},              {"出库人", 80, "赵敏", false},
         {"出库日期", 120, "2024-05-01 10:00:00", true}, {"说明", 200, "破损退回", false},
         {"制单人", 80, "系统管理员", false},       {"制单日期", 120, nullptr, true},
         {"库房主管", 80, "赵敏", false},           {"审核人", 80, "", false},
         {"审核日期", 120, "", true},               {"单据状态", 60, "正常", true},
         {"期间", 80, "当前期间", true}},
        SysData->ServerDateTime().toString("yyyy-MM-dd"));
    EXPECT_EQ(window->lblRkkw2->text(), "供 应 商");
}

// Types 2 to 4 have no counterpart: the column keeps the label "入库单位".
TEST_F(ExportGrid, ListNamesTheCounterpartAsTheHeaderDoes)
{
    const struct Case {
        int type;
        const char *title;
    } cases[] = {{0, "入库库位"}, {1, "入库库位"}, {2, "入库单位"}, {4, "入库单位"}, {5, "供 应 商"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        openWindow(c.type);
        EXPECT_EQ(window->dbgBillList->model()->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(window->lblRkkw->text(), QString::fromUtf8(c.title));
        delete window.data();
    }
}

// Scrolled sideways, the list keeps the bill number in view; a click on it
// shows that bill.
TEST_F(ExportGrid, ListKeepsTheBillNumberInViewWhenScrolledSideways)
{
    admin.execute("INSERT INTO SR_Sys_Supplier (GongYingSBM, GongYingSMC) VALUES ('G01', '青岛啤酒厂')");
    storeReturn("CK20240501001", "破损退回");
    storeReturn("CK20240501002", "过期退回");
    openWindow(5);
    window->resize(1024, 719);
    window->pgcBillMaster->setCurrentWidget(window->tsBillList);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->edtDjhm->text(), "CK20240501001");
    QTableView *frozen = stock::testing::expectFirstColumnFrozen(*window->dbgBillList, 400);
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->model()->index(1, 0).data().toString(), "CK20240501002");
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(frozen->model()->index(1, 0)).center());
    EXPECT_EQ(window->dbgBillList->currentIndex().row(), 1);
    EXPECT_EQ(window->edtDjhm->text(), "CK20240501002");
    EXPECT_EQ(window->edtSm->text(), "过期退回");
    // The current cell of another column stays clear of the number.
    window->dbgBillList->setCurrentIndex(window->dbgBillList->model()->index(1, 1));
    EXPECT_GE(window->dbgBillList->visualRect(window->dbgBillList->currentIndex()).left(),
              window->dbgBillList->columnWidth(0));
}

struct Footer {
    const char *quantity;
    const char *cost; // nullptr: no cost column
    const char *retail;
};

void expectFooter(const char *step, const Footer &f, const std::function<QString(const QString &)> &footer)
{
    SCOPED_TRACE(step);
    EXPECT_EQ(footer("ShangPinBM"), "合    计:");
    EXPECT_EQ(footer("ShuLiang"), f.quantity);
    if (f.cost) {
        EXPECT_EQ(footer("ChuKuCBJE"), f.cost);
    }
    EXPECT_EQ(footer("LingShouJE"), f.retail);
    for (const char *field : {"ShangPinMC", "DanWei", "LingShouDJ", "BeiZhu"})
        EXPECT_EQ(footer(field), "") << field;
}

// The plain grid shows each line's retail amount, rounded once to cents, and
// sums quantities and amounts exactly as lines are entered and deleted.
TEST_F(ExportGrid, PlainLinesShowTheirAmountsAndTheFooterSumsThem)
{
    useWarehouse("00003");
    addStock("00003", "0101", 10, 81234);
    addStock("00003", "0102", 10, 91000);
    addStock("00003", "0201", 10, 30000);
    // The warehouse's own prices go before the catalogue's.
    admin.execute("UPDATE SR_Store SET LingShouDJ = 123456 WHERE ShangPinBM = '0102'");
    admin.execute("UPDATE SR_Store SET LingShouDJ = 33333 WHERE ShangPinBM = '0201'");
    openWindow(2);
    const auto footer = [this](const QString &field) { return window->plainFooterText(field); };
    window->btnAppend->click();
    ASSERT_EQ(window->EditMode, 0);
    expectFooter("new bill", {"0", nullptr, "0.00"}, footer);
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    typeIntoCell(0, "ShuLiang", "3");
    expectFooter("three 青岛啤酒 at 120", {"3", nullptr, "360.00"}, footer);
    window->mnuAddDetail->trigger();
    chooseGoods(1, 'x');
    typeIntoCell(1, "ShuLiang", "2");
    window->mnuAddDetail->trigger();
    chooseGoods(2, 'z');
    typeIntoCell(2, "ShuLiang", "3");
    EXPECT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();
    const QStringList amounts = {"360.00", "24.69", "10.00"}; // 2 x 12.3456, 3 x 3.3333
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(stock::testing::lineCell(*window, row, "LingShouJE").data().toString(), amounts.at(row)) << row;
    expectFooter("three lines", {"8", nullptr, "394.69"}, footer);

    window->dbgBillDetail->setCurrentIndex(stock::testing::lineCell(*window, 0, "ShangPinBM"));
    boxes.answerNext(ui::Answer::Yes);
    window->mnuDelDetail->trigger();
    ASSERT_EQ(boxes.last().text, "您确定要删除当前选择的【青岛啤酒】商品信息吗？");
    expectFooter("青岛啤酒 deleted", {"5", nullptr, "34.69"}, footer);

    window->btnSave->click();
    ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
    // The amounts are the window's own: the line table keeps prices and quantities.
    EXPECT_EQ(texts("SELECT MingXiXL, ShangPinBM, LingShouDJ, ShuLiang FROM SR_ExportDetail ORDER BY MingXiXL"),
              QStringList({"1|0102|123456|20000", "2|0201|33333|30000"}));
    expectFooter("saved bill shown", {"5", nullptr, "34.69"}, footer);
    auto *grid = window->dbgBillDetailPlain();
    const QStringList titles = {"商品编码", "商品名称", "单位", "零售价", "数量", "零售金额", "备注"};
    const int widths[] = {120, 250, 50, 70, 60, 80, 347};
    ASSERT_EQ(grid->model()->columnCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), titles.at(i));
        EXPECT_EQ(grid->columnWidth(i), widths[i]) << i;
    }
}

// The batch grid shows cost and retail amounts per batch line and sums them;
// a plain bill's batch page sums the batches its approval issued.
TEST_F(ExportGrid, BatchLinesShowTheirAmountsAndTheFooterSumsThem)
{
    const QString tomorrow = serverDate(1);
    addStock("00002", "0101", 10, 0, {{"B2", "2020-01-01", 80050, 4}, {"B1", tomorrow, 75000, 6}});
    addStock("00002", "0102", 3, 0, {{"B7", QVariant(), 91000, 3}});
    openWindow(4);
    const auto footer = [this](const QString &field) { return window->batchFooterText(field); };
    window->btnAppend->click();
    expectFooter("new loss bill", {"0", "0.00", "0.00"}, footer);
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'q');
    boxes.answerNext(ui::Answer::Yes);
    typeIntoCell(0, "PiHao", "B1");
    typeIntoCell(0, "ChuKuCBDJ", "7.5");
    typeIntoCell(0, "ShuLiang", "3");
    expectFooter("three of B1 at cost 7.5", {"3", "22.50", "360.00"}, footer);
    window->mnuAddDetail->trigger();
    chooseGoods(1, 'q');
    typeIntoCell(1, "PiHao", "B2");
    typeIntoCell(1, "ChuKuCBDJ", "8.005");
    typeIntoCell(1, "ShuLiang", "3");
    EXPECT_EQ(stock::testing::lineCell(*window, 1, "ChuKuCBJE").data().toString(), "24.02"); // 3 x 8.005 = 24.015
    expectFooter("three of B2 at cost 8.005", {"6", "46.52", "720.00"}, footer);
    window->btnSave->click();
    ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(1) + "】保存成功！");
    expectFooter("saved loss bill", {"6", "46.52", "720.00"}, footer);
    // Its plain page has no lines.
    expectFooter("no plain lines", {"0", nullptr, "0.00"},
                 [this](const QString &field) { return window->plainFooterText(field); });
    delete window.data();

    openWindow(2);
    window->btnAppend->click();
    window->mnuAddDetail->trigger();
    chooseGoods(0, 'x');
    typeIntoCell(0, "ShuLiang", "2");
    window->btnSave->click();
    const QString number = todaysNumber(2);
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
    boxes.answerNext(ui::Answer::Yes);
    window->btnCheck->click();
    ASSERT_EQ(boxes.last().text, "单据【" + number + "】审核成功！");
    expectFooter("the issued batch of the plain bill", {"2", "18.20", "300.00"},
                 [this](const QString &field) { return window->batchFooterText(field); });
    expectFooter("its plain line", {"2", nullptr, "300.00"},
                 [this](const QString &field) { return window->plainFooterText(field); });
}

// Whatever a keeper types into a cell of a plain or a batch line and however
// the cell is left, the real refusal box is answered and the window goes on;
// the bill then saves with the values that were taken.
TEST_F(ExportGrid, NoTypedValueBreaksTheWindow)
{
    addStock("00003", "0201", 10, 30000);
    addStock("00002", "0101", 10, 0, {{"B1", serverDate(30), 75000, 6}});
    struct Case {
        const char *warehouse;
        int type;
        char goods;
        QStringList typed; // field, value pairs of the line
        const char *stored; // the saved line
        const char *lineTable;
    };
    const Case cases[] = {
        {"00003", 2, 'z', {"ShuLiang", "2"}, "0201|20000", "SR_ExportDetail"},
        {"00002", 4, 'q', {"PiHao", "B1", "ChuKuCBDJ", "7.5", "ShuLiang", "3"}, "0101|30000", "SR_ExportDetailBatch"},
    };
    int saved = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        useWarehouse(c.warehouse);
        openWindow(c.type);
        boxes.showRealBoxes(true);
        window->btnAppend->click();
        ASSERT_EQ(window->EditMode, 0);
        window->mnuAddDetail->trigger();
        chooseGoods(0, c.goods);
        {
            ui::testing::BoxAnswerer answerer; // a batch's expiry question
            for (int i = 0; i + 1 < c.typed.size(); i += 2)
                typeIntoCell(0, c.typed.at(i), c.typed.at(i + 1));
        }
        stock::testing::typeEveryValueIntoEveryCell(*window, 0, stock::testing::mistypedValues());
        if (HasFatalFailure())
            return;
        boxes.showRealBoxes(false);
        window->btnSave->click();
        ASSERT_EQ(boxes.last().text, "单据【" + todaysNumber(++saved) + "】保存成功！");
        EXPECT_EQ(texts(QString("SELECT ShangPinBM, ShuLiang FROM %1 WHERE ChuKuDH = ?").arg(c.lineTable),
                        {todaysNumber(saved)}),
                  QStringList({c.stored}));
        delete window.data();
    }
}

} // namespace
} // namespace stock::issuebook
