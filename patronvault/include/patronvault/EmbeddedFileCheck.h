#pragma once

class QString;

namespace db {
struct SqliteFileContents;
}

namespace patronvault {

// The check Connection::open runs on an embedded database file before
// anything writes to it: a file that is neither missing, empty, a SQLite
// database without objects nor a database of this system (another program's
// database, a file that is no database) is refused with a db::DbError saying
// it was left unchanged.
void refuseForeignDatabaseFile(const QString &file, const db::SqliteFileContents &contents);

// How far a database file is read for damage: SQLite's quick_check (every
// page and record, not the indexes against their tables) or integrity_check.
enum class IntegrityCheck { Quick, Full };

// Refuses a SQLite database file that fails the integrity check with a
// db::DbError saying it was left unchanged. The file is read on a read-only
// connection of its own, before anything writes to it; a file the check
// cannot read for other reasons (locked, no access) is left to the opening.
void refuseDamagedDatabaseFile(const QString &file, const db::SqliteFileContents &contents, IntegrityCheck depth);

// Refuses a missing or empty file where an existing database is named (a
// data link, the admin tool's upgrade): it is never made into a new database.
void refuseNewDatabaseFile(const QString &file, const db::SqliteFileContents &contents);

} // namespace patronvault
