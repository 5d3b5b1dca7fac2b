/*
 * Collects column names in row order while a map sorts the key columns by position, so rows (a,
 * 2), (b, 1) give columns a, b and primary key b, a.
 */
#include "TableSchema.h"
#include "db/DbError.h"
#include <map>

namespace db {

TableSchema tableSchemaFromRows(QSqlQuery &rows, const QString &table)
{
    TableSchema schema;
    schema.table = table;
    std::map<int, QString> keyByPosition;
    while (rows.next()) {
        const QString column = rows.value(0).toString();
        schema.columns << column;
        if (const int pk = rows.value(1).toInt(); pk > 0)
            keyByPosition[pk] = column;
    }
    rows.finish();
    // An unknown table shows up here as no rows.
    if (schema.columns.isEmpty())
        throw DbError(QStringLiteral("no such table: %1").arg(table));
    for (const auto &[position, column] : keyByPosition)
        schema.primaryKey << column;
    return schema;
}

} // namespace db
