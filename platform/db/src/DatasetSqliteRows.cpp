/*
 * Runs one prepared statement through SQLite's C interface and copies its rows into a FetchedRows.
 * All checks that can refuse the statement (engine, precision policy, preparation, placeholder
 * count, value types) come before the first step, so a false return leaves the statement unrun and
 * the result untouched. Once stepping starts, failure is reported only by throwing. Each row's
 * cells are added in column order and closed with endRow().
 */
#include "DatasetSqliteRows.h"
#include "SqliteDriver.h"
#include <QCoreApplication>
#include <QSqlDriver>
#include <memory>
#include <sqlite3.h>

namespace db {

namespace {

// Finalizes the statement however fetchSqliteRows ends, including the throw from a failed step.
struct StatementCloser {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Nothing but white space after the statement.
bool onlySpace(const char *tail)
{
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r' && *tail != '\f' && *tail != '\v')
            return false;
    }
    return true;
}

// Binds as the driver does; false for a value the driver would bind through
// another conversion.
bool bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    // A null of whatever type binds as NULL, before the type is looked at.
    if (value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(value.constData());
        // A variant can hold a null string without being null itself; that case is left to the
        // driver.
        if (text->isNull())
            return false;
        // The length is in bytes, so 3 UTF-16 units give 6. SQLITE_STATIC means SQLite keeps the
        // pointer and copies nothing, so the caller's values must stay alive and unchanged until
        // stepping ends.
        return sqlite3_bind_text16(statement, index, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_STATIC)
            == SQLITE_OK;
    }
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        if (bytes->isNull())
            return false;
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC) == SQLITE_OK;
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt()) == SQLITE_OK;
    // Unsigned values go through 64 bits because those above 2147483647 do not fit a signed int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    default:
        return false;
    }
}

void addColumnValue(CellStore &cells, sqlite3_stmt *statement, int i)
{
    // SQLite types each value, not the column, so the storage class is asked again for each cell.
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
        cells.addInteger(sqlite3_column_int64(statement, i));
        break;
    case SQLITE_FLOAT:
        cells.addReal(sqlite3_column_double(statement, i));
        break;
    case SQLITE_NULL:
        cells.addNull();
        break;
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(statement, i);
        cells.addBlob(blob, sqlite3_column_bytes(statement, i));
        break;
    }
    default: {
        // The text is fetched before its size, so that the byte count is that of the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
        cells.addText(text, sqlite3_column_bytes(statement, i));
    }
    }
}

// A failure before the first row is classified by engineError(); after rows have arrived it
// becomes a plain DbError with the engine's message.
DbError stepError(sqlite3 *handle, int result, bool firstRow)
{
    const QSqlError error(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                          QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(handle))),
                          QSqlError::ConnectionError, QString::number(result));
    return firstRow ? engineError(error) : DbError(engineMessage(error));
}

} // namespace

bool fetchSqliteRows(const QSqlDatabase &db, const StatementForm &form, const QVariantList &values,
                     bool hiddenRowid, FetchedRows &result)
{
    sqlite3 *handle = sqliteHandle(db);
    const QSql::NumericalPrecisionPolicy precision = handle ? db.driver()->numericalPrecisionPolicy() : QSql::HighPrecision;
    if (!handle || (precision != QSql::LowPrecisionDouble && precision != QSql::HighPrecision))
        return false; // the driver would read reals as integers
    const QByteArray text = form.text.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &prepared, &tail) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return false;
    }
    const Statement statement(prepared);
    // Empty or comment-only text prepares without error but yields a null statement.
    if (!statement || !onlySpace(tail) || sqlite3_bind_parameter_count(prepared) != values.size())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        if (!bind(prepared, i + 1, values.at(i)))
            return false;
    }

    const int count = sqlite3_column_count(prepared);
    const int first = hiddenRowid ? 1 : 0;
    QStringList columns;
    // Names skip the hidden rowid, but its cell is still stored as column 0, which
    // FetchedRows::value() allows for by adding 1.
    for (int i = first; i < count; ++i)
        columns << QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(prepared, i))).remove(u'"');
    result.begin(columns, hiddenRowid);
    for (;;) {
        const int step = sqlite3_step(prepared);
        if (step == SQLITE_DONE)
            break;
        // The statement may already have had effects, so returning false here could get it run a
        // second time.
        if (step != SQLITE_ROW)
            throw stepError(handle, step, result.count() == 0);
        for (int i = 0; i < count; ++i)
            addColumnValue(result.cells, prepared, i);
        result.cells.endRow();
    }
    return true;
}

} // namespace db
