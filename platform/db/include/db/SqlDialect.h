#pragma once
#include <QString>

namespace db {

// What differs between the database engines in SQL text, answered by the
// driver of an open connection (Connection::dialect()). Callers ask it
// instead of testing an engine's name.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // Short engine name that selects per-engine files: "sqlite", "postgres".
    virtual QString name() const = 0;

    // A statement of the schema files, written in the common dialect
    // (a column `INTEGER PRIMARY KEY [AUTOINCREMENT]` is numbered by the
    // engine when a row leaves it out), as this engine takes it.
    virtual QString schemaStatement(const QString &statement) const = 0;

    // An SQL expression for the database server's local date and time as
    // text 'yyyy-MM-dd HH:mm:ss'.
    virtual QString currentDateTime() const = 0;

    // An unquoted name of the schema (tables and columns are created
    // unquoted) as a quoted identifier that names the same object.
    virtual QString quoteIdentifier(const QString &name) const = 0;
};

} // namespace db
