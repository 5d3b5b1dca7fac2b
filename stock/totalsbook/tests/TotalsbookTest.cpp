/*
 * Tests the summary window from the database rows to what the user sees: figures and footers,
 * refusals by both loaders, filters, printing, the find dialog, group titles and the maximised
 * state. Most tests open the window modelessly and read its dataset and widgets directly. Where
 * movements matter, recordTheDay runs before the window opens, because opening already loads the
 * list. Messages to the user are collected in boxes, so a count of 0 shows that none came up.
 */
#include "stock/totalsbook/TfrmTotalsbook.h"
#include "stock/totalsbook/TotalsbookLoader.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include "stock/testing/MovementScenario.h"
#include "stock/testing/QueryWindowDriver.h"
#include "stock/GridFooter.h"
#include "stock/GroupedHeader.h"
#include "stock/ReadOnlyCombo.h"
#include "ui/Dialogs.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace stock::totalsbook {
namespace {

// The expected lists below follow this order: quantity, cost and retail for opening, receipts,
// issues and closing, so the closing quantity is the tenth text.
const QStringList kFigures = {"QiChuSL", "QiChuCBJE", "QiChuLSJE", "ShouRuSL", "ShouRuCBJE", "ShouRuLSJE",
                              "ZhiChuSL", "ZhiChuCBJE", "ZhiChuLSJE", "JieCunSL", "JieCunCBJE", "JieCunLSJE"};

class TotalsbookTest : public testing::MovementScenario {
protected:
    // The figures of the current row, as exact decimal texts.
    static QStringList figures(const db::Dataset &list)
    {
        // These are the dataset's values without the grid's format, so a cost reads "876" here and
        // "876.00" where it is formatted.
        QStringList texts;
        for (const QString &field : kFigures)
            texts << list.fieldByName(field).toString();
        return texts;
    }

    static QStringList footers(const TfrmTotalsbook &window)
    {
        // Footer texts carry the column format: amounts have two decimals, quantities only the
        // decimals they need.
        QStringList texts;
        for (const QString &field : kFigures)
            texts << window.dbgList->footerText(field);
        return texts;
    }
};

TEST_F(TotalsbookTest, SummaryOfTheDayCountsEveryMovementExactly)
{
    recordTheDay();
    TfrmTotalsbook *window = OpenWindow("00001", 0, false);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(window->lblTitle->text(), "商品收支汇总查询");
    EXPECT_TRUE(isComboReadOnly(window->cboCk));
    EXPECT_EQ(window->dtpQsrq->date(), today);
    db::Dataset &list = *window->QryList;
    ASSERT_TRUE(list.locate("ShangPinBM", "0101"));
    EXPECT_EQ(list.asString("ShangPinMC"), "青岛啤酒");
    EXPECT_EQ(list.asString("DanWei"), "瓶");
    // Each closing figure is opening plus receipts less issues: 144 + 12.5 - 5 = 151.5 in
    // quantity, 876 + 76.54 - 30 = 922.54 in cost and 2160 + 187.5 - 75 = 2272.5 in retail.
    EXPECT_EQ(figures(list), QStringList({"144", "876", "2160", "12.5", "76.54", "187.5", "5", "30", "75", "151.5",
                                          "922.54", "2272.5"}));
    // The grid shows amounts with two decimals under two-level titles.
    const QAbstractItemModel *grid = window->dbgList->view()->model();
    // The record number serves as the grid row, so it is taken while 0101 is still the current
    // record; the loop below moves the dataset on.
    const int row = list.recNo();
    EXPECT_EQ(grid->headerData(11, Qt::Horizontal).toString(), "结存|数量");
    EXPECT_EQ(grid->index(row, 12).data().toString(), "922.54");
    EXPECT_EQ(grid->index(row, 11).data().toString(), "151.5");

    // Every closing stock is the stock the warehouse holds.
    for (list.first(); !list.eof(); list.next())
        EXPECT_EQ(list.fieldByName("JieCunSL").toString(), stockOf("00001", list.asString("ShangPinBM")))
            << list.asString("ShangPinBM").toStdString();

    // A sub-category narrows the list; the footers follow the rows kept.
    selectCategory(window->tvType, {"酒水饮料", "啤酒"});
    EXPECT_EQ(window->LblFL->text(), "酒水饮料-啤酒");
    EXPECT_EQ(list.recordCount(), 3);
    // The closing quantity 150.5 is the sum over the three beers: 151.5 for 0101, -1 for 0102 and
    // 0 for 0103.
    EXPECT_EQ(footers(*window), QStringList({"440", "2540.00", "6080.00", "12.5", "76.54", "187.50", "302", "1703.00",
                                             "4015.00", "150.5", "913.54", "2252.50"}));
    // The pinyin prefix narrows at once, without a new query, ignoring case.
    QTest::keyClicks(window->edtPym, "bw");
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.asString("ShangPinBM"), "0102");
    // Issues may exceed the stock: 96 + 0 - 97 gives -1, and the negative closing figures are
    // shown as they are.
    EXPECT_EQ(footers(*window), QStringList({"96", "864.00", "1920.00", "0", "0.00", "0.00", "97", "873.00",
                                             "1940.00", "-1", "-9.00", "-20.00"}));

    // A new search keeps the goods row that was selected.
    window->edtPym->clear();
    // The prefix has to be cleared first, since "bw" would keep 0103 out of the list. The category
    // stays selected, so the sorting below still sees just the three beers.
    ASSERT_TRUE(list.locate("ShangPinBM", "0103"));
    window->btnSearch->click();
    EXPECT_EQ(list.asString("ShangPinBM"), "0103");
    EXPECT_EQ(list.fieldByName("JieCunSL").toString(), "0");

    // A title click sorts the beers kept by its column, ascending first, then descending.
    const auto order = [&] {
        QStringList codes;
        for (list.first(); !list.eof(); list.next())
            codes << list.asString("ShangPinBM");
        return codes;
    };
    // Column 11 is the closing quantity, so ascending order is -1, 0, 151.5.
    window->dbgList->titleClick(11);
    EXPECT_EQ(order(), QStringList({"0102", "0103", "0101"}));
    window->dbgList->titleClick(11);
    EXPECT_EQ(order(), QStringList({"0101", "0103", "0102"}));

    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TotalsbookTest, LoaderRefusesBadArgumentsAndOpensForAllWarehouses)
{
    // 00003 is refused for its QiYongBZ of 0, 00004 for its JiJiaFS of 0, and the latter only when
    // costs are asked for with view mode 1.
    admin.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB, JiJiaFS, QiYongBZ) VALUES "
                  "('00003', '停用库', 0, 1, 0), ('00004', '无成本库', 0, 0, 1)");
    const struct {
        const char *warehouse;
        int viewMode;
        const char *refusal;
    } cases[] = {
        {"", 0, "参数错误: 库房编码不能为空！"},
        {"09999", 0, "库房未定义！"},
        {"00003", 0, "库房未启用，不能进行操作！"},
        {"00004", 1, "当前库房采用无成本计价方式，不能进行成本查询！"},
        {"00001", 2, "参数错误：查看方式无效！"},
        {"-1", -1, "参数错误：查看方式无效！"},
    };
    // Both loaders must give the same bare text: a refused argument comes back without
    // kLoaderPrefix.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warehouse);
        QString modal;
        ShowModalWindow(modal, c.warehouse, c.viewMode);
        EXPECT_EQ(modal, QString::fromUtf8(c.refusal));
        const QString exported = testing::callExportedLoader(
            [&](const char **error) { LoadTotalsbook(error, c.warehouse, c.viewMode); });
        EXPECT_EQ(exported, QString::fromUtf8(c.refusal));
    }
    // A warehouse without costs opens in view mode 0; "-1" lists every enabled warehouse by code.
    EXPECT_EQ(CheckMovementQueryArguments("00004", 0, kLoaderPrefix), "");
    TfrmTotalsbook *window = OpenWindow("-1", 0, false);
    EXPECT_FALSE(isComboReadOnly(window->cboCk));
    QStringList names;
    for (int i = 0; i < window->cboCk->count(); ++i)
        names << window->cboCk->itemText(i);
    // 停用库 is missing because it is not enabled, and the first name in the list is the one
    // selected.
    EXPECT_EQ(names, QStringList({"吧台", "总仓库", "无成本库"}));
    EXPECT_EQ(window->cboCk->currentText(), "吧台");
    EXPECT_EQ(kTitle, "商品收支汇总查询");
}

TEST_F(TotalsbookTest, FiltersTakeTheTypedTextLiterallyAndABackwardRangeIsRefused)
{
    // The doubled quote is SQL's escape, so the stored code is Q'D%_PJ, which holds a quote and
    // both LIKE wildcards.
    admin.execute("UPDATE SR_Sys_Article SET PinYinMa = 'Q''D%_PJ' WHERE ShangPinBM = '0101'");
    TfrmTotalsbook *window = OpenWindow("00001", 0, false);
    db::Dataset &list = *window->QryList;
    // Typed text matches only from the start of the code, with case and outer blanks ignored. So
    // "%" finds nothing although the code of 0101 contains it, and "q'd%_p'" fails at its last
    // character, where the code has a J.
    const std::pair<const char *, QStringList> cases[] = {
        {"q'd", {"0101"}}, {"Q'D%_", {"0101"}}, {"%", {}}, {"_", {}}, {"*", {}}, {"q'd%_p'", {}},
        {"xhpj", {"0103"}}, {"  kk ", {"0201"}},
    };
    for (const auto &[typed, codes] : cases) {
        SCOPED_TRACE(typed);
        window->edtPym->setText(QString::fromUtf8(typed));
        QStringList kept;
        for (list.first(); !list.eof(); list.next())
            kept << list.asString("ShangPinBM");
        EXPECT_EQ(kept, codes);
    }
    EXPECT_EQ(boxes.count(), 0);

    // A start after the end runs no query and says why; a warehouse change also empties the list.
    window->dtpQsrq->setDate(today.addDays(1));
    window->btnSearch->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "查询日期的起始日期不能晚于截止日期！");
    EXPECT_EQ(boxes.last().caption, "VQ提示");
    // The rows of the earlier query must not stay on view beside dates they don't belong to, so
    // the dataset is closed.
    EXPECT_FALSE(list.isOpen());
}

TEST_F(TotalsbookTest, PrintsTheNarrowedListToPdf)
{
    recordTheDay();
    TfrmTotalsbook *window = OpenWindow("00001", 0, false);
    // Typing "qd" leaves 青岛啤酒 in the list and drops 百威啤酒, whose absence from the text below proves
    // that the print takes the filtered rows.
    QTest::keyClicks(window->edtPym, "qd");
    const QString text = pdfText(capturePreview([&] { window->btnPreview->click(); }));
    // The print groups thousands, as in "2,272.50", unlike the window's footers.
    for (const char *expected : {"商品收支汇总查询", "吧台", "全部分类", "青岛啤酒", "144", "876.00", "12.5", "76.54",
                                 "187.50", "151.5", "922.54", "2,272.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    const QString range = today.toString("yyyy-MM-dd") + "--" + today.toString("yyyy-MM-dd");
    EXPECT_TRUE(text.contains(range)) << text.toStdString();
    EXPECT_FALSE(text.contains("百威啤酒"));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TotalsbookTest, EscClosesNothingAndFindMovesToTheRow)
{
    recordTheDay();
    QString error;
    // ShowModalWindow returns only after the window has closed, so the checks run in the second
    // callback while it is up, and error is read after the call.
    testing::whileShownModally<TfrmTotalsbook>([&] { ShowModalWindow(error, "00001", 0); }, [&](TfrmTotalsbook *window) {
        testing::expectEscapeClosesNothing(window, {window->dbgList->view(), window->edtPym, window->cboCk,
                                                    window->tvType, window->dtpQsrq});
        db::Dataset &list = *window->QryList;
        testing::withFindDialog(window->dbgList, [&](TfrmGridFind *find) {
            testing::findNext(find, "百威");
            EXPECT_EQ(list.asString("ShangPinBM"), "0102");
            EXPECT_EQ(window->dbgList->view()->currentIndex().column(), 0);
            // A text found nowhere: the real box says so, and the row stays.
            ui::setDialogService(nullptr);
            QString said;
            // The handler has to be in place before the search, because the real box blocks
            // findNext until Return closes it. Afterwards boxes is put back, so that later
            // messages are counted again.
            ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
                said = box->windowTitle() + ' ' + box->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
            testing::findNext(find, "雪碧");
            ui::setDialogService(&boxes);
            EXPECT_EQ(said, "VQ提示 未找到“雪碧”。");
            EXPECT_EQ(list.asString("ShangPinBM"), "0102");
        });
        // Esc closed the find dialog only; the grid has the focus again.
        EXPECT_EQ(list.asString("ShangPinBM"), "0102");
        EXPECT_TRUE(window->dbgList->view()->hasFocus());
    });
    EXPECT_EQ(error, "");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TotalsbookTest, GroupTitlesSpanTheirColumnsInTheListsColours)
{
    recordTheDay();
    TfrmTotalsbook *window = OpenWindow("00001", 0, false);
    // Pending layout and paint events are handled before positions and colours are read.
    QApplication::processEvents();
    const TGroupedHeader &titles = *window->dbgList->titles();
    EXPECT_EQ(titles.ownTitle(0), "商品名称");
    // Goods name and unit have no bar in their titles, so they belong to no group and their
    // rectangle is null.
    EXPECT_TRUE(titles.groupRect(0).isNull());
    EXPECT_TRUE(titles.groupRect(1).isNull());
    const char *groups[] = {"期初", "收入", "支出", "结存"};
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(groups[g]);
        // Two text columns come first, then three per group, so group 3 covers columns 11 to 13.
        // Each column of a group reports the same rectangle, from the left edge of the first to
        // the right edge of the last.
        const int first = 2 + 3 * g;
        const int last = first + 2;
        const int left = titles.sectionViewportPosition(first);
        const QRect span(left, 0, titles.sectionViewportPosition(last) + titles.sectionSize(last) - left,
                         titles.groupRowHeight());
        for (int column = first; column <= last; ++column) {
            EXPECT_EQ(titles.groupTitle(column), QString::fromUtf8(groups[g]));
            EXPECT_EQ(titles.groupRect(column), span);
        }
        EXPECT_EQ(titles.ownTitle(first), "数量");
        EXPECT_EQ(titles.ownTitle(first + 1), "成本金额");
        EXPECT_EQ(titles.ownTitle(last), "零售金额");
    }
    // Titles and footer 16310473, the list 16777200.
    EXPECT_EQ(titles.titleColour(), QColor(0xC9, 0xDE, 0xF8));
    EXPECT_EQ(window->dbgList->view()->palette().color(QPalette::Base), QColor(0xF0, 0xFF, 0xFF));
    const QImage footer = window->dbgList->footer()->grab().toImage();
    // The unit column has neither sum nor text in the footer, so the middle of its cell shows the
    // plain background.
    const QRect unitCell = window->dbgList->footer()->visualRect(window->dbgList->footer()->model()->index(0, 1));
    const qreal ratio = window->dbgList->footer()->devicePixelRatioF();
    // visualRect counts from the viewport while the grabbed image covers the whole widget, hence
    // the mapping. The image is in device pixels, so the point is also scaled by the ratio.
    const QPoint inside = window->dbgList->footer()->viewport()->mapTo(window->dbgList->footer(), unitCell.center());
    EXPECT_EQ(QColor(footer.pixel(inside * ratio)), QColor(0xC9, 0xDE, 0xF8));

    const QString dir = QStringLiteral(TILLORA_BIN_DIR "/../test-artifacts");
    // mkpath also succeeds when the directory exists, so the test can be repeated.
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(window->grab().save(dir + "/totalsbook_window.png"));
}

TEST_F(TotalsbookTest, TheWindowIsMaximisedAgainWhenItBecomesActive)
{
    TfrmTotalsbook *window = OpenWindow("00001", 0, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    EXPECT_FALSE(window->isMaximized());
    // A window that is already active gets no new activation, so another one has to take over
    // before the summary can become active again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(window->isMaximized());
}

} // namespace
} // namespace stock::totalsbook
