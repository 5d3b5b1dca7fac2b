#pragma once
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace db {

// What the data sets need to know of a table to write rows back by key.
struct TableSchema {
    QString table;
    QStringList columns;
    QStringList primaryKey; // in key order
    bool hasRowid = false;  // SQLite ordinary table (not a view, not WITHOUT ROWID)
};

// Fills columns and primaryKey from rows of (column name, position in the
// primary key or 0); throws DbError "no such table" when there are none.
TableSchema tableSchemaFromRows(QSqlQuery &rows, const QString &table);

} // namespace db
