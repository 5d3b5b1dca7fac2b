/*
 * Shows a data set in a read-only table and keeps the table's current row and the data set's
 * cursor on the same record. A row change in the grid calls moveTo, and a cursor change or reset
 * calls showCursor. m_following is shared by both directions and stops one from setting off the
 * other again.
 */
#include "DataGrid.h"
#include "ui/GridColumns.h"
#include "ui/GuardedHandler.h"
#include <QHeaderView>
#include <QKeyEvent>

namespace tillora {

DataGrid::DataGrid(db::Dataset *dataset, QWidget *parent)
    : QTableView(parent)
    , m_dataset(dataset)
    , m_model(new db::DatasetModel(dataset, this))
{
    // Must precede the connection below: setModel gives the view a new selection model, and a
    // connection to an earlier one would miss the row changes.
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);

    // The data set follows the grid ...
    ui::connectGuarded(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        if (m_following || !index.isValid() || !m_dataset || !m_dataset->isOpen())
            return;
        m_following = true;
        m_dataset->moveTo(index.row());
        m_following = false;
    });
    // ... and the grid follows the data set (the model resets itself first).
    connect(dataset, &db::Dataset::dataReset, this, &DataGrid::showCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::showCursor);
    connect(dataset, &db::Dataset::currentChanged, this, &DataGrid::showCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ui::widenColumnsToContents(this); });
}

void DataGrid::showCursor()
{
    if (m_following || !m_dataset)
        return;
    m_following = true;
    const int row = m_dataset->recNo();
    // A cursor outside the model's rows, as with an empty result, clears the selection instead of
    // leaving an old row marked.
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    m_following = false;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // The base class handles the key first, so listeners to keyPressed find the grid already on
    // its new row.
    QTableView::keyPressEvent(event);
    emit keyPressed();
}

} // namespace tillora
