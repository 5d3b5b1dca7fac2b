#pragma once
#include <QVariant>
#include <cstring>
#include <deque>
#include <vector>

namespace db {

// The values of fetched rows, kept compact: numbers in place, text (UTF-8) and
// blobs as bytes in one buffer, anything else as a QVariant. A value becomes a
// QVariant only when it is read, converted as Qt's SQLite driver converts it
// (integers as qlonglong, reals as double, text as QString, blobs as
// QByteArray, NULL as a null QString).
// Money columns read as money::Money from whole ten-thousandths (NULL as an
// invalid QVariant); each row's are converted as the row ends, and the first
// value that is no such amount is kept as badMoney() and left as it is.
class CellStore {
public:
    CellStore() = default;
    CellStore(int columns, std::vector<int> moneyColumns);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    // Adding a row: one call per column, in column order, then endRow().
    void addNull() { add(Kind::Null, 0, 0); }
    void addInteger(qint64 value) { add(Kind::Integer, 0, quint64(value)); }
    void addReal(double value);
    void addText(const char *utf8, qsizetype size);
    void addBlob(const void *bytes, qsizetype size);
    void addVariant(QVariant value);
    void endRow();

    QVariant value(int row, int column) const;

    struct Place {
        int row = -1;
        int column = -1;
    };
    Place badMoney() const { return m_badMoney; }

private:
    enum class Kind : quint8 { Null, Invalid, Integer, Real, Text, Blob, Money, Variant };
    struct Cell {
        Kind kind;
        quint32 size;    // bytes of text or blob
        quint64 payload; // Integer, Money: the value; Real: its bits; Text, Blob: offset
                         // into m_bytes; Variant: index into m_variants
    };
    static_assert(sizeof(Cell) == 16);

    void add(Kind kind, quint32 size, quint64 payload) { m_cells.push_back(Cell{kind, size, payload}); }
    void addBytes(Kind kind, const void *bytes, qsizetype size);
    bool readMoney(Cell &cell, int row, int column);
    const Cell &cell(int row, int column) const { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }

    int m_columns = 0;
    int m_rows = 0;
    std::vector<int> m_moneyColumns;
    Place m_badMoney;
    std::deque<Cell> m_cells; // row by row; grows without moving what it holds
    std::vector<char> m_bytes;
    std::deque<QVariant> m_variants;
};

} // namespace db
