#pragma once

namespace db {
class Connection;
}

namespace db::testing {

// The engine's own check of the database conn is open on: SQLite's integrity
// check; on a server, every table read to its end. Throws DbError when a
// table cannot be read.
bool databaseIntact(Connection &conn);

} // namespace db::testing
