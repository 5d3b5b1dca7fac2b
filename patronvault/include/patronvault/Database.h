#pragma once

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
void openDatabase(db::Connection &conn);

} // namespace patronvault
