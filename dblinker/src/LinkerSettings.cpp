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
    if (result.serverName.isEmpty())
        result.serverName = db::Connection::defaultServerName();

    const QString section = QStringLiteral("Dblinker");
    result.catalog =
        settings::readIniValue(credentialsFile, section, QStringLiteral("InitialCatalog")).value_or(QString());
    if (result.catalog.isEmpty())
        return std::nullopt;
    result.userId =
        settings::readIniValue(credentialsFile, section, QStringLiteral("UserID")).value_or(QString());
    result.password =
        settings::readIniValue(credentialsFile, section, QStringLiteral("Password")).value_or(QString());
    return result;
}

} // namespace dblinker
