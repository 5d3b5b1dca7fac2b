/*
 * Shows a Dataset's visible rows to Qt item views. Signals from the data set drive it: resets,
 * insertions and removals reset the whole model, while a changed row only announces its own cells.
 * Cells and headers turn a column number into a field name through the same lookup order, the
 * configured columns first and the data set's own fields when none are configured. Cell values are
 * read from the data set on each request.
 */
#include "db/DatasetModel.h"
#include "DisplayFormat.h"

namespace db {

DatasetModel::DatasetModel(Dataset *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    // No row range is passed on, so each reset makes the views drop their selection and indexes
    // and read everything again.
    auto reset = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(ds, &Dataset::dataReset, this, reset);
    connect(ds, &Dataset::rowInserted, this, reset);
    connect(ds, &Dataset::rowRemoved, this, reset);
    connect(ds, &QObject::destroyed, this, reset);
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        // A row outside the visible range has no valid index to announce.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

QString DatasetModel::fieldAt(int column) const
{
    // A column out of range gives an empty name, which data() answers with no value.
    if (!m_columns.isEmpty())
        return column >= 0 && column < m_columns.size() ? m_columns.at(column).field : QString();
    const QStringList names = m_ds ? m_ds->fieldNames() : QStringList();
    return column >= 0 && column < names.size() ? names.at(column) : QString();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds)
        return 0;
    return m_columns.isEmpty() ? int(m_ds->fieldNames().size()) : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds || !m_ds->isOpen() || index.row() >= rowCount())
        return {};
    const QString field = fieldAt(index.column());
    // A configured column may name a field the open data set lacks; its cells then stay blank.
    if (field.isEmpty() || !m_ds->hasField(field))
        return {};
    const Column *column = m_columns.isEmpty() ? nullptr : &m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant value = m_ds->valueAt(index.row(), field);
        if (value.isNull())
            return QString();
        return column ? formatForDisplay(value, column->displayFormat) : value.toString();
    }
    case Qt::EditRole:
        return m_ds->valueAt(index.row(), field);
    case Qt::TextAlignmentRole:
        return column ? QVariant(int(column->alignment)) : QVariant();
    default:
        return column ? column->cellRoles.value(role) : QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1, so section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_columns.isEmpty()) {
        if (section < 0 || section >= m_columns.size())
            return {};
        const Column &c = m_columns.at(section);
        return c.title.isEmpty() ? c.field : c.title;
    }
    return fieldAt(section);
}

} // namespace db
