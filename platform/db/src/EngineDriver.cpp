/*
 * Chooses the engine from the parsed server name: an embedded address gives SQLite on a file, any
 * other gives PostgreSQL at a host and port.
 */
#include "EngineDriver.h"
#include "PostgresDriver.h"
#include "ServerName.h"
#include "SqliteDriver.h"

namespace db {

std::unique_ptr<EngineDriver> makeEngineDriver(const ConnectionSettings &settings)
{
    const ServerAddress address = parseServerName(settings.server, settings.catalog, settings.baseDir);
    if (address.embedded)
        return std::make_unique<SqliteDriver>(address.file, address.makeFolder);
    return std::make_unique<PostgresDriver>(address.host, address.port, settings);
}

} // namespace db
