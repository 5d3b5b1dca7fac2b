#pragma once
#include "EngineDriver.h"
#include "StatementCache.h"
#include "db/Connection.h"
#include <QMap>
#include <QString>
#include <memory>

namespace db {

struct Connection::Impl {
    QString connectionString;
    QMap<QString, QString> values;
    QString baseDir;
    std::unique_ptr<EngineDriver> driver; // while open
    QString connectionName;               // QSqlDatabase name while open
    int depth = 0;                        // open transaction levels
    const ProcedureTable *procedures = nullptr;
    StatementCache statements;            // of the open connection

    ConnectionSettings settings(const Connection &conn) const;
};

// The driver of an open connection; throws DbError when it is closed.
const EngineDriver &engineDriver(const Connection &conn);

} // namespace db
