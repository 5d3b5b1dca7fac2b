#pragma once
#include "patronvault/EmbeddedFileCheck.h"

namespace db {
class Connection;
}

namespace patronvault {

// Readies an open connection for the programs: creates or upgrades the
// schema, records the open business day when none is recorded yet,
// converts clear-text operator passwords to hashes and installs the stored
// procedures on the connection. From then on every transaction of the
// connection (every procedure call) first checks that the database still
// holds this program's schema version, and refuses with db::DbError when
// another program has changed it meanwhile. Throws db::DbError.
void prepareDatabase(db::Connection &conn);

// The check above on its own: throws db::DbError when the database's schema
// version is not this program's.
void requireProgramSchema(db::Connection &conn);
// Opens a closed connection and prepares it as above. An embedded database
// file must be missing, empty or a database of this system: any other file
// (another program's database, a file that is no database) is refused with a
// DbError and left unchanged, since opening writes to it. Throws db::DbError.
// A database file that fails SQLite's quick integrity check is refused in
// the same way, unchanged.
void openDatabase(db::Connection &conn);

// As openDatabase for a database that must exist already (a data link, the
// admin tool's upgrade and password change): a missing or empty file is
// refused rather than made into a new database, and the file is checked for
// damage as deep as depth says (Full: SQLite's whole integrity check).
void openExistingDatabase(db::Connection &conn, IntegrityCheck depth);

} // namespace patronvault
