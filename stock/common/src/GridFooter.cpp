#include "stock/GridFooter.h"
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace stock {

TGridFooter::TGridFooter(QTableView *grid, const QColor &colour, QWidget *parent)
    : QTableWidget(1, 0, parent), m_grid(grid), m_rowTitles(grid->verticalHeader())
{
    horizontalHeader()->hide();
    // An empty row title as wide as the grid's keeps the cells under their columns.
    setVerticalHeaderLabels({QString()});
    verticalHeader()->setDefaultSectionSize(22);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(24);
    setStyleSheet(QStringLiteral("QTableWidget { background: %1; }").arg(colour.name()));

    QAbstractItemModel *model = grid->model();
    connect(model, &QAbstractItemModel::modelReset, this, &TGridFooter::followGrid);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TGridFooter::followGrid);
    connect(model, &QAbstractItemModel::columnsInserted, this, &TGridFooter::followGrid);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &TGridFooter::followGrid);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TGridFooter::followGrid);
    connect(grid->horizontalHeader(), &QHeaderView::sectionCountChanged, this, &TGridFooter::followGrid);
    // The row titles widen as rows come and go, and show or hide with them.
    m_rowTitles->installEventFilter(this);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    followGrid();
}

void TGridFooter::setText(int column, const QString &text, Qt::Alignment alignment)
{
    if (column < 0 || column >= columnCount())
        return;
    QTableWidgetItem *cell = item(0, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(0, column, cell);
    }
    cell->setText(text);
    cell->setTextAlignment(alignment);
}

QString TGridFooter::text(int column) const
{
    const QTableWidgetItem *cell = item(0, column);
    return cell ? cell->text() : QString();
}

bool TGridFooter::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the pointer kept: while the grid is destroyed its header
    // still sends events, and the grid may no longer be asked for anything.
    if (watched == m_rowTitles
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        followGrid();
    return QTableWidget::eventFilter(watched, event);
}

void TGridFooter::followGrid()
{
    const int columns = m_grid->model()->columnCount();
    if (columnCount() != columns)
        setColumnCount(columns);
    const QHeaderView *rowTitles = m_grid->verticalHeader();
    verticalHeader()->setVisible(rowTitles->isVisibleTo(m_grid));
    verticalHeader()->setFixedWidth(rowTitles->width());
    for (int i = 0; i < columns; ++i) {
        setColumnHidden(i, m_grid->isColumnHidden(i));
        setColumnWidth(i, m_grid->columnWidth(i));
    }
    updateGeometries(); // the cells move beside the row titles' new width
    horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->value());
}

} // namespace stock
