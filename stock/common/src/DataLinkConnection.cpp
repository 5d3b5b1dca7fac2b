/*
 * Converts data-link connection strings to and from DataLinkSettings, and opens a db::Connection
 * from a data-link file. openDataLink reads and parses the file, chooses serverConnectionString or
 * fileConnectionString by the provider, and opens the database with the string that one builds.
 * Keys are looked up through valueOf and values written through quoted, so both directions follow
 * the same rules on case and quoting.
 */
#include "DataLinkConnection.h"
#include "DataLinkCredentials.h"
#include "DataLinkFile.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "patronvault/Database.h"
#include <QDir>
#include <QFileInfo>

namespace stock {
namespace {

const QString kProvider = QStringLiteral("Provider");
const QString kDataSource = QStringLiteral("Data Source");
const QString kCatalog = QStringLiteral("Initial Catalog");
const QString kUser = QStringLiteral("User ID");
const QString kPassword = QStringLiteral("Password");
const QString kSQLite = QStringLiteral("SQLite");
const QString kPostgreSQL = QStringLiteral("PostgreSQL");

// A connection-string value, quoted when it holds a separator or a quote.
QString quoted(const QString &value)
{
    // Values with leading or trailing blanks are quoted as well. Inner double quotes are doubled:
    // a;b"c becomes "a;b""c".
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'')
        && value.trimmed() == value)
        return value;
    QString text = value;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString valueOf(const QMap<QString, QString> &values, const QString &key)
{
    // The map's own lookup is case-sensitive, hence the scan. A missing key gives an empty string,
    // which callers treat like an empty value; of two keys differing only in case, the first in
    // map order wins.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

} // namespace

DataLinkSettings DataLinkSettings::fromConnectionString(const QString &text)
{
    const QMap<QString, QString> values = db::Connection::parseConnectionString(text);
    DataLinkSettings settings;
    if (valueOf(values, kProvider).compare(kPostgreSQL, Qt::CaseInsensitive) == 0) {
        settings.engine = Engine::PostgreSQL;
        settings.server = valueOf(values, kDataSource);
        settings.database = valueOf(values, kCatalog);
        settings.user = valueOf(values, kUser);
    } else {
        // Reached for a missing or unknown provider too, whereas openDataLink throws for those.
        settings.databaseFile = valueOf(values, kDataSource);
    }
    return settings;
}

QString DataLinkSettings::toConnectionString() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("Provider=%1;Data Source=%2").arg(kSQLite, quoted(databaseFile));
    // The multi-argument arg() replaces all the markers in one pass, so a value that itself
    // contains %2 is not expanded again.
    return QStringLiteral("Provider=%1;Data Source=%2;Initial Catalog=%3;User ID=%4")
        .arg(kPostgreSQL, quoted(server), quoted(database), quoted(user));
}

namespace {

// The connection settings of a server data link: server, database and login
// as the file names them. A password missing from the file comes from the
// credentials file beside the programs, else the engine's client looks in its
// own password store.
QString serverConnectionString(const QMap<QString, QString> &values, const QString &baseDir)
{
    const QString source = valueOf(values, kDataSource);
    if (source.isEmpty())
        throw db::DbError(QStringLiteral("数据连接文件中没有指定数据库服务器。"));
    QString text = QStringLiteral("Data Source=") + quoted(source);
    // Empty settings are left out instead of being written as empty values, so the connection's
    // own defaults can apply. A password in the data-link file takes precedence over the
    // credentials file, which is searched by the link's User ID.
    for (const QString &key : {kCatalog, kUser, kPassword}) {
        QString value = valueOf(values, key);
        if (key == kPassword && value.isEmpty())
            value = dataLinkPassword(baseDir, valueOf(values, kUser));
        if (!value.isEmpty())
            text += u';' + key + u'=' + quoted(value);
    }
    return text;
}

// The connection settings of an embedded data link; the file must exist.
QString fileConnectionString(const QMap<QString, QString> &values, const QString &baseDir)
{
    const QString source = valueOf(values, kDataSource);
    if (source.isEmpty())
        throw db::DbError(QStringLiteral("数据连接文件中没有指定数据库文件。"));
    // With baseDir /srv/app, data/x.sqlite becomes /srv/app/data/x.sqlite. The check comes before
    // opening because SQLite can create a missing file, which would hide a mistyped path; a folder
    // is refused as well.
    const QString file = QDir::isAbsolutePath(source) ? source : QDir(baseDir).filePath(source);
    if (!QFileInfo(file).isFile())
        throw db::DbError(QStringLiteral("数据库文件%1不存在。").arg(file));
    return QStringLiteral("Data Source=") + quoted(QFileInfo(file).absoluteFilePath());
}

} // namespace

void openDataLink(db::Connection &conn, const QString &dataLinkPath, const QString &baseDir)
{
    // Closed first so that an exception while reading, parsing or choosing the provider also
    // leaves conn closed; the catch below covers only the opening itself.
    conn.close();
    const QMap<QString, QString> values = db::Connection::parseConnectionString(readDataLinkFile(dataLinkPath));
    const QString provider = valueOf(values, kProvider);
    QString settings;
    if (provider.compare(kPostgreSQL, Qt::CaseInsensitive) == 0)
        settings = serverConnectionString(values, baseDir);
    else if (provider.compare(kSQLite, Qt::CaseInsensitive) == 0)
        settings = fileConnectionString(values, baseDir);
    else
        throw db::DbError(QStringLiteral("数据连接文件指定的提供程序是“%1”，"
                                         "提供程序必须是“%2”或“%3”。").arg(provider, kSQLite, kPostgreSQL));

    // openExistingDatabase is given just conn and the check level, so the folder and the
    // connection string must be set on conn beforehand.
    conn.setBaseDir(baseDir);
    conn.setConnectionString(settings);
    try {
        // A data link names an existing database: an empty or damaged file is refused unchanged.
        patronvault::openExistingDatabase(conn, patronvault::IntegrityCheck::Quick);
    } catch (...) {
        // Opening can fail after the link is already up, so conn is closed before the same
        // exception goes on to the caller.
        conn.close();
        throw;
    }
}

} // namespace stock
