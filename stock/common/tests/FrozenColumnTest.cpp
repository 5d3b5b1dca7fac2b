#include "stock/FrozenColumn.h"
#include "stock/testing/BillGridDriver.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace stock {
namespace {

// A grid of its own model (as the footer rows are) narrower than its columns.
std::unique_ptr<QTableWidget> wideGrid()
{
    auto grid = std::make_unique<QTableWidget>(3, 6);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 6; ++column)
            grid->setItem(row, column, new QTableWidgetItem(QString("r%1c%2").arg(row).arg(column)));
    }
    for (int column = 0; column < 6; ++column)
        grid->setColumnWidth(column, 120);
    grid->resize(400, 200);
    return grid;
}

// Scrolled sideways, the first column stays in view over the grid's left
// edge; a click on it makes its cell current and leaves the focus in the grid.
TEST(FrozenColumn, KeepsTheFirstColumnInViewAndClicksReachTheGrid)
{
    auto grid = wideGrid();
    new TFrozenColumn(grid.get());
    grid->show();
    QApplication::processEvents();
    QTableView *frozen = testing::expectFirstColumnFrozen(*grid, 200);
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->model()->index(2, 0).data().toString(), "r2c0");
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(frozen->model()->index(2, 0)).center());
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 0));
    // Another column's current cell is moved clear of the frozen one.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->setCurrentCell(1, 1);
    EXPECT_GE(grid->visualRect(grid->currentIndex()).left(), grid->columnWidth(0));
    // A narrower first column narrows the frozen one.
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << "the second column just right of the first";
    EXPECT_FALSE(frozen->isVisible());
    grid->horizontalScrollBar()->setValue(100);
    grid->setColumnWidth(0, 70);
    QApplication::processEvents();
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->width(), 70);
    grid->horizontalScrollBar()->setValue(0);
    EXPECT_FALSE(frozen->isVisible());
}

// A right click on the frozen column is the grid's own: the row clicked
// becomes current and the grid offers its menu at the point clicked; the
// frozen cells wrap and elide as the grid's.
TEST(FrozenColumn, ARightClickOpensTheGridsMenuOnTheRowClicked)
{
    auto grid = wideGrid();
    grid->setWordWrap(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *frozenColumn = new TFrozenColumn(grid.get());
    QSignalSpy menus(grid.get(), &QWidget::customContextMenuRequested);
    grid->show();
    QApplication::processEvents();
    QTableView *frozen = testing::expectFirstColumnFrozen(*grid, 200);
    ASSERT_EQ(frozen, frozenColumn->view());
    EXPECT_FALSE(frozen->wordWrap());
    EXPECT_EQ(frozen->textElideMode(), grid->textElideMode());
    const QPoint at = frozen->visualRect(frozen->model()->index(1, 0)).center();
    QTest::mousePress(frozen->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, frozen->viewport()->mapToGlobal(at));
    QApplication::sendEvent(frozen->viewport(), &click);
    QTest::mouseRelease(frozen->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(click.isAccepted());
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).toPoint(), grid->viewport()->mapFromGlobal(frozen->viewport()->mapToGlobal(at)));
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
}

// A grid whose own model resets while the grid is destroyed (after its scroll
// bars and titles went) goes with its frozen view.
TEST(FrozenColumn, AGridOfItsOwnModelIsDestroyedWhole)
{
    for (int i = 0; i < 50; ++i) {
        auto grid = wideGrid();
        const QPointer<QTableView> frozen = (new TFrozenColumn(grid.get()))->view();
        grid->show();
        QApplication::processEvents();
        grid->horizontalScrollBar()->setValue(100);
        ASSERT_TRUE(frozen->isVisible());
        grid.reset();
        EXPECT_TRUE(frozen.isNull()) << i;
    }
}

} // namespace
} // namespace stock
