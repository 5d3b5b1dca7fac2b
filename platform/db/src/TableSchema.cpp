#include "TableSchema.h"
#include "SqlStatement.h"
#include "db/DbError.h"
#include <QSqlQuery>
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

    // Views and WITHOUT ROWID tables refuse the rowid column.
    QSqlQuery probe(db);
    schema.hasRowid = probe.exec(QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(quoteIdentifier(table)));
    probe.finish();
    return schema;
}

} // namespace db
