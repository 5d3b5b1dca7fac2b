#pragma once

namespace db {
class Connection;
}

namespace patronvault {

// Readies an open connection for the programs: creates or upgrades the
// schema, records the open business day when none is recorded yet,
// converts clear-text operator passwords to hashes and installs the stored
// procedures on the connection. Throws db::DbError.
void prepareDatabase(db::Connection &conn);

} // namespace patronvault
