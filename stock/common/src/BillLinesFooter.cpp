/*
 * Shows totals under a bill's line grid and keeps them in step with the line model. Model signals
 * go to linesChanged(), which queues one refresh() for a burst of changes, while textOf()
 * refreshes at once if one is still due.
 */
#include "stock/BillLinesFooter.h"
#include "stock/BillLines.h"
#include <algorithm>

namespace stock {

TBillLinesFooter::TBillLinesFooter(QTableView *grid, TBillLines *lines, QWidget *parent)
    : TGridFooter(grid, QColor(0xC0, 0xDC, 0xC0), parent), m_lines(lines) // money green
{
    connect(lines, &QAbstractItemModel::modelReset, this, &TBillLinesFooter::linesChanged);
    connect(lines, &QAbstractItemModel::layoutChanged, this, &TBillLinesFooter::linesChanged);
    connect(lines, &QAbstractItemModel::dataChanged, this, &TBillLinesFooter::linesChanged);
    connect(lines, &QAbstractItemModel::rowsInserted, this, &TBillLinesFooter::linesChanged);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, &TBillLinesFooter::linesChanged);
    // The first fill does not wait for a signal.
    refresh();
}

QString TBillLinesFooter::textOf(const QString &field)
{
    if (m_pending)
        refresh();
    // An unknown or hidden field is not among the visible columns and gives empty text.
    const int shown = int(m_lines->visibleColumns().indexOf(m_lines->columnOf(field)));
    return shown < 0 ? QString() : text(shown);
}

void TBillLinesFooter::linesChanged()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &TBillLinesFooter::refresh, Qt::QueuedConnection);
}

void TBillLinesFooter::refresh()
{
    // Cleared first, so that a change during the refresh queues another.
    m_pending = false;
    const QList<int> visible = m_lines->visibleColumns();
    // Also true without visible columns, which hides the footer.
    setHidden(std::all_of(visible.cbegin(), visible.cend(), [this](int column) {
        return m_lines->columns().at(column).footer == TBillLineColumn::Footer::None;
    }));
    for (int i = 0; i < visible.size(); ++i) {
        const bool sum = m_lines->columns().at(visible.at(i)).footer == TBillLineColumn::Footer::Sum;
        setText(i, m_lines->footerText(i), sum ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

} // namespace stock
