#pragma once

namespace db {
class Connection;
}

namespace patronvault {

// Refuses the embedded database file a closed connection names when it is
// neither missing, empty, a SQLite database without objects nor a database of
// this system (another program's database, a file that is no database), before
// anything writes to it: opening would change it. Throws db::DbError saying the
// file was left unchanged, or when it cannot be read; a server connection
// passes.
void refuseForeignEmbeddedFile(const db::Connection &conn);

} // namespace patronvault
