#pragma once
// Dblinker: points a host's database connection at the server named in the
// host's etc/DBConnSrv.ini and opens it with the library's own database name
// and login (etc/Credentials.ini beside the host). See README.md.
//
// Load libdblinker.so by name and look up "ConnectionToSQLServer". The host
// shares the data-access layer: it passes its own db::Connection, built from
// the same platform/db sources as the library.
#include <cstdint>

namespace db {
class Connection;
}

#if defined(__GNUC__)
#define DBLINKER_API __attribute__((visibility("default")))
#else
#define DBLINKER_API
#endif

extern "C" {

// Closes connection, gives it the connection string built from the settings,
// opens it and returns true. Any failure leaves it closed and returns false;
// nothing is shown or logged. An embedded database file that is neither
// missing, empty, objectless nor a database of this system is a failure and is
// left unchanged. The second value is not used.
DBLINKER_API bool ConnectionToSQLServer(db::Connection *connection, std::uint32_t unused);

using ConnectionToSQLServerFn = bool (*)(db::Connection *, std::uint32_t);
}
