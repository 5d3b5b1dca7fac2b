/*
 * Checks how the stock windows' loaders report failure and treat the host's current window. The
 * loaders in the program namespaces fill a QString, while the exported ones hand back a C string
 * through their first argument; both put a prefix naming the window before the reason. The exports
 * also look at the global HostForm, so the tests depend on it being null unless they set it, and
 * have to clear it again.
 */
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"
#include "IssuebookLoader.h"
#include "LevelsbookLoader.h"
#include "LinesbookLoader.h"
#include "ReceivebookLoader.h"
#include "TallybookLoader.h"
#include "TotalsbookLoader.h"
#include "stock/ShareUnit.h"
#include "ui/testing/RecordingDialogs.h"
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A host window that shows a stock window.
class TestHost : public THostForm {
public:
    // In a const method the member is const too, while the interface wants a plain pointer, hence
    // the cast.
    QWidget *Form() const override { return const_cast<QWidget *>(&window); }
    QWidget window;
};

// Until each program's window is built, its loaders say which window is missing.
TEST(StockLoaders, ModalLoadersNameTheMissingWindowWithTheProgramsPrefix)
{
    struct Case { QString text; QString expected; };
    QString issue, receive, tally, totals, lines, levels;
    issuebook::ShowModalWindow(issue, 5, 0);
    receivebook::ShowModalWindow(receive, 0, 0);
    tallybook::ShowModalWindow(tally, 0, 0);
    totalsbook::ShowModalWindow(totals, "00001", 0);
    linesbook::ShowModalWindow(lines, "00001", 0);
    levelsbook::ShowModalWindow(levels, "-1");
    const Case cases[] = {
        {issue, "加载商品出库窗口出错: The stock-out bill window (TfrmBillExport)"},
        {receive, "加载商品入库窗口出错: The stock-in bill window (TfrmBillImport)"},
        {tally, "加载商品盘点窗口出错: The stock-take bill window (TfrmBillTallybook)"},
        {totals, "加载商品收支汇总查询窗口出错: The stock movement summary window (TfrmTotalsbook)"},
        {lines, "加载商品收支明细查询窗口出错: The stock movement detail window (TfrmLinesbook)"},
        {levels, "加载商品库存查询窗口出错: The stock level window (TfrmLevelsbook)"},
    };
    // Only the beginning is compared; the text may go on after the name of the window class.
    for (const Case &c : cases)
        EXPECT_TRUE(c.text.startsWith(c.expected)) << c.text.toStdString();
    EXPECT_EQ(issuebook::kTitle, "商品出库单");
    EXPECT_EQ(receivebook::kTitle, "商品入库单");
    EXPECT_EQ(tallybook::kTitle, "商品盘点单");
    EXPECT_EQ(totalsbook::kTitle, "商品收支汇总查询");
    EXPECT_EQ(linesbook::kTitle, "商品收支明细查询");
    EXPECT_EQ(levelsbook::kTitle, "商品库存查询");
}

TEST(StockExports, LoadersReturnTheirTextWithoutAHost)
{
    ui::testing::RecordingDialogs boxes;
    // The global may not be left set by another test, or the loaders would act on that host's
    // window.
    ASSERT_EQ(HostForm, nullptr);
    const char *error = nullptr;
    LoadBillExport(&error, 5, 0);
    // The C string is UTF-8 and is read before the next export call sets the pointer again.
    EXPECT_TRUE(QString::fromUtf8(error).startsWith("加载商品出库窗口出错: ")) << error;
    LoadTotalsbook(&error, "00001", 0);
    EXPECT_TRUE(QString::fromUtf8(error).startsWith("加载商品收支汇总查询窗口出错: ")) << error;
    LoadLevelsbook(&error, "-1");
    EXPECT_TRUE(QString::fromUtf8(error).startsWith("加载商品库存查询窗口出错: ")) << error;
    LoadLinesbook(&error, "00001", 0);
    LoadBillTallybook(&error, 0, 0);
    EXPECT_TRUE(QString::fromUtf8(error).startsWith("加载商品盘点窗口出错: ")) << error;
    UserParameter(1, "a", "b", "c");
    LoadBillImport(1, 2, 3);
    EXPECT_EQ(boxes.count(), 0); // exports report through ErrMsg only
}

TEST(StockExports, LoaderClosesTheStockWindowTheHostShows)
{
    TestHost host;
    auto *shown = new QWidget;
    // Closing also deletes the window, which is what turns the host's ChildForm null and lets the
    // test see that it was closed.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    host.ChildForm = shown;
    HostForm = &host;
    const char *error = nullptr;
    LoadLevelsbook(&error, "00001");
    EXPECT_TRUE(host.ChildForm.isNull());
    // The host itself is never closed as its own child.
    host.window.show();
    // Here the host's own window is entered as its child; the loader must notice this and leave it
    // open.
    host.ChildForm = &host.window;
    LoadLevelsbook(&error, "00001");
    EXPECT_TRUE(host.window.isVisible());
    // The host is a local object, so the global must not keep pointing at it after the test.
    HostForm = nullptr;
}

} // namespace
