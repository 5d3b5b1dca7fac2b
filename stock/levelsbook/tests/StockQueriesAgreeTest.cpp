/*
 * Checks three windows against one another on one recorded set of movements: for two warehouses,
 * the sums of the detail lines, the stock levels and the period summary must agree. The loop opens
 * the detail, level and summary windows in turn, gathers figures per goods code from the first two
 * and compares them with the summary's rows. One window is closed before the next opens, so
 * whatever is needed later is first copied into a map.
 */
#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/levelsbook/TfrmLevelsbook.h"
#include "stock/linesbook/LinesbookLoader.h"
#include "stock/linesbook/TfrmLinesbook.h"
#include "stock/testing/MovementScenario.h"
#include "stock/testing/MovementSums.h"
#include "stock/totalsbook/TfrmTotalsbook.h"
#include "stock/totalsbook/TotalsbookLoader.h"
#include "money/Money.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMap>
#include <QToolButton>
#include <gtest/gtest.h>

namespace stock {
namespace {

using money::Money;
using testing::decimalAt;
using testing::detailSums;
using testing::MovementSums;

class StockQueriesAgree : public testing::MovementScenario {};

// From before the opening counts up to today the summary's receipts and
// issues are the detail lines of each direction to the last ten-thousandth,
// and its closing stock is the stock level of every goods.
TEST_F(StockQueriesAgree, SummaryDetailsAndStockLevelsOfEveryWarehouse)
{
    recordTheDay();
    for (const char *warehouse : {"00001", "00002"}) {
        SCOPED_TRACE(warehouse);
        const QDate start = today.addDays(-31);
        linesbook::TfrmLinesbook *details = linesbook::OpenWindow(warehouse, 0, false);
        details->dtpQsrq->setDate(start);
        details->btnSearch->click();
        // RzType starts on the issues, so the first search yields them. Switching it to index 1
        // closes the list, which is why the search button is clicked again before the receipts are
        // summed.
        const QMap<QString, MovementSums> issues = detailSums(*details->QryList);
        details->RzType->setCurrentIndex(1);
        details->btnSearch->click();
        const QMap<QString, MovementSums> receipts = detailSums(*details->QryList);
        closeWindow(details);

        levelsbook::TfrmLevelsbook *levels = levelsbook::OpenWindow(warehouse, false);
        levels->chkXskc->click();
        // A reference into the window's own dataset, so the levels are copied to stockOf before
        // closeWindow.
        const db::Dataset &stock = *levels->QryStore;
        QMap<QString, Money> stockOf;
        for (int row = 0; row < stock.recordCount(); ++row)
            stockOf[stock.valueAt(row, "ShangPinBM").toString()] = decimalAt(stock, row, "KuCunShu");
        closeWindow(levels);

        totalsbook::TfrmTotalsbook *summary = totalsbook::OpenWindow(warehouse, 0, false);
        summary->dtpQsrq->setDate(start);
        summary->btnSearch->click();
        const db::Dataset &list = *summary->QryList;
        // Without equal counts, goods missing from the summary would go unnoticed, as the loop
        // below visits the summary's rows alone.
        ASSERT_EQ(list.recordCount(), stockOf.size());
        for (int row = 0; row < list.recordCount(); ++row) {
            const QString code = list.valueAt(row, "ShangPinBM").toString();
            SCOPED_TRACE(code.toStdString());
            EXPECT_EQ(decimalAt(list, row, "QiChuSL"), Money());
            // value() gives a default MovementSums for a code without detail lines, so goods that
            // did not move in a direction are compared too.
            EXPECT_EQ(decimalAt(list, row, "ShouRuSL"), receipts.value(code).quantity);
            EXPECT_EQ(decimalAt(list, row, "ShouRuCBJE"), receipts.value(code).cost);
            EXPECT_EQ(decimalAt(list, row, "ShouRuLSJE"), receipts.value(code).retail);
            EXPECT_EQ(decimalAt(list, row, "ZhiChuSL"), issues.value(code).quantity);
            EXPECT_EQ(decimalAt(list, row, "ZhiChuCBJE"), issues.value(code).cost);
            EXPECT_EQ(decimalAt(list, row, "ZhiChuLSJE"), issues.value(code).retail);
            EXPECT_EQ(decimalAt(list, row, "JieCunSL"), stockOf.value(code));
        }
        closeWindow(summary);
    }
    EXPECT_EQ(boxes.count(), 0);
}

} // namespace
} // namespace stock
