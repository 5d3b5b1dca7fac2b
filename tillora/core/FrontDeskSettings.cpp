/*
 * Loads the server name, the database login and the card reader secrets from two ini files below
 * the base folder. Loading first tries to create both files with default content, then warns on
 * stderr when others can read the credentials, and only then parses them. A file that cannot be
 * parsed ends the load with UnreadableSettingsFile, whereas a missing value falls back to a
 * default or to empty text.
 */
#include "FrontDeskSettings.h"
#include "db/Connection.h"
#include "settings/IniFile.h"
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace tillora {

namespace {

// The credentials hold the database login and the reader's secrets; a file
// that others can read is still used (the venue set it up so) but named.
void warnWhenOthersCanRead(const QString &file)
{
    const QFileInfo info(file);
    // One of the two read bits is enough: mode 0640 is reported, 0600 is not. A missing file has
    // nothing to protect and stays silent.
    if (!info.exists() || !(info.permissions() & (QFile::ReadGroup | QFile::ReadOther)))
        return;
    const QString line = QStringLiteral("Tillora: warning: %1 can be read by other users; it holds the database "
                                        "login and the card reader secrets (chmod 600 restricts it).")
                             .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

QString FrontDeskSettings::serverSettingsFile(const QString &baseDir)
{
    return QDir(baseDir).filePath("etc/DBConnSrv.ini");
}

QString FrontDeskSettings::credentialsFile(const QString &baseDir)
{
    return QDir(baseDir).filePath("etc/Credentials.ini");
}

FrontDeskSettings FrontDeskSettings::load(const QString &baseDir)
{
    const QString serverFile = serverSettingsFile(baseDir);
    const QString credFile = credentialsFile(baseDir);
    const QString defaultServer = db::Connection::defaultServerName();
    // A read-only folder leaves the files missing: the defaults then apply in memory.
    settings::createIniFile(serverFile, {{"SQLServerCfg", "SQLServerName", defaultServer}},
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Unlike the server file, this one is created for its owner only, because it holds passwords.
    settings::createIniFile(credFile,
                            {{"Database", "UserID", ""}, {"Database", "Password", ""},
                             {"CardReader", "SectorKey", ""}, {"CardReader", "AccessPassword", ""}},
                            QFile::ReadOwner | QFile::WriteOwner);

    // Comes before parsing, so the warning appears even when the file then turns out to be
    // unreadable.
    warnWhenOthersCanRead(credFile);

    auto readFile = [](const QString &file) {
        settings::IniValues values = settings::IniValues::read(file);
        // Thrown as a type of its own so that TDMod::OpenConnection can tell bad settings from a
        // failed connection.
        if (!values.problem().isEmpty())
            throw UnreadableSettingsFile(values.problem().toStdString());
        return values;
    };
    const settings::IniValues server = readFile(serverFile);
    const settings::IniValues credentials = readFile(credFile);
    auto read = [&](const char *section, const char *key) {
        // A missing entry and an empty one look the same to the caller.
        return credentials.value(section, key).value_or(QString());
    };
    FrontDeskSettings s;
    s.serverName = server.value("SQLServerCfg", "SQLServerName").value_or(defaultServer);
    s.dbUser = read("Database", "UserID");
    s.dbPassword = read("Database", "Password");
    s.sectorKey = read("CardReader", "SectorKey");
    s.readerAccessPassword = read("CardReader", "AccessPassword");
    return s;
}

} // namespace tillora
