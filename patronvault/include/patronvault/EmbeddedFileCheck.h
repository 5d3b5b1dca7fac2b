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

} // namespace patronvault
