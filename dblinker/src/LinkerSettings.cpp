/*
 * Gathers the server name and the login from two files below the host's etc folder into one
 * LinkerSettings. Only a missing catalog makes the whole result empty; the other values have
 * defaults or stay blank.
 */
#include "LinkerSettings.h"
#include "settings/ExecutableDir.h"
#include "settings/IniFile.h"
#include "db/Connection.h"
#include <QDir>

namespace dblinker {

QString hostExecutableDir()
{
    return settings::executableDir();
}

std::optional<LinkerSettings> loadLinkerSettings(const QString &hostDir)
{
    const QDir etc(QDir(hostDir).filePath(QStringLiteral("etc")));
    const QString serverFile = etc.filePath(QStringLiteral("DBConnSrv.ini"));
    const QString credentialsFile = etc.filePath(QStringLiteral("Credentials.ini"));

    LinkerSettings result;
    result.serverName =
        settings::readIniValue(serverFile, QStringLiteral("SQLServerCfg"), QStringLiteral("SQLServerName"))
            .value_or(QString());
    // A missing file, a missing key and a blank value all arrive here as an empty string.
    if (result.serverName.isEmpty())
        result.serverName = db::Connection::defaultServerName();

    const settings::IniValues credentials = settings::IniValues::read(credentialsFile);
    auto read = [&](const char *key) {
        return credentials.value(QStringLiteral("Dblinker"), QString::fromLatin1(key)).value_or(QString());
    };
    result.catalog = read("InitialCatalog");
    // Without a catalog there is no database to open, so the caller gets no settings at all.
    if (result.catalog.isEmpty())
        return std::nullopt;
    result.userId = read("UserID");
    result.password = read("Password");
    return result;
}

} // namespace dblinker
