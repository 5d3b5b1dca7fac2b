/*
 * Drives the detail window as a user would and checks its lines, its loaders' argument checks, the
 * printed list and the keyboard and find behaviour. The tests call recordTheDay before opening a
 * window whose lines they read, because the expected texts are the movements it records. The
 * window is opened modelessly where the test goes on beside it, and through ShowModalWindow where
 * the checks must run while that call blocks.
 */
#include "stock/linesbook/LinesbookLoader.h"
#include "stock/linesbook/TfrmLinesbook.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include "stock/testing/MovementScenario.h"
#include "stock/testing/QueryWindowDriver.h"
#include "stock/GroupedHeader.h"
#include "ui/testing/ModalDriver.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace stock::linesbook {
namespace {

class LinesbookTest : public testing::MovementScenario {
protected:
    // The visible lines as "code type quantity cost price date", sorted.
    static QStringList lines(const db::Dataset &list)
    {
        QStringList texts;
        for (int row = 0; row < list.recordCount(); ++row) {
            QStringList parts;
            for (const char *field : {"ShangPinBM", "LBMC", "ShuLiang", "CBDJ", "LingShouDJ"})
                parts << list.valueAt(row, field).toString();
            // Ten characters keep the yyyy-MM-dd part and drop any time of day.
            parts << list.valueAt(row, "RQ").toString().left(10);
            texts << parts.join(' ');
        }
        // Sorted as text, not by number, so the expected lists do not depend on the order of equal
        // keys in the query.
        texts.sort();
        return texts;
    }
};

TEST_F(LinesbookTest, DetailsOfTheDayAreTheMovementsOfEachDirection)
{
    recordTheDay();
    TfrmLinesbook *window = OpenWindow("00001", 0, false);
    EXPECT_EQ(window->RzType->currentText(), "出库");
    const QString day = today.toString("yyyy-MM-dd");
    db::Dataset &list = *window->QryList;
    // Read without a click on the search button: opening the window has already filled the list.
    EXPECT_EQ(lines(list), QStringList({"0101 报损出库 3 6 15 " + day, "0101 销售出库 2 6 15 " + day,
                                        "0102 报损出库 97 9 20 " + day, "0103 报损出库 200 4 10 " + day}));
    // Row 0 of the unsorted list is goods 0101, because the statement orders by ShangPinBM first.
    EXPECT_EQ(list.valueAt(0, "ShangPinMC").toString(), "青岛啤酒");

    // A new direction empties the list until the next search.
    window->RzType->setCurrentIndex(1);
    EXPECT_FALSE(list.isOpen());
    window->btnSearch->click();
    EXPECT_EQ(lines(list), QStringList({"0101 直接入库 12.5 6.1234 15 " + day}));
    // From yesterday on, yesterday's receipt comes in; the pinyin narrows at once.
    window->dtpQsrq->setDate(today.addDays(-1));
    window->btnSearch->click();
    QTest::keyClicks(window->edtPym, "QD");
    EXPECT_EQ(lines(list), QStringList({"0101 直接入库 12.5 6.1234 15 " + day,
                                        "0101 直接入库 24 6.5 15 " + today.addDays(-1).toString("yyyy-MM-dd")}));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(LinesbookTest, LoadersCheckTheirArgumentsAndPrintTheListToPdf)
{
    QString modal;
    // An unknown warehouse fails the check before a window opens, so this modal call returns at
    // once.
    ShowModalWindow(modal, "09999", 0);
    EXPECT_EQ(modal, "库房未定义！");
    EXPECT_EQ(testing::callExportedLoader([](const char **error) { LoadLinesbook(error, "00001", 3); }),
              "参数错误：查看方式无效！");

    recordTheDay();
    TfrmLinesbook *window = OpenWindow("00001", 0, false);
    // Lower case here and upper case in the test above: the pinyin filter has to take both.
    QTest::keyClicks(window->edtPym, "bw");
    const QString text = pdfText(capturePreview([&] { window->btnPreview->click(); }));
    for (const char *expected : {"商品收支明细查询", "吧台", "出库", "全部分类", "0102", "百威啤酒", "报损出库", "97"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The preview prints the narrowed list, not all lines of the search: 0101 was filtered out by
    // the pinyin.
    EXPECT_FALSE(text.contains("青岛啤酒"));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(kTitle, "商品收支明细查询");
}

TEST_F(LinesbookTest, EscClosesNothingAndFindMovesToTheRow)
{
    recordTheDay();
    QString error;
    // ShowModalWindow does not return until the window closes, so the checks are passed in as a
    // callback.
    testing::whileShownModally<TfrmLinesbook>([&] { ShowModalWindow(error, "00001", 0); }, [&](TfrmLinesbook *window) {
        testing::expectEscapeClosesNothing(window, {window->dbgList->view(), window->edtPym, window->cboCk,
                                                    window->RzType});
        EXPECT_EQ(window->RzType->currentText(), "出库");
        db::Dataset &list = *window->QryList;
        ASSERT_TRUE(list.isOpen());
        // In every column, from the current line on.
        testing::withFindDialog(window->dbgList, [&](TfrmGridFind *find) {
            find->cboScope->setCurrentIndex(1);
            testing::findNext(find, "雪花");
            EXPECT_EQ(list.asString("ShangPinBM"), "0103");
            // Column 1 is the goods name, which shows that the search went beyond the first
            // column.
            EXPECT_EQ(window->dbgList->view()->currentIndex().column(), 1);
        });
        // The found row stays current after the find dialog has gone.
        EXPECT_EQ(list.asString("ShangPinBM"), "0103");
        // One level of titles: no group row.
        EXPECT_EQ(window->dbgList->titles()->groupRowHeight(), 0);
    });
    EXPECT_EQ(error, "");
    EXPECT_EQ(boxes.count(), 0);
}

} // namespace
} // namespace stock::linesbook
