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

    // Opens the window on screen, shown as on a display without a window manager.
    std::unique_ptr<TfrmBillBase> openOn(const Program &program, QScreen *screen)
    {
        std::unique_ptr<TfrmBillBase> window(program.create());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->EditMode = 5;
        window->BillType = program.billType;
        window->PermissionMode = 0;
        window->InitForm();
        window->setScreen(screen);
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
            // The first size, before the window is maximized.
            const QSize first = window->size();
            EXPECT_LE(first.width(), screen->availableGeometry().width());
            EXPECT_LE(first.height(), screen->availableGeometry().height());
            EXPECT_GE(first.width(), window->findChild<QToolBar *>(QStringLiteral("tbControl"))->sizeHint().width());
            expectEveryButtonShown(*window);
            // Maximized.
            QApplication::processEvents();
            expectEveryButtonShown(*window);
        }
    }
}

// The query windows open on the small screen at their layout's width too, every button shown.
TEST_F(StockWindowSize, QueryWindowsOpenAtTheirLayoutsWidth)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->size(), QSize(1024, 768));
    const std::pair<const char *, std::function<TfrmSingleBase *()>> windows[] = {
        {"Totalsbook", [] { return totalsbook::OpenWindow("00002", 0, false); }},
        {"Linesbook", [] { return linesbook::OpenWindow("00002", 0, false); }},
        {"Levelsbook", [] { return levelsbook::OpenWindow("00002", false); }},
    };
    for (const auto &[name, open] : windows) {
        SCOPED_TRACE(name);
        QPointer<TfrmSingleBase> window = open();
        ASSERT_TRUE(window);
        const int available = screen->availableGeometry().width();
        EXPECT_EQ(window->width(), qMin(available, window->sizeHint().width()));
        for (QToolButton *button : {window->btnSearch, window->btnPrint, window->btnPreview, window->btnExit})
            EXPECT_TRUE(button->isVisible()) << qPrintable(button->text());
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
