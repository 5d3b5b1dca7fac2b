#pragma once
#include "db/Connection.h"
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace db {

struct Connection::Impl {
    QString connectionString;
    QMap<QString, QString> values;
    QString baseDir;
    QString connectionName; // QSqlDatabase name while open
    QString file;           // SQLite file while open
    int depth = 0;          // open transaction levels
    const ProcedureTable *procedures = nullptr;
};

} // namespace db
