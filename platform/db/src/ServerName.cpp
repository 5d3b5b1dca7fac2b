/*
 * Turns a server name into the address of an SQLite file or a PostgreSQL server. The forms are
 * tested in a fixed order: default name, database file ending, absolute path, network name. The
 * order matters: a path ending in ".db" is a file even if a folder has that name. The file system
 * is consulted only for other names that start with '/'.
 */
#include "ServerName.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDir>
#include <QFileInfo>

namespace db {

namespace {

// The catalogue becomes a file name below data/; it may not leave that folder.
QString catalogFileName(const QString &catalog)
{
    const QString name = catalog.isEmpty() ? QStringLiteral("Patronvault") : catalog;
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(QChar(0)))
        throw DbError(QStringLiteral("数据库名称“%1”无效。").arg(name));
    return name + QStringLiteral(".sqlite");
}

bool endsLikeDatabaseFile(const QString &server)
{
    return server.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)
        || server.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

// The full server name is passed along only for the message. Empty text is no number, so "host:"
// is refused.
int parsePort(const QString &text, const QString &server)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw DbError(QStringLiteral("服务器名称“%1”无效：端口必须是1到65535之间的数字。")
                          .arg(server));
    return port;
}

// "a:5432" -> ("a", 5432) when the part after the last ':' is all digits.
bool splitPort(const QString &text, QString &head, QString &port)
{
    const qsizetype colon = text.lastIndexOf(u':');
    // On false, head and port stay untouched; parseServerName relies on this for its fallback.
    if (colon <= 0 || colon == text.size() - 1)
        return false;
    const QString tail = text.mid(colon + 1);
    for (const QChar c : tail) {
        if (!c.isDigit())
            return false;
    }
    head = text.left(colon);
    port = tail;
    return true;
}

ServerAddress networkServer(const QString &server)
{
    ServerAddress address;
    address.embedded = false;
    QString head, port;
    if (server.startsWith(u'[')) { // [v6 address] or [v6 address]:port
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            throw DbError(QStringLiteral("服务器名称“%1”无效。").arg(server));
        // "[::1]:5433" gives host "::1" and port 5433; without a port the default of -1 stays.
        address.host = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                throw DbError(QStringLiteral("服务器名称“%1”无效。").arg(server));
            address.port = parsePort(rest.mid(1), server);
        }
    } else if (server.count(u':') > 1) { // a bare v6 address has no port
        address.host = server;
    } else if (server.contains(u':')) {
        const qsizetype colon = server.indexOf(u':');
        address.host = server.left(colon);
        address.port = parsePort(server.mid(colon + 1), server);
    } else {
        address.host = server;
    }
    // Catches names such as ":5432" and "[]", which get through the branches above with no host.
    if (address.host.isEmpty())
        throw DbError(QStringLiteral("服务器名称“%1”无效。").arg(server));
    return address;
}

} // namespace

ServerAddress parseServerName(const QString &serverName, const QString &catalog, const QString &baseDir)
{
    const QString server = serverName.trimmed();
    ServerAddress address;
    if (server.isEmpty() || server.compare(Connection::defaultServerName(), Qt::CaseInsensitive) == 0) {
        address.file = QDir(QDir(baseDir).filePath(QStringLiteral("data"))).filePath(catalogFileName(catalog));
        address.makeFolder = true;
        return address;
    }
    if (endsLikeDatabaseFile(server)) {
        address.file = QDir::isAbsolutePath(server) ? server : QDir(baseDir).filePath(server);
        return address;
    }
    if (server.startsWith(u'/')) {
        QString folder = server, port;
        // The whole path is tried first, so a folder whose own name ends in ":5433" is still
        // found. Otherwise "/run/pg:5433" splits into folder "/run/pg" and port 5433, provided
        // that folder exists; failing that, the unsplit path is an SQLite file.
        if (QFileInfo(server).isDir()) {
            address.embedded = false;
            address.host = server;
        } else if (splitPort(server, folder, port) && QFileInfo(folder).isDir()) {
            address.embedded = false;
            address.host = folder;
            address.port = parsePort(port, server);
        } else {
            address.file = server;
        }
        return address;
    }
    return networkServer(server);
}

} // namespace db
