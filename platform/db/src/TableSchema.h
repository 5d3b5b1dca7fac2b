#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace db {

// What the data sets need to know of a table to write rows back by key.
struct TableSchema {
    QString table;
    QStringList columns;
    QStringList primaryKey; // in key order
    bool hasRowid = false;  // ordinary table (not a view, not WITHOUT ROWID)
};

// Reads the schema of table; throws DbError when it does not exist.
TableSchema readTableSchema(const QSqlDatabase &db, const QString &table);

// "name" quoted as an SQL identifier.
QString quoteIdentifier(const QString &name);

} // namespace db
