/*
 * Keeps a grid's first column visible while the rest scrolls sideways, by laying a second table
 * view over the grid's left edge. Both views share one model and one selection model, so data and
 * selection need no copying; widths, row heights, position and vertical scrolling are carried over
 * by signals and an event filter. A change of columns goes through followColumns, which ends in
 * followGeometry, where the overlay is shown, hidden and placed. Once m_following is false these
 * methods do nothing.
 */
#include "stock/FrozenColumn.h"
#include "stock/GridTeardown.h"
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace stock {

// The grid must already have its model when this is created: the overlay and the connections are
// bound to the model and selection model it has now, and a later replacement is not followed. The
// grid owns both this object and the overlay.
TFrozenColumn::TFrozenColumn(QTableView *grid) : QObject(grid), m_grid(grid), m_view(new QTableView(grid))
{
    m_view->setObjectName(QStringLiteral("frozenColumn"));
    m_view->setModel(grid->model());
    m_view->setSelectionModel(grid->selectionModel());
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(grid->selectionBehavior());
    m_view->setSelectionMode(grid->selectionMode());
    m_view->setAlternatingRowColors(grid->alternatingRowColors());
    m_view->setWordWrap(grid->wordWrap());
    m_view->setTextElideMode(grid->textElideMode());
    m_view->setPalette(grid->palette());
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->verticalHeader()->hide();
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sideways in pixels, so that a column can lie partly under the frozen one.
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The scroll values are copied between the two views, so they must mean the same in both: with
    // different modes, 40 could be a row in one and a pixel offset in the other.
    m_view->setVerticalScrollMode(m_grid->verticalScrollMode());
    m_view->verticalHeader()->setDefaultSectionSize(m_grid->verticalHeader()->defaultSectionSize());
    m_view->hide();

    QAbstractItemModel *model = grid->model();
    connect(model, &QAbstractItemModel::modelReset, this, &TFrozenColumn::followColumns);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TFrozenColumn::followColumns);
    connect(model, &QAbstractItemModel::columnsInserted, this, &TFrozenColumn::followColumns);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &TFrozenColumn::followColumns);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TFrozenColumn::followColumns);
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, &TFrozenColumn::followGeometry);
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, m_view,
            [this](int row, int, int size) { m_view->setRowHeight(row, size); });
    // The two bars drive each other. This does not loop, because setting a value that a bar
    // already has sends no signal.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(), &QScrollBar::setValue);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TFrozenColumn::followGeometry);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrozenColumn::keepCurrentInView);
    // A click on the frozen column hands the focus to the grid, so the keyboard keeps working
    // there.
    connect(m_view, &QAbstractItemView::pressed, m_grid, [this] { m_grid->setFocus(); });
    // Double clicks and title clicks are passed on as the grid's own signals, so handlers
    // connected to the grid also work for the frozen column. The indexes are valid there because
    // the model is the same.
    connect(m_view, &QAbstractItemView::doubleClicked, m_grid, &QAbstractItemView::doubleClicked);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, m_grid->horizontalHeader(),
            &QHeaderView::sectionClicked);
    grid->installEventFilter(this);
    grid->verticalHeader()->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // Nothing is followed once the grid is being destroyed (its model may still signal a reset).
    onGridTeardown(grid, this, [this] { m_following = false; });
    followColumns();
}

bool TFrozenColumn::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu && watched == m_view->viewport() && m_following) {
        // The grid's own cells under the frozen ones answer the click, with
        // whatever menu the grid offers.
        auto *click = static_cast<QContextMenuEvent *>(event);
        // The point goes through global coordinates because the two viewports have different
        // origins.
        const QPoint at = m_grid->viewport()->mapFromGlobal(m_view->viewport()->mapToGlobal(click->pos()));
        QContextMenuEvent own(click->reason(), at, click->globalPos(), click->modifiers());
        QCoreApplication::sendEvent(m_grid->viewport(), &own);
        click->accept();
        return true;
    }
    if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide || type == QEvent::LayoutRequest)
        followGeometry(); // nothing once the grid is being destroyed
    return QObject::eventFilter(watched, event);
}

// Repeated after each change of columns, since a new column would otherwise show up in the
// overlay. Only column 0 stays visible there, with the grid's width.
void TFrozenColumn::followColumns()
{
    if (!m_following)
        return;
    const int columns = m_grid->model()->columnCount();
    for (int i = 0; i < columns; ++i)
        m_view->setColumnHidden(i, i != 0);
    if (columns > 0)
        m_view->setColumnWidth(0, m_grid->columnWidth(0));
    followGeometry();
}

void TFrozenColumn::followGeometry()
{
    if (!m_following)
        return;
    // At scroll position 0 the grid's own first column is in full view, so the overlay is needed
    // only beyond that.
    const bool shown = m_grid->model()->columnCount() > 0 && !m_grid->isColumnHidden(0)
                       && m_grid->horizontalScrollBar()->value() > 0;
    m_view->setVisible(shown);
    if (!shown)
        return;
    const QHeaderView *titles = m_grid->horizontalHeader();
    m_view->horizontalHeader()->setVisible(!titles->isHidden());
    // Equal title heights keep the rows of the two views level.
    m_view->horizontalHeader()->setFixedHeight(titles->height());
    // The overlay starts where the grid's cells do: with a frame of 1 and a row header of 30 that
    // is x = 31. Its height includes the titles, so a viewport of 400 with titles of 24 gives 424.
    const int left = m_grid->frameWidth() + (m_grid->verticalHeader()->isHidden() ? 0 : m_grid->verticalHeader()->width());
    m_view->setGeometry(left, m_grid->frameWidth(), m_grid->columnWidth(0),
                        m_grid->viewport()->height() + (titles->isHidden() ? 0 : titles->height()));
    // Copied after the resize, because a scroll bar limits its value to a range that depends on
    // the view's height.
    m_view->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value());
    m_view->raise();
}

// Scrolls back when the current cell lies under the frozen column. With a frozen width of 100 and
// a cell starting at 70, 30 pixels are hidden, so a scroll value of 200 becomes 170 and the cell
// starts at 100. A cell starting at 120 gives -20 and nothing moves. The subtraction works because
// the grid scrolls sideways in pixels.
void TFrozenColumn::keepCurrentInView()
{
    if (!m_following)
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    QScrollBar *sideways = m_grid->horizontalScrollBar();
    if (current.column() == 0) {
        // Scrolling to 0 also hides the overlay, which has no edit triggers and would otherwise
        // cover the editor.
        if (current.flags() & Qt::ItemIsEditable)
            sideways->setValue(0); // edited in the grid's own first column
        return;
    }
    const int hiddenBy = m_grid->columnWidth(0) - m_grid->visualRect(current).left();
    if (hiddenBy > 0 && sideways->value() > 0)
        sideways->setValue(sideways->value() - hiddenBy);
}

} // namespace stock
