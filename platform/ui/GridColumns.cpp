#include "ui/GridColumns.h"
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace ui {
namespace {

// Rows a column's width is measured on: enough for the values of a day's
// lists, few enough for a list refreshed at every key typed.
constexpr int kRowsMeasured = 200;

} // namespace

void widenColumnsToContents(QTableView *view)
{
    QHeaderView *titles = view->horizontalHeader();
    titles->setResizeContentsPrecision(kRowsMeasured);
    const QAbstractItemView *cells = view; // QTableView keeps the measure protected
    const int columns = view->model() ? view->model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        if (view->isColumnHidden(column))
            continue;
        const int needed = std::max(cells->sizeHintForColumn(column), titles->sectionSizeHint(column));
        if (needed > view->columnWidth(column))
            view->setColumnWidth(column, needed);
    }
}

} // namespace ui
