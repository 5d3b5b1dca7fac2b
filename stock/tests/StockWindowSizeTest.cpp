#include "BillWindowFixture.h"
#include "stock/FormSingleBase.h"
#include "stock/issuebook/FormBillExport.h"
#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/levelsbook/TfrmLevelsbook.h"
#include "stock/linesbook/LinesbookLoader.h"
#include "stock/linesbook/TfrmLinesbook.h"
#include "stock/receivebook/FormBillImport.h"
#include "stock/tallybook/FormBillTallybook.h"
#include "stock/totalsbook/TfrmTotalsbook.h"
#include "stock/totalsbook/TotalsbookLoader.h"
#include <QPointer>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

namespace stock {
namespace {

// The stock windows, each opened as its loader does, on the screens a venue's
// computer has.
class StockWindowSize : public testing::BillWindowFixture {
protected:
    struct Program {
        const char *name;
        std::function<TfrmBillBase *()> create;
        int billType;
        const char *numberLabel;
    };

    static QList<Program> programs()
    {
        return {
            {"Tallybook", [] { return new tallybook::TfrmBillTallybook; }, 1, "盘点单号:"},
            {"Receivebook", [] { return new receivebook::TfrmBillImport; }, 1, "入库单号:"},
            {"Issuebook", [] { return new issuebook::TfrmBillExport(0); }, 0, "出库单号:"},
            {"Issuebook batch lines", [] { return new issuebook::TfrmBillExport(4); }, 4, "出库单号:"},
        };
    }

    // The query windows, each opened by its program's loader (not modally).
    static QList<std::pair<const char *, std::function<TfrmSingleBase *()>>> queryWindows()
    {
        return {
            {"Totalsbook", [] { return totalsbook::OpenWindow("00002", 0, false); }},
            {"Linesbook", [] { return linesbook::OpenWindow("00002", 0, false); }},
            {"Levelsbook", [] { return levelsbook::OpenWindow("00002", false); }},
        };
    }

    // Opens the window on screen, shown as on a display without a window manager.
    std::unique_ptr<TfrmBillBase> openOn(const Program &program, QScreen *screen)
    {
        std::unique_ptr<TfrmBillBase> window(program.create());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->EditMode = 5;
        window->BillType = program.billType;
        window->PermissionMode = 0;
        window->InitForm();
        // Placed on the screen (as a window manager does), not just meant for it.
        window->setScreen(screen);
        window->move(screen->availableGeometry().topLeft());
        window->show();
        return window;
    }

    // Every shown button of both tool bars is on the tool bar, none behind the extension arrow.
    static void expectEveryButtonShown(TfrmBillBase &window)
    {
        for (const char *name : {"tbControl", "RzToolbar2"}) {
            auto *bar = window.findChild<QToolBar *>(QString::fromLatin1(name));
            ASSERT_NE(bar, nullptr) << name;
            for (QAction *item : bar->actions()) {
                QWidget *button = bar->widgetForAction(item);
                if (item->isVisible() && qobject_cast<QToolButton *>(button)) {
                    EXPECT_TRUE(button->isVisible()) << qPrintable(static_cast<QToolButton *>(button)->text());
                }
            }
            auto *arrow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_TRUE(arrow == nullptr || !arrow->isVisible()) << name;
        }
    }
};

// The bill windows of the three bill programs.
TEST_F(StockWindowSize, BillWindowsShowEveryButtonAtTheFirstSizeOnSmallAndLargeScreens)
{
    QList<QScreen *> screens;
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->size() == size)
                screens << screen;
        }
    }
    ASSERT_EQ(screens.size(), 2);
    for (QScreen *screen : screens) {
        for (const Program &program : programs()) {
            SCOPED_TRACE(program.name + (" on " + screen->name()).toStdString());
            std::unique_ptr<TfrmBillBase> window = openOn(program, screen);
            // The first size, before the window is maximized: the screen's free area.
            EXPECT_EQ(window->size(), screen->availableGeometry().size());
            EXPECT_GE(window->width(), window->findChild<QToolBar *>(QStringLiteral("tbControl"))->sizeHint().width());
            expectEveryButtonShown(*window);
            // Every bill window walks through its bills with the four navigation buttons.
            for (QToolButton *button : {window->btnFirst, window->btnPrior, window->btnNext, window->btnLast})
                EXPECT_TRUE(button->isVisible()) << qPrintable(button->text());
            // Maximized.
            QApplication::processEvents();
            expectEveryButtonShown(*window);
        }
    }
}

// The query windows open on the small screen as large as its free area too, every button shown.
TEST_F(StockWindowSize, QueryWindowsOpenAsLargeAsTheScreensFreeArea)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->size(), QSize(1024, 768));
    for (const auto &[name, open] : queryWindows()) {
        SCOPED_TRACE(name);
        QPointer<TfrmSingleBase> window = open();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->size(), screen->availableGeometry().size());
        for (QToolButton *button : {window->btnSearch, window->btnPrint, window->btnPreview, window->btnExit})
            EXPECT_TRUE(button->isVisible()) << qPrintable(button->text());
        delete window.data();
    }
}

// Every grid of the stock windows (lists, lines, batches, the frozen first
// columns and the footer rows) shows a cell's text on one line, elided at the
// right when the column is too narrow for it, as a "yyyy-MM-dd hh:mm:ss" time
// in a 120 pixel column.
TEST_F(StockWindowSize, GridsShowEachCellOnOneLine)
{
    const auto expectOneLine = [](QWidget &window) {
        const QList<QTableView *> grids = window.findChildren<QTableView *>();
        EXPECT_GE(grids.size(), 2); // a grid and its footer at least
        for (const QTableView *grid : grids) {
            SCOPED_TRACE((grid->objectName() + QLatin1Char('/') + grid->parent()->objectName()).toStdString());
            EXPECT_FALSE(grid->wordWrap());
            EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
        }
    };
    for (const Program &program : programs()) {
        SCOPED_TRACE(program.name);
        std::unique_ptr<TfrmBillBase> window = openOn(program, QGuiApplication::primaryScreen());
        expectOneLine(*window);
    }
    for (const auto &[name, open] : queryWindows()) {
        SCOPED_TRACE(name);
        QPointer<TfrmSingleBase> window = open();
        ASSERT_TRUE(window);
        expectOneLine(*window);
        delete window.data();
    }
}

// The bill number's label names each program's bill.
TEST_F(StockWindowSize, NumberLabelNamesTheProgramsBill)
{
    for (const Program &program : programs()) {
        SCOPED_TRACE(program.name);
        std::unique_ptr<TfrmBillBase> window = openOn(program, QGuiApplication::primaryScreen());
        EXPECT_EQ(window->lblDjhm->text(), QString::fromUtf8(program.numberLabel));
        EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("lblDjhm")), window->lblDjhm);
    }
}

} // namespace
} // namespace stock
