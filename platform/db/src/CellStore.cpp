/*
 * Packs fetched values into fixed-size cells, row after row, and builds a QVariant again only when
 * value() asks for one. The add functions append cells in column order; endRow() then converts the
 * money columns of the row just filled and counts it. Cells refer to bytes and variants by
 * position, so a buffer that moves as it grows leaves them valid.
 */
#include "CellStore.h"
#include "money/Money.h"
#include <limits>

namespace db {

using namespace Qt::StringLiterals;

CellStore::CellStore(int columns, std::vector<int> moneyColumns)
    : m_columns(columns)
    , m_moneyColumns(std::move(moneyColumns))
{
}

void CellStore::addReal(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    add(Kind::Real, 0, bits);
}

// The offset is taken before the append, so it marks the first new byte. The size must fit in 32
// bits, which addText and addBlob check first.
void CellStore::addBytes(Kind kind, const void *bytes, qsizetype size)
{
    const quint64 offset = m_bytes.size();
    m_bytes.insert(m_bytes.end(), static_cast<const char *>(bytes), static_cast<const char *>(bytes) + size);
    add(kind, quint32(size), offset);
}

void CellStore::addText(const char *utf8, qsizetype size)
{
    if (size > qsizetype(std::numeric_limits<quint32>::max()))
        addVariant(QString::fromUtf8(utf8, size));
    else
        addBytes(Kind::Text, utf8, size);
}

void CellStore::addBlob(const void *bytes, qsizetype size)
{
    if (size > qsizetype(std::numeric_limits<quint32>::max()))
        addVariant(QByteArray(static_cast<const char *>(bytes), size));
    else
        addBytes(Kind::Blob, bytes, size);
}

// A null value keeps its own type by staying a variant, even a null qlonglong, which would
// otherwise be stored as 0.
void CellStore::addVariant(QVariant value)
{
    if (!value.isNull()) {
        if (value.typeId() == QMetaType::LongLong)
            return addInteger(value.toLongLong());
        if (value.typeId() == QMetaType::Double)
            return addReal(value.toDouble());
    }
    add(Kind::Variant, 0, m_variants.size());
    m_variants.push_back(std::move(value));
}

void CellStore::endRow()
{
    // The row is not counted yet, so m_rows is its index: with 5 columns, row 2 starts at cell 10.
    const size_t first = size_t(m_rows) * size_t(m_columns);
    for (int column : m_moneyColumns) {
        // Conversion goes on after a bad value; only the first one's place is kept.
        if (!readMoney(m_cells[first + size_t(column)], m_rows, column) && m_badMoney.row < 0)
            m_badMoney = {m_rows, column};
    }
    ++m_rows;
}

bool CellStore::readMoney(Cell &c, int row, int column)
{
    switch (c.kind) {
    case Kind::Integer: {
        const qint64 stored = qint64(c.payload);
        if (stored > money::Money::kLimit || stored < -money::Money::kLimit)
            return false;
        // The payload already holds ten-thousandths, so only the kind changes: 15000 now reads as
        // 1.5.
        c.kind = Kind::Money;
        return true;
    }
    case Kind::Null:
        c.kind = Kind::Invalid;
        return true;
    case Kind::Invalid:
    case Kind::Money:
        return true;
    default:
        break;
    }
    try {
        // The cell is assigned only after the conversion succeeded, so an exception leaves the
        // original value readable.
        const std::optional<money::Money> m = money::Money::fromStoredVariant(value(row, column));
        c = Cell{m ? Kind::Money : Kind::Invalid, 0, m ? quint64(m->stored()) : 0};
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QVariant CellStore::value(int row, int column) const
{
    const Cell &c = cell(row, column);
    switch (c.kind) {
    case Kind::Null:
        return QVariant(QMetaType::fromType<QString>());
    case Kind::Invalid:
        return QVariant();
    case Kind::Integer:
        return qlonglong(c.payload);
    case Kind::Real: {
        double real;
        std::memcpy(&real, &c.payload, sizeof real);
        return real;
    }
    case Kind::Text:
        // Empty text is an empty, not a null, string.
        return c.size == 0 ? QString(u""_s) : QString::fromUtf8(m_bytes.data() + c.payload, qsizetype(c.size));
    case Kind::Blob:
        // SQLite hands an empty blob over as no bytes at all.
        return c.size == 0 ? QByteArray() : QByteArray(m_bytes.data() + c.payload, qsizetype(c.size));
    case Kind::Money:
        return money::Money::fromStored(qint64(c.payload)).toVariant();
    case Kind::Variant:
        break;
    }
    return m_variants[c.payload];
}

} // namespace db
