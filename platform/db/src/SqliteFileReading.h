#pragma once
#include "db/SqliteFile.h"

struct sqlite3;

namespace db {

// The kind of file at path from its size and first bytes, without opening it
// as a database: a Database's objects are left unread. Throws DbError when it
// cannot be read.
SqliteFileContents sqliteFileKind(const QString &path);

// Adds the objects of the database open on handle to contents. Throws DbError
// (naming path) when they cannot be read: a damaged or locked database.
void readSqliteObjects(sqlite3 *handle, const QString &path, SqliteFileContents &contents);

// A rollback journal or write-ahead log lies beside the file: a connection
// that may write would apply what it holds to the file on reading it.
bool sqliteSideFileExists(const QString &path);

} // namespace db
