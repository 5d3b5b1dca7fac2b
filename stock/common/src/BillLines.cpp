/*
 * Keeps the lines of one bill in memory as a Qt table model that a grid shows and the save code
 * reads. A row is a list of values in the order of m_columns, hidden and calculated columns
 * included, while a view counts visible columns, so calls from a view go through visibleColumns()
 * first. m_rows is the working copy and m_loaded the state last read or saved: load() fills both,
 * edits change m_rows, revert() goes back and accept() moves m_loaded forward. A typed value
 * passes setData(), which reads and checks it, then setValue(), which stores and announces it.
 */
#include "stock/BillLines.h"
#include "stock/BillCellValue.h"
#include "patronvault/StockDecimal.h"
#include "db/Connection.h"
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

namespace stock {

TBillLines::TBillLines(QObject *parent) : QAbstractTableModel(parent) {}

// Rows are stored by column position, so they cannot outlive a change of the columns; both copies
// are emptied.
void TBillLines::setColumns(const TBillLineColumns &columns)
{
    beginResetModel();
    m_columns = columns;
    m_rows.clear();
    m_loaded.clear();
    endResetModel();
}

// Gives the position in m_columns, hidden columns included, ignoring case; -1 when there is no
// such field.
int TBillLines::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// For callers that cannot go on without the column: throws std::out_of_range where columnOf()
// gives -1.
int TBillLines::fieldIndex(const QString &field) const
{
    const int index = columnOf(field);
    if (index < 0)
        throw std::out_of_range("no line column " + field.toStdString());
    return index;
}

// The position in the result is the view's section, the value is the index in m_columns. With
// column 1 of 0..2 hidden the result is [0, 2], so section 1 means column 2.
QList<int> TBillLines::visibleColumns() const
{
    QList<int> visible;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).visible)
            visible << i;
    }
    return visible;
}

void TBillLines::load(db::Connection &conn, const QString &lineTable, const QString &numberColumn,
                      const QString &number)
{
    // Read before the reset begins: if the query throws, the rows shown and m_loaded stay as they
    // were.
    const QList<QVariantList> rows = readStored(conn, lineTable, numberColumn, number);
    beginResetModel();
    m_rows = rows;
    m_loaded = rows;
    endResetModel();
}

QList<QVariantList> TBillLines::readStored(db::Connection &conn, const QString &lineTable,
                                           const QString &numberColumn, const QString &number) const
{
    QList<QVariantList> rows;
    // An empty number gives no rows and runs no query.
    if (!number.isEmpty()) {
        QStringList fields;
        // A calculated column is selected as NULL to hold its place, so that result column i stays
        // m_columns[i].
        for (const TBillLineColumn &c : m_columns)
            fields << (c.calculated ? QStringLiteral("NULL") : c.field);
        // Names go into the text because a bound parameter cannot stand for a table or field; the
        // bill number is bound. The fixed order also lets writeBill() compare a second read with
        // the loaded rows.
        QSqlQuery q = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY MingXiXL%4")
                                     .arg(fields.join(QStringLiteral(", ")), lineTable, numberColumn,
                                          // batch lines: the batches of one line in their order
                                          columnOf(QStringLiteral("PiCiXL")) >= 0 ? QStringLiteral(", PiCiXL")
                                                                                  : QString()),
                                 {number});
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < m_columns.size(); ++i)
                row << (m_columns.at(i).calculated ? QVariant() : q.value(i));
            rows << row;
        }
    }
    return rows;
}

void TBillLines::revert()
{
    beginResetModel();
    m_rows = m_loaded;
    endResetModel();
}

void TBillLines::renumber(const QString &numberField, const QString &number)
{
    // Both lookups come before the first write, so a missing column throws with the rows
    // untouched.
    const int numberColumn = fieldIndex(numberField);
    const int lineColumn = fieldIndex(QStringLiteral("MingXiXL"));
    for (int row = 0; row < m_rows.size(); ++row) {
        m_rows[row][numberColumn] = number;
        // Line numbers start at 1: row 0 gets 1, row 2 gets 3.
        m_rows[row][lineColumn] = row + 1;
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Makes the working rows the state that revert() returns to; SaveBill() calls it once its
// transaction has succeeded.
void TBillLines::accept()
{
    m_loaded = m_rows;
}

QVariant TBillLines::value(int row, const QString &field) const
{
    return m_rows.at(row).at(fieldIndex(field));
}

QString TBillLines::text(int row, const QString &field) const
{
    const QVariant v = value(row, field);
    return v.isNull() ? QString() : v.toString();
}

// Stores without looking at the editable flags or onBeforePost, which setData() has applied to
// typed values by then; other callers must bring a checked value.
void TBillLines::setValue(int row, const QString &field, const QVariant &value)
{
    const int column = fieldIndex(field);
    m_rows[row][column] = value;
    const int shown = int(visibleColumns().indexOf(column));
    const bool calculated =
        std::any_of(m_columns.cbegin(), m_columns.cend(), [](const TBillLineColumn &c) { return c.calculated; });
    // A calculated cell may depend on the changed field, so the whole row is announced. Without
    // calculated columns the one cell is enough, and a hidden one needs no repaint.
    if (calculated)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    else if (shown >= 0)
        emit dataChanged(index(row, shown), index(row, shown));
    // Sent last, and for hidden fields too, so that receivers read the new value.
    emit linePosted(row);
}

int TBillLines::append()
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // One empty value per column, so that a lookup by column is valid straight away; line and bill
    // number come later from renumber().
    m_rows << QVariantList(m_columns.size());
    endInsertRows();
    return row;
}

void TBillLines::removeLine(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void TBillLines::setEditable(bool editable)
{
    m_editable = editable;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TBillLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TBillLines::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(visibleColumns().size());
}

QVariant TBillLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // The default of -1 covers a section beyond the visible columns.
    const int column = visibleColumns().value(index.column(), -1);
    if (column < 0)
        return {};
    const TBillLineColumn &c = m_columns.at(column);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant value = cellValue(index.row(), column);
        // Text from onCalcField is shown as it is; other values are formatted by CellText().
        return value.typeId() == QMetaType::QString && c.calculated ? value : QVariant(CellText(c, value));
    }
    if (role == Qt::TextAlignmentRole) {
        if (c.centred)
            return int(Qt::AlignCenter);
        return int(c.kind == TBillLineColumn::Text ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

// Takes an index in m_columns, not a view section. Without an onCalcField handler a calculated
// cell is empty.
QVariant TBillLines::cellValue(int row, int column) const
{
    const TBillLineColumn &c = m_columns.at(column);
    if (c.calculated)
        return onCalcField ? onCalcField(row, c.field) : QVariant();
    return m_rows.at(row).at(column);
}

QString TBillLines::footerText(int section) const
{
    const int column = visibleColumns().value(section, -1);
    if (column < 0)
        return {};
    const TBillLineColumn &c = m_columns.at(column);
    if (c.footer == TBillLineColumn::Footer::Text)
        return c.footerText;
    if (c.footer != TBillLineColumn::Footer::Sum)
        return {};
    // Wide enough that adding qint64 values cannot overflow; the total is held against
    // kDecimalLimit before it is narrowed. Empty cells count as 0, so 5, empty and 7 give 12.
    __int128 sum = 0;
    for (int row = 0; row < m_rows.size(); ++row) {
        std::optional<qint64> value;
        try {
            value = patronvault::decimalFromColumn(cellValue(row, column));
        } catch (const std::invalid_argument &) {
            return {}; // no stored number: no sum to show
        }
        sum += value.value_or(0);
    }
    if (sum > patronvault::kDecimalLimit || sum < -patronvault::kDecimalLimit)
        return {};
    return CellText(c, QVariant::fromValue<qint64>(qint64(sum)));
}

// A refusal leaves the stored value alone. ReadCellValue() comes first, so onBeforePost gets the
// value read rather than the typed text, and is skipped when reading has failed.
bool TBillLines::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int column = visibleColumns().at(index.column());
    const TBillLineColumn &c = m_columns.at(column);
    const TCellValue read = ReadCellValue(c, value.toString());
    QString error = read.error;
    if (error.isEmpty() && onBeforePost)
        error = onBeforePost(index.row(), c.field, read.value);
    if (!error.isEmpty()) {
        // Carries the view's column, not the index in m_columns, so that a receiver can find the
        // cell in the grid.
        emit cellRefused(index.row(), index.column(), error);
        return false;
    }
    setValue(index.row(), c.field, read.value);
    return true;
}

Qt::ItemFlags TBillLines::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = visibleColumns().value(index.column(), -1);
    if (m_editable && column >= 0 && m_columns.at(column).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TBillLines::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int column = visibleColumns().value(section, -1);
    return column < 0 ? QVariant() : QVariant(m_columns.at(column).title);
}

// Reorders the working rows; m_loaded keeps its order, so revert() also undoes a sort. Rows that
// compare equal keep their earlier order.
void TBillLines::sort(int column, Qt::SortOrder order)
{
    const int field = visibleColumns().value(column, -1);
    if (field < 0)
        return;
    beginResetModel();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        const int c = QVariant::compare(a.at(field), b.at(field)) == QPartialOrdering::Less ? -1
                      : QVariant::compare(a.at(field), b.at(field)) == QPartialOrdering::Greater ? 1 : 0;
        // Descending tests c > 0 instead of negating the ascending test: equal rows must give
        // false both ways, as std::stable_sort requires.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    endResetModel();
}

// The column is marked calculated, so readStored() selects NULL for it and writeLines() leaves it
// out.
TBillLineColumn AmountColumn(const QString &field, const QString &title, bool visible, int width)
{
    TBillLineColumn amount{field, title, TBillLineColumn::Decimal, 0, 2, true, false, visible, width};
    amount.calculated = true;
    amount.shownPlaces = 2;
    return amount;
}

// Sets the flag both ways: a column missing from the list loses its centring. Names must match in
// case here, unlike in columnOf().
void CentreLineColumns(TBillLineColumns &columns, const QStringList &centred)
{
    for (TBillLineColumn &column : columns)
        column.centred = centred.contains(column.field);
}

void SetLineFooters(TBillLineColumns &columns, const QStringList &summed)
{
    for (TBillLineColumn &column : columns) {
        // The label wins over a sum if this field is also in the list; columns not named keep the
        // footer they had.
        if (column.field == QLatin1String("ShangPinBM")) {
            column.footer = TBillLineColumn::Footer::Text;
            column.footerText = QStringLiteral("合    计:");
        } else if (summed.contains(column.field)) {
            column.footer = TBillLineColumn::Footer::Sum;
        }
    }
}

// An empty price or quantity gives an empty amount, not 0. An unknown field ends the same way,
// because the std::out_of_range from value() is caught below.
QVariant LineAmount(const TBillLines &lines, int row, const QString &priceField, const QString &quantityField)
{
    try {
        const std::optional<qint64> price = patronvault::decimalFromColumn(lines.value(row, priceField));
        const std::optional<qint64> quantity = patronvault::decimalFromColumn(lines.value(row, quantityField));
        if (!price || !quantity)
            return {};
        return QVariant::fromValue<qint64>(patronvault::decimalMultiply(*price, *quantity, 2));
    } catch (const std::exception &) {
        return {}; // no stored number, or beyond precision: shown empty
    }
}

} // namespace stock
