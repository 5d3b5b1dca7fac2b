#include "stock/GridFooter.h"
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace stock {
namespace {

// A grid narrower than its columns with its footer row under it, as the
// stock windows lay them out.
struct GridWithFooter {
    QWidget area;
    QTableWidget *grid = new QTableWidget(3, 6);
    TGridFooter *footer = nullptr;

    GridWithFooter()
    {
        for (int column = 0; column < 6; ++column)
            grid->setColumnWidth(column, 120);
        footer = new TGridFooter(grid, Qt::green);
        footer->setText(0, QStringLiteral("合    计:"), Qt::AlignLeft);
        footer->setText(5, QStringLiteral("10976.00"), Qt::AlignRight);
        auto *layout = new QVBoxLayout(&area);
        layout->setSpacing(0);
        layout->addWidget(grid);
        layout->addWidget(footer);
        area.resize(400, 200);
        area.show();
        QApplication::processEvents();
    }

    // Each footer cell lies under its column, the last one too, and ends where the grid's cells end.
    void expectCellsUnderTheirColumns() const
    {
        const auto onScreen = [](const QTableView &view, int column) {
            const QRect cell = view.visualRect(view.model()->index(0, column));
            return QRect(view.viewport()->mapToGlobal(cell.topLeft()), cell.size());
        };
        for (int column = 0; column < 6; ++column) {
            SCOPED_TRACE(column);
            EXPECT_EQ(onScreen(*footer, column).left(), onScreen(*grid, column).left());
            EXPECT_EQ(onScreen(*footer, column).width(), onScreen(*grid, column).width());
        }
        const auto viewportRight = [](const QTableView &view) {
            return view.viewport()->mapToGlobal(view.viewport()->rect().topRight()).x();
        };
        EXPECT_EQ(viewportRight(*footer), viewportRight(*grid));
        EXPECT_EQ(footer->horizontalScrollBar()->maximum(), grid->horizontalScrollBar()->maximum());
    }
};

// Scrolled to its right end while its lines need the vertical scroll bar, the
// footer's cells, the last one included, stay under their columns and clear
// of the scroll bar; without the scroll bar they reach as far as the grid's.
TEST(GridFooter, CellsStayUnderTheirColumnsBesideTheGridsVerticalScrollBar)
{
    GridWithFooter shown;
    QScrollBar *sideways = shown.grid->horizontalScrollBar();
    for (const int lines : {40, 2, 40}) {
        SCOPED_TRACE(lines);
        shown.grid->setRowCount(lines);
        // The grid lays its rows out from its event queue.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.grid->verticalScrollBar()->isVisible() == (lines == 40); }));
        QApplication::processEvents();
        for (const int at : {0, sideways->maximum() / 2, sideways->maximum()}) {
            SCOPED_TRACE(at);
            sideways->setValue(at);
            shown.expectCellsUnderTheirColumns();
        }
    }
    EXPECT_FALSE(shown.footer->wordWrap());
    EXPECT_EQ(shown.footer->text(0), QStringLiteral("合    计:"));
    EXPECT_EQ(shown.footer->text(5), QStringLiteral("10976.00"));
}

} // namespace
} // namespace stock
