#pragma once
#include "db/Dataset.h"
#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>

namespace db {

// Read-only item model over a Dataset for grids. Columns are the data set's
// fields unless setColumns() names them (field name, header title).
// Selecting a row in a view and the data set's current row are kept apart;
// the form moves the cursor (ds.moveTo) from the view's selection.
// A data set destroyed before the model leaves it empty (a form's data sets
// go before the grids its base class destroys).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *ds, QObject *parent = nullptr);

    struct Column {
        QString field;
        QString title;
        QString displayFormat; // e.g. "0.00" for two decimals; empty: as stored
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // Data of further roles, the same for every cell of the column (a
        // font, a text colour), e.g. {Qt::FontRole, QFont}.
        QMap<int, QVariant> cellRoles = {};
    };
    void setColumns(const QList<Column> &columns);
    QString fieldAt(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<Dataset> m_ds;
    QList<Column> m_columns;
};

} // namespace db
