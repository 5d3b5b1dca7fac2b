#pragma once
#include <QHash>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace patronvault {

// One schema version, e.g. "0002_member_cards.sql" holds version 2. `sql`
// (schema/NNNN_name.sql) is written for every engine, in SQL that SQLite and
// PostgreSQL both accept; where the dialects differ, schema/<engine>/NNNN_*.sql
// (engine: the connection's dialect name, "sqlite" or "postgres") holds the
// statements of that engine, applied after the common ones. A version may
// consist of engine files alone.
struct SchemaFile {
    int version = 0;
    QString name;
    QString sql;
    QHash<QString, QString> engineSql; // dialect name -> statements
};

// The schema files built into the library, in version order. Versions run
// 1, 2, 3, ... without gaps; a broken set throws db::DbError.
QList<SchemaFile> schemaFiles();
int latestSchemaVersion();

// The table that records the applied versions; every database of this system has it.
QString schemaVersionTable();

// Highest version applied to the database (table schema_version); 0 for a
// database without schema.
int schemaVersion(db::Connection &conn);

// Applies the files above the database's version up to targetVersion, each
// version (common and engine statements, as the connection's dialect adapts
// them) with its version record in one transaction. Refuses a database whose
// version is newer than the files know. Throws db::DbError naming the file
// and the engine's message; a failed file leaves the database at the
// version before it.
void migrate(db::Connection &conn);
void migrate(db::Connection &conn, int targetVersion);
void applySchemaFiles(db::Connection &conn, const QList<SchemaFile> &files, int targetVersion);

} // namespace patronvault
