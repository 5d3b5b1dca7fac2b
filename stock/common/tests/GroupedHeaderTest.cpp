#include "stock/GroupedHeader.h"
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace stock {
namespace {

// A grid with the titles of the movement summary: two plain columns, then
// three groups of three.
struct GroupedGrid {
    QStandardItemModel model{2, 11};
    QTableView grid;
    TGroupedHeader *titles = new TGroupedHeader(&grid);

    GroupedGrid()
    {
        const QStringList labels{"商品名称", "单位", "期初|数量", "期初|成本金额", "期初|零售金额", "收入|数量",
                                 "收入|成本金额", "收入|零售金额", "支出|数量", "支出|成本金额", "支出|零售金额"};
        model.setHorizontalHeaderLabels(labels);
        grid.setHorizontalHeader(titles);
        grid.setModel(&model);
        titles->setTitleColour(QColor(0xC9, 0xDE, 0xF8));
        for (int column = 0; column < 11; ++column)
            grid.setColumnWidth(column, 80);
        grid.resize(1000, 200);
        grid.show();
        QApplication::processEvents();
    }

    int left(int column) const { return titles->sectionViewportPosition(column); }
    int right(int column) const { return left(column) + titles->sectionSize(column); }
};

TEST(GroupedHeader, AGroupTitleSpansItsColumnsAndAPlainTitleBothRows)
{
    GroupedGrid g;
    TGroupedHeader &titles = *g.titles;
    EXPECT_EQ(titles.groupTitle(3), "期初");
    EXPECT_EQ(titles.ownTitle(3), "成本金额");
    EXPECT_EQ(titles.groupTitle(0), "");
    EXPECT_EQ(titles.ownTitle(0), "商品名称");
    EXPECT_TRUE(titles.groupRect(0).isNull());
    // Two rows of titles: the header is twice as high as one without groups.
    QTableView plain;
    QStandardItemModel plainModel(1, 2);
    plainModel.setHorizontalHeaderLabels({"商品名称", "单位"});
    auto *plainTitles = new TGroupedHeader(&plain);
    plain.setHorizontalHeader(plainTitles);
    plain.setModel(&plainModel);
    EXPECT_EQ(titles.sizeHint().height(), 2 * plainTitles->sizeHint().height());
    EXPECT_EQ(titles.groupRowHeight(), titles.height() / 2);
    EXPECT_EQ(plainTitles->groupRowHeight(), 0);

    // Each column of a group has the group's one cell, from its first column to its last.
    for (int column : {2, 3, 4}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(titles.groupRect(column), QRect(g.left(2), 0, g.right(4) - g.left(2), titles.groupRowHeight()));
    }
    EXPECT_EQ(titles.groupRect(5).left(), titles.groupRect(4).right() + 1);
    // A hidden column leaves the group's cell closed over the others.
    g.grid.setColumnHidden(3, true);
    EXPECT_EQ(titles.groupRect(2), QRect(g.left(2), 0, g.right(4) - g.left(2), titles.groupRowHeight()));
    EXPECT_TRUE(titles.groupRect(3).isNull());
    g.grid.setColumnHidden(3, false);
    QApplication::processEvents();

    // Painted: no divider between the columns of a group in the group row, one in the row below.
    const QImage shot = titles.grab().toImage();
    const qreal ratio = titles.devicePixelRatioF();
    const auto pixel = [&](int x, int y) { return shot.pixel(QPoint(int(x * ratio), int(y * ratio))); };
    const int divider = g.right(2) - 1;
    const int groupRow = titles.groupRowHeight() / 2;
    const int ownRow = titles.groupRowHeight() + titles.groupRowHeight() / 2;
    EXPECT_EQ(pixel(divider, groupRow), pixel(divider - 8, groupRow));
    EXPECT_NE(pixel(divider, ownRow), pixel(divider - 8, ownRow));
    // Between two groups the group row has its divider.
    EXPECT_NE(pixel(g.right(4) - 1, groupRow), pixel(g.right(4) - 9, groupRow));
}

TEST(GroupedHeader, AClickOnAGroupTitleSortsNothingAndOnAColumnTitleItsColumn)
{
    GroupedGrid g;
    QSignalSpy clicked(g.titles, &QHeaderView::sectionClicked);
    const int groupRow = g.titles->groupRowHeight() / 2;
    const int ownRow = g.titles->groupRowHeight() + groupRow;
    QTest::mouseClick(g.titles->viewport(), Qt::LeftButton, {}, QPoint(g.left(3) + 20, groupRow));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(g.titles->viewport(), Qt::LeftButton, {}, QPoint(g.left(3) + 20, ownRow));
    QTest::mouseClick(g.titles->viewport(), Qt::LeftButton, {}, QPoint(g.left(0) + 20, groupRow));
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 3);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 0);
}

} // namespace
} // namespace stock
