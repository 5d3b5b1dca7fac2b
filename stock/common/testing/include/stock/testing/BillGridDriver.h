#pragma once
#include "stock/FormBillBase.h"
#include "stock/FormCodeSelect.h"
#include "stock/FrozenColumn.h"
#include "stock/SysDataModule.h"
#include "ui/testing/BoxAnswerer.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

// Driving the detail grid of a bill window as a stock keeper does (header
// only: the tests that use it link Qt6::Test).
namespace stock::testing {

// The grid index of a line's column.
inline QModelIndex lineCell(TfrmBillBase &window, int row, const QString &field)
{
    TBillLines &lines = *window.QryBillDetail;
    return lines.index(row, int(lines.visibleColumns().indexOf(lines.columnOf(field))));
}

// Runs what the grid and the window queued on leaving a cell: the commit of
// its editor, a refusal's box, the Enter's move.
inline void settleGrid()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Types text into a cell of the detail grid and confirms it with Enter.
inline void typeIntoCell(TfrmBillBase &window, int row, const QString &field, const QString &text)
{
    const QModelIndex index = lineCell(window, row, field);
    window.dbgBillDetail->setCurrentIndex(index);
    window.dbgBillDetail->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(window.dbgBillDetail->indexWidget(index));
    ASSERT_NE(editor, nullptr) << field.toStdString() << " is not editable";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    settleGrid();
}

// Types text into a cell as a stock keeper does: a click on the cell, the text
// typed key by key (the first key opens the cell's editor), then the cell left
// with leaveKey (Return or Tab). The real message boxes shown meanwhile are
// answered with Enter; gives their texts.
inline QStringList typeIntoCellAsKeeper(TfrmBillBase &window, int row, const QString &field, const QString &text,
                                        Qt::Key leaveKey = Qt::Key_Return)
{
    ui::testing::BoxAnswerer answerer;
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    const QModelIndex index = lineCell(window, row, field);
    QTableView &grid = *window.dbgBillDetail;
    grid.scrollTo(index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    if (!text.isEmpty())
        ui::testing::typeAtFocus(text);
    else
        ui::testing::pressAtFocus(Qt::Key_F2); // opens the cell to leave it empty
    if (QWidget *editor = grid.indexWidget(index)) {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && text.isEmpty())
            line->clear();
    }
    ui::testing::pressAtFocus(leaveKey);
    settleGrid();
    return answerer.texts();
}

// What a keeper mistypes into a cell: letters, signs, zero, blanks, twenty
// digits, five decimals, Chinese.
inline const QStringList &mistypedValues()
{
    static const QStringList values = {"abc", "-5", "+", "-", "0", "", " ", "99999999999999999999", "1.23456",
                                       "青岛", "1e5", "2026-13-45"};
    return values;
}

// Types each value into each editable column of line row (the goods code
// column aside), leaving the cell once with Enter and once with Tab, and
// answers the real boxes shown. A value the lines refuse leaves the line as it
// was and its cell selected again; after each value the line is put back.
inline void typeEveryValueIntoEveryCell(TfrmBillBase &window, int row, const QStringList &values)
{
    TBillLines &lines = *window.QryBillDetail;
    const QVariantList before = lines.rows().at(row);
    for (const TBillLineColumn &column : lines.columns()) {
        if (!column.visible || !column.editable || column.field == QLatin1String("ShangPinBM"))
            continue;
        for (const QString &value : values) {
            for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
                SCOPED_TRACE(column.field.toStdString() + " <- \"" + value.toStdString() + "\", left with "
                             + (leave == Qt::Key_Tab ? "Tab" : "Enter"));
                QSignalSpy refused(&lines, &TBillLines::cellRefused);
                const QStringList shown = typeIntoCellAsKeeper(window, row, column.field, value, leave);
                ASSERT_TRUE(window.isVisible());
                ASSERT_GT(lines.count(), row);
                if (!refused.isEmpty()) {
                    ASSERT_FALSE(shown.isEmpty()) << "refused without a word";
                    EXPECT_EQ(shown.first(), refused.first().at(2).toString());
                    EXPECT_EQ(lines.rows().at(row), before) << "refused with " << shown.first().toStdString();
                    EXPECT_EQ(window.dbgBillDetail->currentIndex(), lineCell(window, row, column.field))
                        << "the refused cell is selected again";
                }
                for (int i = 0; i < before.size(); ++i) {
                    if (!lines.columns().at(i).calculated)
                        lines.setValue(row, lines.columns().at(i).field, before.at(i));
                }
                // Lines an Enter appended at the end go again.
                while (lines.count() > row + 1 && lines.text(lines.count() - 1, QStringLiteral("ShangPinBM")).isEmpty())
                    lines.removeLine(lines.count() - 1);
            }
        }
    }
}

// Types a character into the goods code column of row and picks the first
// goods the look-up offers; gives the number of goods it offered.
inline int chooseGoods(TfrmBillBase &window, int row, char typed)
{
    window.dbgBillDetail->setCurrentIndex(lineCell(window, row, QStringLiteral("ShangPinBM")));
    int shown = -1;
    ui::testing::onNextModal<TfrmCodeSelect>([&](TfrmCodeSelect *popup) {
        shown = SysData->Query2->recordCount();
        QTest::keyClick(popup->edtCode, Qt::Key_Return);
    });
    QTest::keyClick(window.dbgBillDetail, typed);
    return shown;
}

// A column of a bill list as the stock keeper sees it on the list's one bill.
struct TListColumnSeen {
    const char *title;
    int width;
    const char *shown; // the bill's cell; nullptr: a time that starts with the day given
    bool centred;
};

// The list shows one bill under these columns, in order.
inline void expectListColumns(QTableView &list, const QList<TListColumnSeen> &columns, const QString &day)
{
    QAbstractItemModel *model = list.model();
    ASSERT_EQ(model->columnCount(), columns.size());
    ASSERT_EQ(model->rowCount(), 1);
    for (int i = 0; i < model->columnCount(); ++i) {
        const TListColumnSeen &c = columns.at(i);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(list.columnWidth(i), c.width);
        const QString cell = model->index(0, i).data().toString();
        if (c.shown)
            EXPECT_EQ(cell, QString::fromUtf8(c.shown));
        else
            EXPECT_TRUE(cell.startsWith(day)) << cell.toStdString();
        EXPECT_EQ(model->index(0, i).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                  c.centred ? int(Qt::AlignHCenter) : int(Qt::AlignLeft));
    }
}

// Scrolls a grid sideways by pixels as its scroll bar would and checks that
// its first column stays in view over the grid's left edge: under the same
// title, as wide, with the same cells. Gives the view of the first column.
inline QTableView *expectFirstColumnFrozen(QTableView &grid, int pixels)
{
    auto *frozen = grid.findChild<TFrozenColumn *>();
    EXPECT_NE(frozen, nullptr) << "the grid keeps no first column in view";
    if (!frozen)
        return nullptr;
    QTableView *view = frozen->view();
    grid.horizontalScrollBar()->setValue(0);
    EXPECT_FALSE(view->isVisible()) << "shown while the grid's own first column is in view";
    grid.horizontalScrollBar()->setValue(pixels);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.horizontalScrollBar()->value(), pixels);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->width(), grid.columnWidth(0));
    EXPECT_EQ(view->x(), grid.viewport()->x());
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(),
              grid.model()->headerData(0, Qt::Horizontal).toString());
    for (int c = 1; c < view->model()->columnCount(); ++c)
        EXPECT_TRUE(view->isColumnHidden(c)) << c;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        EXPECT_EQ(view->visualRect(view->model()->index(row, 0)).top(),
                  grid.visualRect(grid.model()->index(row, 0)).top())
            << row;
    return view;
}

} // namespace stock::testing
