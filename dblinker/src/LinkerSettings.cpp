#include "LinkerSettings.h"
#include "IniFile.h"
#include "db/Connection.h"
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace dblinker {

QString hostExecutableDir()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return QFileInfo(QString::fromLocal8Bit(buffer, n)).absolutePath();
}

std::optional<LinkerSettings> loadLinkerSettings(const QString &hostDir)
{
    const QDir etc(QDir(hostDir).filePath(QStringLiteral("etc")));
    const QString serverFile = etc.filePath(QStringLiteral("DBConnSrv.ini"));
    const QString credentialsFile = etc.filePath(QStringLiteral("Credentials.ini"));

    LinkerSettings settings;
    settings.serverName =
        readIniValue(serverFile, QStringLiteral("SQLServerCfg"), QStringLiteral("SQLServerName"))
            .value_or(QString());
    if (settings.serverName.isEmpty())
        settings.serverName = db::Connection::defaultServerName();

    const QString section = QStringLiteral("Dblinker");
    settings.catalog =
        readIniValue(credentialsFile, section, QStringLiteral("InitialCatalog")).value_or(QString());
    if (settings.catalog.isEmpty())
        return std::nullopt;
    settings.userId =
        readIniValue(credentialsFile, section, QStringLiteral("UserID")).value_or(QString());
    settings.password =
        readIniValue(credentialsFile, section, QStringLiteral("Password")).value_or(QString());
    return settings;
}

} // namespace dblinker
