/*
 * Runs the stock level window on a recorded day of movements and compares rows, colours, footers,
 * batches and printed text with known figures. Further tests cover refused arguments, keyboard
 * handling and how the exported loader treats a host's child window. A modal loader returns only
 * once its window closes, so those checks run in a callback while the window is shown. HostForm is
 * global and points at a local host, so the tests that set it clear it before they end.
 */
#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/levelsbook/TfrmLevelsbook.h"
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include "stock/testing/MovementScenario.h"
#include "stock/testing/QueryWindowDriver.h"
#include "stock/GridFooter.h"
#include "stock/ReadOnlyCombo.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace stock::levelsbook {
namespace {

class LevelsbookTest : public testing::MovementScenario {
protected:
    // The visible rows of a grid as "key count colour".
    static QStringList rows(const TQueryGrid &grid, const db::Dataset &data, const QString &key)
    {
        QStringList texts;
        const QAbstractItemModel *model = grid.view()->model();
        // Relies on recordCount and valueAt following the dataset's filter, which is why hidden
        // goods are missing from the result. The colour is taken from the first column to stand
        // for the row, giving texts such as "0102 -1 red".
        for (int row = 0; row < data.recordCount(); ++row) {
            const QColor colour = model->index(row, 0).data(Qt::ForegroundRole).value<QColor>();
            texts << QStringLiteral("%1 %2 %3")
                         .arg(data.valueAt(row, key).toString(), data.valueAt(row, "KuCunShu").toString(),
                              colour == Qt::red ? "red" : colour == Qt::blue ? "blue" : colour == Qt::black ? "black"
                                                                                                             : "none");
        }
        return texts;
    }
};

TEST_F(LevelsbookTest, StockGridsHideEmptyStockColourItAndFollowTheWarehouse)
{
    recordTheDay();
    // Must run before the window opens, because the cost setting is read when the warehouse is
    // chosen.
    admin.execute("UPDATE SR_Sys_StoreRoom SET JiJiaFS = 0 WHERE KuFangBM = '00001'");
    TfrmLevelsbook *window = OpenWindow("-1", false);
    EXPECT_EQ(window->lblTitle->text(), "商品库存信息列表");
    ASSERT_EQ(window->cboCk->currentText(), "吧台");
    // A plain warehouse without costs: no batch grid, no cost columns; stock 0 hidden, -1 kept.
    EXPECT_FALSE(window->dbgStoreBatch->isVisible());
    EXPECT_FALSE(window->dbgStore->isColumnVisible("ChengBenDJ"));
    EXPECT_FALSE(window->dbgStore->isColumnVisible("ChengBenJE"));
    // The cost columns are switched on both grids, even while the batch grid is hidden.
    EXPECT_FALSE(window->dbgStoreBatch->isColumnVisible("ChengBenJE"));
    const QStringList shown = rows(*window->dbgStore, *window->QryStore, "ShangPinBM");
    EXPECT_EQ(shown.mid(0, 3), QStringList({"0101 151.5 black", "0102 -1 red", "0201 150 black"}));
    EXPECT_EQ(shown.size(), 7);
    selectCategory(window->tvType, {"酒水饮料", "啤酒"});
    EXPECT_EQ(rows(*window->dbgStore, *window->QryStore, "ShangPinBM"),
              QStringList({"0101 151.5 black", "0102 -1 red"}));
    // Negative stock counts in the total: 151.5 - 1 = 150.5.
    EXPECT_EQ(window->dbgStore->footerText("KuCunShu"), "150.5");
    EXPECT_EQ(window->dbgStore->footerText("LingShouJE"), "2252.50");
    // Ticked, the goods without stock come back at once, drawn blue.
    window->chkXskc->click();
    EXPECT_EQ(rows(*window->dbgStore, *window->QryStore, "ShangPinBM"),
              QStringList({"0101 151.5 black", "0102 -1 red", "0103 0 blue"}));
    // Unticked again, so the batch checks below start with empty stock hidden.
    window->chkXskc->click();

    // The batch-managed main warehouse shows the batches of the selected goods.
    window->cboCk->setCurrentIndex(1);
    EXPECT_TRUE(window->dbgStoreBatch->isVisible());
    // The splitter may lay out its parts only once events are handled, so the height is measured
    // after that.
    QApplication::processEvents();
    EXPECT_NEAR(window->dbgStoreBatch->height(), 175, 5); // its height, less a share of the splitter handle
    EXPECT_TRUE(window->dbgStore->isColumnVisible("ChengBenJE"));
    EXPECT_TRUE(window->dbgStoreBatch->isColumnVisible("ChengBenDJ"));
    ASSERT_EQ(window->QryStore->asString("ShangPinBM"), "0101");
    EXPECT_EQ(window->QryStore->asString("DanWei"), "箱");
    // The second batch, QD002, has a stock of 0 and stays hidden until the box is ticked.
    EXPECT_EQ(rows(*window->dbgStoreBatch, *window->QryStoreBatch, "PiHao"), QStringList({"QD001 10 black"}));
    EXPECT_EQ(window->dbgStoreBatch->footerText("ChengBenJE"), "1200.00");
    window->chkXskc->click();
    EXPECT_EQ(rows(*window->dbgStoreBatch, *window->QryStoreBatch, "PiHao"),
              QStringList({"QD001 10 black", "QD002 0 blue"}));
    // Another goods row brings its own batches.
    window->dbgStore->view()->selectRow(1);
    // Selecting a row in the view moves the dataset's current record, and that fires the callback
    // that loads the batches.
    EXPECT_EQ(window->QryStore->asString("ShangPinBM"), "0102");
    EXPECT_EQ(rows(*window->dbgStoreBatch, *window->QryStoreBatch, "PiHao"), QStringList({"BW001 8 black"}));
    EXPECT_EQ(boxes.count(), 0);

    const QString dir = QStringLiteral(TILLORA_BIN_DIR "/../test-artifacts");
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(window->grab().save(dir + "/levelsbook_window.png"));
}

TEST_F(LevelsbookTest, EnterMovesOnAndTheListPrintsToPdf)
{
    recordTheDay();
    QString modal;
    // An empty warehouse code is refused by the argument check, so the text carries no loader
    // prefix and the call returns without a window to close.
    ShowModalWindow(modal, "");
    EXPECT_EQ(modal, "参数错误: 库房编码不能为空！");
    EXPECT_EQ(testing::callExportedLoader([](const char **error) { LoadLevelsbook(error, "09999"); }), "库房未定义！");

    TfrmLevelsbook *window = OpenWindow("00001", false);
    // A single warehouse given as argument fixes the choice in the combo box.
    EXPECT_TRUE(isComboReadOnly(window->cboCk));
    window->activateWindow();
    // Qt reports a focus widget only for an active window, so the focus check below depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->edtPym->setFocus();
    QTest::keyClicks(window->edtPym, "qd");
    QTest::keyClick(window->edtPym, Qt::Key_Return);
    // The filter swallows Enter: the text stays as typed and the focus goes to the check box, the
    // next control.
    EXPECT_EQ(window->edtPym->text(), "qd");
    EXPECT_EQ(QApplication::focusWidget(), window->chkXskc);

    const QString text = pdfText(capturePreview([&] { window->btnPreview->click(); }));
    // The amounts belong to 151.5 units: 909.00 is 6 for each and 2,272.50 is 15 for each.
    for (const char *expected : {"商品库存信息列表", "吧台", "qd", "0101", "青岛啤酒", "151.5", "909.00", "2,272.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Goods that do not match "qd" are absent, which shows that the typed filter reaches the
    // printed list.
    EXPECT_FALSE(text.contains("百威啤酒"));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(kTitle, "商品库存查询");
}

// A host window that shows a stock window.
class TestHost : public THostForm {
public:
    // The method is const but has to hand out a widget that can be changed, hence the cast.
    QWidget *form() const override { return const_cast<QWidget *>(&window); }
    QWidget window;
};

TEST(Levelsbook, ExportedLoaderClosesTheStockWindowTheHostShows)
{
    TestHost host;
    auto *shown = new QWidget;
    // The widget is freed by being closed, so the test does not delete it.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    host.ChildForm = shown;
    HostForm = &host;
    const char *error = nullptr;
    // The empty code is refused, so this shows that the host's child is closed even when no new
    // window follows.
    LoadLevelsbook(&error, "");
    EXPECT_TRUE(host.ChildForm.isNull());
    EXPECT_STREQ(error, "参数错误: 库房编码不能为空！");
    // The host itself is never closed as its own child.
    host.window.show();
    host.ChildForm = &host.window;
    LoadLevelsbook(&error, "");
    EXPECT_TRUE(host.window.isVisible());
    // The host is a local object, so the global must let go of it before the test returns.
    HostForm = nullptr;
}

// The border icons the program's loader adds.
constexpr Qt::WindowFlags kBorderIcons = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                         | Qt::WindowMaximizeButtonHint;

TEST_F(LevelsbookTest, EscClosesNothingAndFindMovesToTheRow)
{
    recordTheDay();
    QString error;
    testing::whileShownModally<TfrmLevelsbook>([&] { ShowModalWindow(error, "00001"); }, [&](TfrmLevelsbook *window) {
        // These flags come from the program's own loader; the exported loader leaves them out, as
        // the next test checks.
        EXPECT_EQ(window->windowFlags() & kBorderIcons, kBorderIcons);
        testing::expectEscapeClosesNothing(window, {window->dbgStore->view(), window->edtPym, window->cboCk,
                                                    window->chkXskc, window->tvType});
        db::Dataset &store = *window->QryStore;
        // Find moves the dataset's current record and not just a highlight, and the record stays
        // there after the dialog has gone.
        testing::withFindDialog(window->dbgStore, [&](TfrmGridFind *find) {
            testing::findNext(find, "百威");
            EXPECT_EQ(store.asString("ShangPinBM"), "0102");
        });
        EXPECT_EQ(store.asString("ShangPinBM"), "0102");
        // The footers are clMoneyGreen.
        TGridFooter *footer = window->dbgStore->footer();
        const QRect nameCell = footer->visualRect(footer->model()->index(0, 1));
        // The grabbed image is in device pixels, so the point is moved from viewport to footer
        // coordinates and then scaled by the pixel ratio. The name column has no footer text, so
        // its centre shows plain background.
        const QPoint inside = footer->viewport()->mapTo(footer, nameCell.center()) * footer->devicePixelRatioF();
        EXPECT_EQ(QColor(footer->grab().toImage().pixel(inside)), QColor(0xC0, 0xDC, 0xC0));
    });
    EXPECT_EQ(error, "");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(LevelsbookTest, ExportedLoaderShowsTheWindowAsTheHostsChildWithItsOwnBorderIcons)
{
    TestHost host;
    // Set before the loader runs, so that the window is registered as this host's child when it is
    // shown.
    HostForm = &host;
    const char *error = nullptr;
    testing::whileShownModally<TfrmLevelsbook>([&] { LoadLevelsbook(&error, "00001"); }, [&](TfrmLevelsbook *window) {
        EXPECT_EQ(host.ChildForm.data(), window);
        EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        testing::expectEscapeClosesNothing(window, {window->dbgStore->view(), window->edtPym});
    });
    // Success is reported as an empty string, not as a null pointer.
    EXPECT_STREQ(error, "");
    // The window deletes itself when closed, and the host is left without a child.
    EXPECT_TRUE(host.ChildForm.isNull());
    HostForm = nullptr;
}

} // namespace
} // namespace stock::levelsbook
