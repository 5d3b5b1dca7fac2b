#pragma once
#include <QString>
#include <optional>

namespace dblinker {

// Everything one call needs to build its connection string.
struct LinkerSettings {
    QString serverName; // etc/DBConnSrv.ini [SQLServerCfg] SQLServerName
    QString catalog;    // etc/Credentials.ini [Dblinker] InitialCatalog
    QString userId;     // etc/Credentials.ini [Dblinker] UserID
    QString password;   // etc/Credentials.ini [Dblinker] Password
};

// Folder of the process's main executable (the host program, not this library).
QString hostExecutableDir();

// Reads the settings below hostDir/etc. A missing or blank server name gives
// db::Connection::defaultServerName(); a missing user or password is empty.
// nullopt when no database name is configured.
std::optional<LinkerSettings> loadLinkerSettings(const QString &hostDir);

} // namespace dblinker
