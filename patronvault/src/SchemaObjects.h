#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// What a database of this system holds besides its rows: its tables,
// columns, views, indexes, triggers and the like, one text line each, as the
// engine describes them. A backup is restored only when these lines are
// exactly those of the schema files at its version.
namespace patronvault::schemaobjects {

// The statement that lists the objects of an embedded database (one column,
// sorted); the lines still go through normalised().
const char *sqliteQuery();
// The lines of the open connection's database (either engine), sorted.
QStringList of(db::Connection &conn);
// Lines with their blanks collapsed, sorted.
QStringList normalised(QStringList lines);

// The lines of a new database on conn's engine made by the schema files up to
// version: a scratch file for the embedded engine; on a server, conn is open
// on the new database (which the caller creates and drops).
QStringList ofSchemaVersion(int version);
QStringList ofSchemaVersion(db::Connection &emptyServerDatabase, int version);

// Throws BackupError naming what is missing and what is extra unless held
// is exactly expected. what names the file or database.
void requireExactly(const QString &what, int version, const QStringList &held, const QStringList &expected);

} // namespace patronvault::schemaobjects
