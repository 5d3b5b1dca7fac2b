#pragma once
#include "db/DbError.h"
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace patronvault {

// Backup and restore of the database a connection is open on, by the
// engine's own means:
//  - embedded (SQLite): the backup file is a complete SQLite database, a
//    consistent copy (VACUUM INTO) made while other programs go on writing;
//  - PostgreSQL: the backup file is a pg_dump archive in its custom format,
//    made by the pg_dump of the server's major version; the login reaches
//    the tools through their environment, never their command line.
// They throw BackupError (a db::DbError) for what they check and the tools
// report, db::DbError for a refusal of the server (no right to create a
// database, say); the database in use is then left as it was.
class BackupError : public db::DbError {
public:
    using db::DbError::DbError;
};

// "patronvault" followed by the time stamp 'yyyy-MM-dd HH-mm-ss', no extension.
QString backupFileName(const QDateTime &when);

// Writes a backup of conn's database to file, which must not exist yet (its
// folder must). The file is built under a temporary name beside it, checked,
// made readable by its owner only and appears under its name only when
// complete. Not inside a transaction of conn.
void backupDatabase(db::Connection &conn, const QString &file);

// Writes a backup of conn's database into folder (which must exist) under
// backupFileName(when), as backupDatabase does. A second backup within the
// same second does not fail: it takes that name followed by " (2)" (then
// " (3)", ...); no file is ever overwritten. Returns the path written.
QString backupDatabaseInto(db::Connection &conn, const QString &folder, const QDateTime &when);

// Checks that file is a readable backup of this system for conn's engine,
// of a schema version the program knows, holding exactly the objects the
// schema files make at that version (none missing, none added), without
// changing anything; throws BackupError otherwise.
void checkBackupFile(db::Connection &conn, const QString &file);

// Replaces conn's database by the content of the backup file. The file is
// checked first (checkBackupFile); the current database is kept aside until
// the restored one has been opened, checked and readied as the programs open
// it (prepareDatabase: one of an older schema version is upgraded), and is
// whole and in use again after any failure. conn is closed meanwhile and
// open on the restored, prepared database afterwards (after a failure: open
// on the old one, not prepared); other programs must have closed the
// database (a server refuses while they hold it open).
void restoreDatabase(db::Connection &conn, const QString &file);

} // namespace patronvault
