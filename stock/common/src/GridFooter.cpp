#include "stock/GridFooter.h"
#include "stock/GridTeardown.h"
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace stock {

TGridFooter::TGridFooter(QTableView *grid, const QColor &colour, QWidget *parent)
    : QTableWidget(1, 0, parent), m_grid(grid), m_rowTitles(grid->verticalHeader()),
      m_gridVerticalBar(grid->verticalScrollBar())
{
    horizontalHeader()->hide();
    // An empty row title as wide as the grid's keeps the cells under their columns.
    setVerticalHeaderLabels({QString()});
    verticalHeader()->setDefaultSectionSize(22);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(24);
    if (colour.isValid())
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
    // The grid's cells narrow by its vertical scroll bar while that shows.
    m_gridVerticalBar->installEventFilter(this);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    // Nothing is followed once the grid is being destroyed.
    onGridTeardown(grid, this, [this] { m_following = false; });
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
    const bool sized = event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (m_following && watched == m_rowTitles && sized)
        followGrid();
    else if (m_following && watched == m_gridVerticalBar && sized)
        updateGeometries();
    return QTableWidget::eventFilter(watched, event);
}

void TGridFooter::updateGeometries()
{
    // The table lays out its row title and cells; the right margin keeps the
    // cells (and the sideways range) as wide as the grid's.
    QTableWidget::updateGeometries();
    if (!m_following)
        return;
    const int right = m_gridVerticalBar->isVisibleTo(m_grid) ? m_gridVerticalBar->width() : 0;
    const QMargins margins = viewportMargins();
    if (margins.right() != right)
        setViewportMargins(margins.left(), margins.top(), right, margins.bottom());
    horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->value());
}

void TGridFooter::followGrid()
{
    if (!m_following)
        return;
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
