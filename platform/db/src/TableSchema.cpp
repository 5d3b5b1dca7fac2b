#include "TableSchema.h"
#include "SqlStatement.h"
#include "db/DbError.h"
#include <map>

namespace db {

QString quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

TableSchema readTableSchema(const QSqlDatabase &db, const QString &table)
{
    TableSchema schema;
    schema.table = table;
    std::map<int, QString> keyByPosition;
    QSqlQuery info = runStatement(db, QStringLiteral("SELECT name, pk FROM pragma_table_info(?)"), {table});
    while (info.next()) {
        const QString column = info.value(0).toString();
        schema.columns << column;
        if (const int pk = info.value(1).toInt(); pk > 0)
            keyByPosition[pk] = column;
    }
    info.finish();
    if (schema.columns.isEmpty())
        throw DbError(QStringLiteral("no such table: %1").arg(table));
    for (const auto &[position, column] : keyByPosition)
        schema.primaryKey << column;

    // Only ordinary tables have a rowid (views read it as NULL).
    QSqlQuery kind = runStatement(db, QStringLiteral("SELECT type, wr FROM pragma_table_list(?)"), {table});
    schema.hasRowid = kind.next() && kind.value(0).toString() == QLatin1String("table")
                   && kind.value(1).toInt() == 0;
    kind.finish();
    return schema;
}

} // namespace db
