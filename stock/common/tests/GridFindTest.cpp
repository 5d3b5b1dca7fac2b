/*
 * Checks the text search of a query grid, first as a plain function and then through its dialog.
 * Both tests work on the same four rows of goods. The first feeds a table of start cells and
 * options to FindInGrid and compares the cell it returns. The second shows the dialog beside the
 * grid, types and clicks as a user would, and reads the result from the grid's current cell and
 * from the recorded message boxes.
 */
#include "stock/GridFind.h"
#include "stock/ShareUnit.h"
#include "stock/testing/QueryWindowDriver.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/RecordingDialogs.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace stock {
namespace {

// Rows of goods as a query grid shows them (code, name, amount).
struct GoodsGrid {
    // Declared before the grid so that it is destroyed after it; the view only points to its model
    // and does not own it.
    QStandardItemModel model{0, 3};
    QTableView grid;

    GoodsGrid()
    {
        const char *rows[][3] = {{"0101", "青岛啤酒", "922.54"}, {"0102", "百威啤酒", "-9.00"},
                                 {"0103", "雪花啤酒", "0.00"}, {"0201", "可口可乐 Cola", "101.00"}};
        for (const auto &row : rows) {
            QList<QStandardItem *> items;
            for (const char *text : row)
                items << new QStandardItem(QString::fromUtf8(text));
            model.appendRow(items);
        }
        grid.setModel(&model);
    }
};

TEST(GridFind, FindsTheNextCellShowingTheTextRoundToTheStart)
{
    GoodsGrid g;
    using Match = TGridFindOptions::Match;
    // Each case gives the start cell, the options and the expected cell. "9" at the start of a
    // field finds 922.54 in row 0 and passes over -9.00, which only "-9" reaches; "百威" from column
    // 0 is not found when only that column is searched, since it stands in column 1.
    const struct {
        const char *text;
        int fromRow, fromColumn; // -1: no current cell
        Match match;
        bool caseSensitive, allColumns;
        int row, column; // -1: not found
    } cases[] = {
        {"啤酒", -1, -1, Match::AnyPart, false, true, 0, 1},
        {"啤酒", 0, 1, Match::AnyPart, false, true, 1, 1},   // the next one, not the current
        {"啤酒", 2, 1, Match::AnyPart, false, true, 0, 1},   // round to the first row
        {"青岛啤酒", 0, 1, Match::AnyPart, false, true, 0, 1}, // the only one: the current cell itself
        {"01", 0, 0, Match::AnyPart, false, true, 1, 0},     // row by row: the next row's code
        {"cola", -1, -1, Match::AnyPart, false, true, 3, 1},
        {"cola", -1, -1, Match::AnyPart, true, true, -1, -1},
        {"啤酒", -1, -1, Match::WholeField, false, true, -1, -1},
        {"0.00", -1, -1, Match::WholeField, false, true, 2, 2},
        {"-9", -1, -1, Match::FieldStart, false, true, 1, 2},
        {"9", -1, -1, Match::FieldStart, false, true, 0, 2},
        {"01", 1, 0, Match::AnyPart, false, false, 2, 0},   // the current column only
        {"百威", 0, 0, Match::AnyPart, false, false, -1, -1},
        {"", -1, -1, Match::AnyPart, false, true, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.fromRow) + "," + std::to_string(c.fromColumn));
        // An invalid index stands for a grid without a current cell; the search then begins at the
        // first cell.
        const QModelIndex from = c.fromRow < 0 ? QModelIndex() : g.model.index(c.fromRow, c.fromColumn);
        const QModelIndex found = FindInGrid(g.grid, from, QString::fromUtf8(c.text), {c.match, c.caseSensitive, c.allColumns});
        EXPECT_EQ(found.isValid() ? found.row() : -1, c.row);
        EXPECT_EQ(found.isValid() ? found.column() : -1, c.column);
    }
    // A hidden column is not searched.
    g.grid.setColumnHidden(1, true);
    // The text occurs in column 1 alone, so hiding that column leaves nothing to find.
    EXPECT_FALSE(FindInGrid(g.grid, {}, QStringLiteral("啤酒"), {}).isValid());
}

TEST(GridFind, TheDialogMovesTheGridAndSaysWhenTheTextIsNowhere)
{
    ui::testing::RecordingDialogs boxes;
    AppMessage.ResetMessage();
    GoodsGrid g;
    g.grid.show();
    // The search goes on from the grid's current cell, so the first hit is (0, 1) and the second
    // (1, 1).
    g.grid.setCurrentIndex(g.model.index(0, 0));
    TfrmGridFind find(&g.grid, QString(), {});
    find.show();
    testing::typeText(find.edtFind, "啤酒");
    QTest::mouseClick(find.btnFindNext, Qt::LeftButton);
    EXPECT_EQ(g.grid.currentIndex(), g.model.index(0, 1));
    QTest::keyClick(find.edtFind, Qt::Key_Return); // the default button: find the next
    EXPECT_EQ(g.grid.currentIndex(), g.model.index(1, 1));
    EXPECT_EQ(boxes.count(), 0);

    find.edtFind->clear();
    testing::typeText(find.edtFind, "雪碧");
    QTest::mouseClick(find.btnFindNext, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "未找到“雪碧”。");
    EXPECT_EQ(boxes.last().caption, "VQ提示");
    // A search without a hit leaves the current cell where the last hit put it.
    EXPECT_EQ(g.grid.currentIndex(), g.model.index(1, 1));

    // The options read back as they were set.
    find.cboScope->setCurrentIndex(0);
    // The expectations below tie scope index 0 to the current column and match index 2 to the
    // start of the field, so the order of the entries in both boxes matters.
    find.cboMatch->setCurrentIndex(2);
    find.chkCase->setChecked(true);
    const TGridFindOptions options = find.options();
    EXPECT_FALSE(options.allColumns);
    EXPECT_EQ(options.match, TGridFindOptions::Match::FieldStart);
    EXPECT_TRUE(options.caseSensitive);

    // The macro must expand to a string literal, as the path is joined to it at compile time.
    const QString dir = QStringLiteral(TILLORA_BIN_DIR "/../test-artifacts");
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(find.grab().save(dir + "/grid_find_dialog.png"));
}

} // namespace
} // namespace stock
