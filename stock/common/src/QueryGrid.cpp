/*
 * Shows a data set as a read-only table with a title header, a footer line and row colours. Rows
 * pass from the data set through db::DatasetModel and RowColourModel to the view, while m_columns
 * keeps the description that the footer, the sorting and the lookups by field name work from. The
 * current record follows the selected row and the selection follows the record, and a reset or
 * changed row brings the footer and colours up to date. Until setColumns has run, lookups by field
 * name find nothing.
 */
#include "stock/QueryGrid.h"
#include "stock/GridFooter.h"
#include "stock/GroupedHeader.h"
#include "db/DatasetModel.h"
#include "money/Money.h"
#include "money/NumberMask.h"
#include "ui/GridColumns.h"
#include "ui/GuardedHandler.h"
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

// Adds the text colour of each row to the data set's model.
class RowColourModel : public QIdentityProxyModel {
public:
    RowColourModel(const db::Dataset *dataset, QObject *parent) : QIdentityProxyModel(parent), m_dataset(dataset) {}

    std::function<QColor(const db::Dataset &, int)> colour;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The function is called only for an open data set with rows, so it need not test for that
        // itself.
        if (role == Qt::ForegroundRole && colour && index.isValid() && m_dataset->isOpen()
            && !m_dataset->isEmpty()) {
            const QColor c = colour(*m_dataset, index.row());
            // An invalid colour means no special colour: the empty QVariant leaves the text in the
            // view's own palette colour.
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return QIdentityProxyModel::data(index, role);
    }

    // The colours are worked out on request and not stored, so telling the view that the cells
    // changed is enough to redraw them.
    void refresh() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

private:
    const db::Dataset *m_dataset;
};

TQueryGrid::TQueryGrid(db::Dataset *dataset, const TQueryGridColours &colours, QWidget *parent)
    : QWidget(parent), m_dataset(dataset), m_model(new db::DatasetModel(dataset, this)),
      m_colours(new RowColourModel(dataset, this)), m_view(new QTableView(this)), m_titles(new TGroupedHeader(m_view))
{
    m_colours->setSourceModel(m_model);
    m_view->setHorizontalHeader(m_titles);
    // The view works on m_colours, so indexes handed to it must come from that model and not from
    // m_model, as in showCurrentRow.
    m_view->setModel(m_colours);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(false); // a cell's text on one line, elided when too long
    if (colours.background.isValid()) {
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Base, colours.background);
        m_view->setPalette(palette);
    }
    m_titles->setTitleColour(colours.title);
    m_view->verticalHeader()->setDefaultSectionSize(20);
    m_footer = new TGridFooter(m_view, colours.footer, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    ui::connectGuarded(m_titles, &QHeaderView::sectionClicked, this, &TQueryGrid::titleClick);
    auto *find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    ui::connectGuarded(find, &QShortcut::activated, this, &TQueryGrid::showFind);
    // setModel gives the view a new selection model, so this connection has to come after it.
    ui::connectGuarded(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        // The recNo test ends the circle of moveTo, currentChanged, showCurrentRow and
        // currentRowChanged, and the count test drops rows the data set does not have.
        if (index.isValid() && m_dataset->isOpen() && index.row() < m_dataset->recordCount()
            && m_dataset->recNo() != index.row())
            m_dataset->moveTo(index.row());
    });
    connect(m_dataset, &db::Dataset::currentChanged, this, &TQueryGrid::showCurrentRow);
    connect(m_dataset, &db::Dataset::dataReset, this, [this] {
        ui::widenColumnsToContents(m_view);
        updateFooter();
        showCurrentRow(m_dataset->isOpen() ? m_dataset->recNo() : -1);
    });
    connect(m_dataset, &db::Dataset::rowChanged, this, &TQueryGrid::updateFooter);
}

void TQueryGrid::setColumns(const QList<TQueryColumn> &columns)
{
    // A column's place in this list is also its number in the model, view and footer, which the
    // callers of columnOf rely on.
    m_columns = columns;
    QList<db::DatasetModel::Column> modelColumns;
    for (const TQueryColumn &c : columns)
        modelColumns.append({c.field, c.title, c.displayFormat, c.alignment});
    m_model->setColumns(modelColumns);
    updateFooter();
}

void TQueryGrid::setColumnVisible(const QString &field, bool visible)
{
    const int column = columnOf(field);
    if (column < 0)
        return;
    m_view->setColumnHidden(column, !visible);
    m_footer->setColumnHidden(column, !visible);
}

bool TQueryGrid::isColumnVisible(const QString &field) const
{
    const int column = columnOf(field);
    return column >= 0 && !m_view->isColumnHidden(column);
}

void TQueryGrid::setRowColour(std::function<QColor(const db::Dataset &, int row)> colour)
{
    m_colours->colour = std::move(colour);
    m_colours->refresh();
}

int TQueryGrid::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TQueryGrid::footerText(const QString &field) const
{
    const int column = columnOf(field);
    return column < 0 ? QString() : m_footer->text(column);
}

void TQueryGrid::titleClick(int column)
{
    if (column < 0 || column >= m_columns.size() || !m_columns.at(column).titleButton)
        return;
    if (!m_dataset->isOpen() || m_dataset->isEmpty())
        return;
    // A click on a new column sorts ascending and a repeat reverses it: clicks on columns 2, 2, 3
    // give ascending, descending, ascending.
    m_ascending = m_sortColumn == column ? !m_ascending : true;
    m_sortColumn = column;
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    const QString field = m_columns.at(column).field;
    m_dataset->setSort(m_ascending ? field : field + QStringLiteral(" DESC"));
}

void TQueryGrid::showFind()
{
    TfrmGridFind find(m_view, m_findText, m_findOptions, this);
    find.exec();
    m_findText = find.text();
    m_findOptions = find.options();
    m_view->setFocus();
}

// Recomputes each footer cell from the whole data set; a sum over a closed data set becomes empty
// text, so no old total stays.
void TQueryGrid::updateFooter()
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const TQueryColumn &c = m_columns.at(i);
        QString text;
        if (c.footer == TQueryColumn::Footer::Text) {
            text = c.footerText;
        } else if (c.footer == TQueryColumn::Footer::Sum && m_dataset->isOpen()) {
            money::Money sum;
            for (int row = 0; row < m_dataset->recordCount(); ++row) {
                // Values that do not convert to Money are skipped and do not spoil the total.
                if (const auto value = money::Money::fromStoredVariant(m_dataset->valueAt(row, c.field)))
                    sum += *value;
            }
            const QVariant total = sum.toVariant();
            // A mask that formatWithMask cannot apply falls back to the plain text of the sum.
            text = c.displayFormat.isEmpty() ? sum.toString()
                                             : money::formatWithMask(total, c.displayFormat).value_or(sum.toString());
        }
        m_footer->setText(i, text, c.footer == TQueryColumn::Footer::Sum ? c.alignment : Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_colours->refresh();
}

void TQueryGrid::showCurrentRow(int row)
{
    if (row < 0 || !m_dataset->isOpen() || row >= m_dataset->recordCount()) {
        m_view->clearSelection();
        return;
    }
    // Setting the index only for another row keeps the user's current column, since
    // setCurrentIndex would go to column 0.
    if (m_view->currentIndex().row() != row)
        m_view->setCurrentIndex(m_colours->index(row, 0));
}

} // namespace stock
