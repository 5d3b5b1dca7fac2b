#pragma once
#include "settings/ServerConnectionString.h"
#include <QString>
#include <optional>

namespace dblinker {

// Everything one call needs to build its connection string: the server from
// etc/DBConnSrv.ini [SQLServerCfg] SQLServerName, the catalog and login from
// etc/Credentials.ini [Dblinker] InitialCatalog, UserID, Password.
using LinkerSettings = settings::ServerLogin;

// Folder of the process's main executable (the host program, not this library).
QString hostExecutableDir();

// Reads the settings below hostDir/etc. A missing or blank server name gives
// db::Connection::defaultServerName(); a missing user or password is empty.
// nullopt when no database name is configured.
std::optional<LinkerSettings> loadLinkerSettings(const QString &hostDir);

} // namespace dblinker
