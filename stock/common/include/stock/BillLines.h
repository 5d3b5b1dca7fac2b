#pragma once
#include "stock/BillKind.h"
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
}

namespace stock {

// The lines of the bill a window shows, kept on the client while the operator
// edits them and written whole when the bill is saved. The columns are the
// line table's (bill number, MingXiXL, ShangPinBM, ShangPinMC, DanWei, then
// the window's own); the grid shows the visible ones. A typed value is
// checked (ReadCellValue, then onBeforePost) before it is kept; a refused one
// is reported through cellRefused and leaves the line as it was. cellRefused
// is emitted from inside the grid's commit of the cell's editor: a receiver
// that opens a window (a message box) must do so later, from the event queue.
class TBillLines : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TBillLines(QObject *parent = nullptr);

    void setColumns(const TBillLineColumns &columns);
    const TBillLineColumns &columns() const { return m_columns; }
    int columnOf(const QString &field) const; // -1 when the line table has no such column
    QList<int> visibleColumns() const;

    // Reads the lines of one bill (empty number: none) from the line table,
    // ordered by MingXiXL; they become the lines "as loaded". Throws db::DbError.
    void load(db::Connection &conn, const QString &lineTable, const QString &numberColumn, const QString &number);
    // The lines of a bill as stored, in the shape of rows(). Throws db::DbError.
    QList<QVariantList> readStored(db::Connection &conn, const QString &lineTable, const QString &numberColumn,
                                   const QString &number) const;
    const QList<QVariantList> &loadedRows() const { return m_loaded; }
    const QList<QVariantList> &rows() const { return m_rows; }
    // Back to the lines as loaded (the operator's unsaved edits dropped).
    void revert();
    // Every line gets the bill's number and MingXiXL 1..n (as saved).
    void renumber(const QString &numberField, const QString &number);
    // The lines as they are now become the lines "as loaded" (after a save).
    void accept();

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QVariant value(int row, const QString &field) const;
    QString text(int row, const QString &field) const; // NULL -> ""
    void setValue(int row, const QString &field, const QVariant &value); // no checks; emits linePosted
    int append();   // a new empty line at the end; returns its row
    void removeLine(int row);

    // Editing through the grid: only editable columns, only while editable.
    void setEditable(bool editable);
    bool editable() const { return m_editable; }
    // Runs before a typed value is kept: an error text refuses it.
    std::function<QString(int row, const QString &field, const QVariant &value)> onBeforePost;
    // The value a calculated column shows for a line (see TBillLineColumn::calculated):
    // a stored decimal, or a text shown as it is.
    std::function<QVariant(int row, const QString &field)> onCalcField;

    // The footer under shown column section: its fixed text, or the exact sum
    // of its values over all lines (a calculated column's as onCalcField gives
    // them), shown as its cells are; "" for a sum beyond precision 18 or over
    // a value that is no stored number.
    QString footerText(int section) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void linePosted(int row);
    void cellRefused(int row, int section, const QString &error); // section: the grid's column

private:
    int fieldIndex(const QString &field) const; // throws std::out_of_range for an unknown field
    // What a line holds in a column (column index into m_columns): stored or calculated.
    QVariant cellValue(int row, int column) const;

    TBillLineColumns m_columns;
    QList<QVariantList> m_rows;
    QList<QVariantList> m_loaded;
    bool m_editable = false;
};

// A calculated, read-only amount column shown with 2 decimals (an amount of
// the line, see LineAmount; not a column of the line table).
TBillLineColumn AmountColumn(const QString &field, const QString &title, bool visible, int width = 80);

// The columns named in centred are shown centred.
void CentreLineColumns(TBillLineColumns &columns, const QStringList &centred);

// Footers of line columns: "合    计:" under ShangPinBM, the exact sum under
// each column named in summed.
void SetLineFooters(TBillLineColumns &columns, const QStringList &summed);

// A line's amount, price x quantity rounded once to 2 decimals (half away
// from zero), for a calculated column; NULL while either is empty or when
// the amount lies beyond precision 18.
QVariant LineAmount(const TBillLines &lines, int row, const QString &priceField, const QString &quantityField);

} // namespace stock
