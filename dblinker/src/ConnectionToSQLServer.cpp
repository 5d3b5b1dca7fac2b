#include "dblinker/dblinker.h"
#include "LinkerSettings.h"
#include "settings/ServerConnectionString.h"
#include "db/Connection.h"
#include "patronvault/EmbeddedFileCheck.h"

namespace {

void closeQuietly(db::Connection &connection)
{
    try {
        connection.close();
    } catch (...) {
        // The result already says the connection failed.
    }
}

bool connect(db::Connection &connection)
{
    const auto linker = dblinker::loadLinkerSettings(dblinker::hostExecutableDir());
    connection.close();
    if (!linker)
        return false;
    connection.setConnectionString(settings::sqlServerConnectionString(*linker));
    // Opening writes to an embedded file: another program's file is refused first.
    connection.open(patronvault::refuseForeignDatabaseFile);
    return connection.isOpen();
}

} // namespace

extern "C" bool ConnectionToSQLServer(db::Connection *connection, std::uint32_t /*unused*/)
{
    if (connection == nullptr)
        return false;
    try {
        if (connect(*connection))
            return true;
    } catch (...) {
        // Only the result reports a failure; nothing may cross the C boundary.
    }
    closeQuietly(*connection);
    return false;
}
