/*
 * Writes an edited, inserted or deleted row to its table and hands back written rows as the
 * database holds them. The buffer supplies the new values and the assigned set limits which
 * columns are sent. Rows are located by a key condition whose SQL and bound values are built
 * together, so they must be used as a pair. Inserts and updates end in mergedRow(), which lays the
 * database's values over the buffer's. The cursor's own rows are not changed here; schema must be
 * set before any of these methods runs.
 */
#include "ConnectionImpl.h"
#include "DatasetImpl.h"
#include "SqlStatement.h"
#include "db/DbError.h"

namespace db {

namespace {

KeyCondition keyCondition(const SqlDialect &dialect, const QStringList &keys, const QVariantList &values, bool rowid)
{
    KeyCondition c;
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i) {
        const QString column = rowid ? QStringLiteral("rowid") : dialect.quoteIdentifier(keys.at(i));
        // SQL's "= NULL" matches no row, so a null key needs IS NULL and binds nothing: keys a and
        // b with values 5 and null give two tests but one bound value.
        if (values.at(i).isNull()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            parts << column + QStringLiteral(" = ?");
            c.values << values.at(i);
        }
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

} // namespace

// Columns of the written table that the edit assigned, in field order.
QList<int> Dataset::Impl::assignedColumns() const
{
    QList<int> result;
    for (int i = 0; i < fields.size(); ++i) {
        // Fields that are not columns of the written table, such as computed ones, are left out
        // even when assigned. Calculated fields have indexes past the end of fields, so the loop
        // does not reach them.
        if (assigned.contains(i) && schema->columns.contains(fields.at(i), Qt::CaseInsensitive))
            result << i;
    }
    return result;
}

KeyCondition Dataset::Impl::conditionFor(const DatasetRow &row) const
{
    // Without keys the condition would be empty and name no particular row, so this stops before
    // any SQL is built.
    if (keys.isEmpty())
        throw DbError(QStringLiteral("表“%1”没有可定位记录的主键。").arg(schema->table));
    QVariantList values;
    for (const QString &key : keys)
        values << keyValue(row, key);
    return keyCondition(conn->dialect(), keys, values, keyIsRowid);
}

// Re-reads a written row so that defaults and values computed by the
// database show; fields not in the table keep the values of base.
DatasetRow Dataset::Impl::reread(const DatasetRow &base, const KeyCondition &where) const
{
    const TableSchema &s = *schema;
    // The rowid gets the hidden name so that fetchRows() can keep it apart from the fields.
    const QString select = QStringLiteral("SELECT %1* FROM %2 WHERE %3")
                               .arg(s.hasRowid ? QStringLiteral("rowid AS %1, ").arg(kHiddenRowid) : QString(),
                                    conn->dialect().quoteIdentifier(s.table), where.sql);
    FetchedRows found;
    ConnectionAccess::statement(*conn, select, [&] {
        fetchRows(conn->database(), select, where.values, {}, s.hasRowid, found, ConnectionAccess::keepFailed(*conn));
    });
    return mergedRow(base, found);
}

// base with the values of the first found row; fields not in it keep base's values.
DatasetRow Dataset::Impl::mergedRow(const DatasetRow &base, const FetchedRows &found) const
{
    DatasetRow row = ownValues(base);
    // When no row is found, the result keeps base's values.
    if (found.count() == 0)
        return row;
    for (int c = 0; c < found.columns.size(); ++c) {
        // fieldIndex also covers calculated fields: with 5 selected fields, index 5 is the first
        // calculated one and is passed over.
        const int index = fieldIndex.value(found.columns.at(c).toLower(), -1);
        if (index >= 0 && index < fields.size())
            row.values[index] = found.value(0, c);
    }
    if (keyIsRowid)
        row.rowid = found.rowid(0);
    // Fetched money columns hold stored integers, so the conversion must follow the copying.
    readMoney(row);
    return row;
}

DatasetRow Dataset::Impl::writeInsert()
{
    const TableSchema &s = *schema;
    QStringList columns, marks;
    QVariantList values;
    // Columns, marks and values grow together, so each placeholder lines up with its value.
    for (int index : assignedColumns()) {
        columns << conn->dialect().quoteIdentifier(fields.at(index));
        marks << QStringLiteral("?");
        values << buffer.values.at(index);
    }
    // With nothing assigned there is no column list to write, so the row is made from defaults
    // alone.
    QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(conn->dialect().quoteIdentifier(s.table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(conn->dialect().quoteIdentifier(s.table), columns.join(u", "), marks.join(u", "));
    if (engineDriver(*conn).insertReturnsRow()) {
        // The written row as stored, with the keys and defaults the engine filled in.
        FetchedRows found;
        sql += QStringLiteral(" RETURNING *");
        ConnectionAccess::statement(*conn, sql, [&] {
            fetchRows(conn->database(), sql, values, {}, false, found, ConnectionAccess::keepFailed(*conn));
        });
        return mergedRow(buffer, found);
    }
    QSqlQuery query = ConnectionAccess::run(*conn, sql, values);
    const QVariant rowid = query.lastInsertId();
    query.finish();

    // The rowid finds the new row even when the engine filled in its key. Without one, the key
    // values in the buffer must locate it.
    if (s.hasRowid && rowid.isValid())
        return reread(buffer, keyCondition(conn->dialect(), {QStringLiteral("rowid")}, {rowid}, true));
    return reread(buffer, conditionFor(buffer));
}

DatasetRow Dataset::Impl::writeUpdate()
{
    const TableSchema &s = *schema;
    // The condition comes from the row as it was before the edit, because the database still holds
    // the old key.
    const DatasetRow &original = rows[editRaw];
    const KeyCondition where = conditionFor(original);
    const QList<int> changed = assignedColumns();
    if (!changed.isEmpty()) {
        QStringList sets;
        QVariantList values;
        for (int index : changed) {
            sets << conn->dialect().quoteIdentifier(fields.at(index)) + QStringLiteral(" = ?");
            values << buffer.values.at(index);
        }
        // Placeholders bind in textual order, SET before WHERE: two changed fields and one key
        // bind the two new values, then the old key.
        values << where.values;
        QSqlQuery query = ConnectionAccess::run(*conn,
                                       QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                           .arg(conn->dialect().quoteIdentifier(s.table), sets.join(u", "), where.sql),
                                       values);
        const int affected = query.numRowsAffected();
        query.finish();
        // The condition tests only keys, so zero means that no row has this key any more. With
        // nothing assigned, the UPDATE and this check are skipped and the row is just read again.
        if (affected == 0)
            throw DbError(QStringLiteral("找不到要更新的记录，"
                                         "可能在上次读取之后已被他人修改。"));
    }
    // A changed key locates the row by its new values.
    return reread(buffer, keyIsRowid ? where : conditionFor(buffer));
}

void Dataset::Impl::writeDelete(const DatasetRow &row)
{
    const TableSchema &s = *schema;
    const KeyCondition where = conditionFor(row);
    QSqlQuery query = ConnectionAccess::run(*conn,
                                   QStringLiteral("DELETE FROM %1 WHERE %2").arg(conn->dialect().quoteIdentifier(s.table), where.sql),
                                   where.values);
    const int affected = query.numRowsAffected();
    query.finish();
    // A delete that matched nothing is an error, so the caller does not take it for done.
    if (affected == 0)
        throw DbError(QStringLiteral("找不到要删除的记录，"
                                     "可能在上次读取之后已被他人修改。"));
}

} // namespace db
