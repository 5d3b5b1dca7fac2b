/*
 * Carries out the administrator's commands on a database that is either a local file or a database
 * on a server; an empty file name in the target selects the server. Creation has a path of its own
 * for each kind, while commands on an existing database go through openExisting, which also brings
 * the schema up to date. Each command opens its own connection and shares no state with the
 * others. Checks that need no database, such as paths and names already taken, come before the
 * connection is opened, so a mistyped argument changes nothing. Failures leave as exceptions, and
 * destructors release what was open.
 */
#include "AdminCommands.h"
#include "PasswordInput.h"
#include "patronvault/Database.h"
#include "patronvault/MasterData.h"
#include "patronvault/DemoData.h"
#include "patronvault/Operators.h"
#include "patronvault/Schema.h"
#include "settings/IniFile.h"
#include "settings/ServerConnectionString.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// exists() follows symbolic links and is false for one whose target is missing, so the link itself
// is tested too; such a name also counts as taken.
bool pathTaken(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() || info.isSymLink();
}

void setFile(db::Connection &conn, const QString &file)
{
    // The path stands in double quotes in the connection string, so a quote inside it is doubled:
    // /data/a"b.sqlite is written as "/data/a""b.sqlite". A semicolon in a path then stays part of
    // the value.
    QString quoted = QFileInfo(file).absoluteFilePath();
    quoted.replace(u'"', QStringLiteral("\"\""));
    conn.setConnectionString(QStringLiteral("Data Source=\"%1\"").arg(quoted));
}

// A login value from etc/Credentials.ini [Database] beside the program, else the environment.
QString loginValue(const QString &key, const char *variable)
{
    const QString ini = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("etc/Credentials.ini"));
    // A missing and an empty entry are treated alike. Each key falls back by itself, so the user
    // can come from the file and the password from the environment.
    const QString value = settings::readIniValue(ini, QStringLiteral("Database"), key).value_or(QString());
    return value.isEmpty() ? qEnvironmentVariable(variable) : value;
}

void setServer(db::Connection &conn, const DatabaseTarget &target)
{
    // An empty server name would mean the embedded database beside this program.
    if (target.server.trimmed().isEmpty())
        fail(QStringLiteral("no database named: give a file or --server NAME"));
    settings::ServerLogin login;
    login.serverName = target.server;
    login.catalog = target.catalog;
    login.userId = loginValue(QStringLiteral("UserID"), "PGUSER");
    login.password = loginValue(QStringLiteral("Password"), "PGPASSWORD");
    conn.setConnectionString(settings::sqlServerConnectionString(login));
}

// Opens an existing database of the target, upgraded to the latest schema;
// a file is checked whole for damage before anything writes to it.
void openExisting(db::Connection &conn, const DatabaseTarget &target)
{
    if (!target.file.isEmpty()) {
        if (!QFileInfo(target.file).isFile())
            fail(QStringLiteral("%1 is not a database file").arg(target.file));
        setFile(conn, target.file);
        patronvault::openExistingDatabase(conn, patronvault::IntegrityCheck::Full);
        return;
    }
    setServer(conn, target);
    patronvault::openDatabase(conn);
}

// Needs the schema in place, which both callers see to first. cashierPassword is used only with
// demo and is empty otherwise.
void fill(db::Connection &conn, bool demo, const QString &systemPassword, const QString &cashierPassword)
{
    patronvault::addSystemOperator(conn, systemPassword);
    if (demo)
        patronvault::insertDemoData(conn, cashierPassword, QDate::currentDate());
}

void createOnServer(const DatabaseTarget &target, bool demo, const QString &systemPassword,
                    const QString &cashierPassword)
{
    db::Connection conn;
    setServer(conn, target);
    // Comes before open because the database to connect to may not exist yet.
    conn.createDatabase();
    conn.open();
    if (patronvault::schemaVersion(conn) > 0)
        fail(QStringLiteral("%1 already holds a database; create and demo never overwrite a database")
                 .arg(target.describe()));
    // All or nothing: a failure leaves the database empty.
    db::inTransaction(conn, [&] {
        patronvault::prepareDatabase(conn);
        fill(conn, demo, systemPassword, cashierPassword);
    });
}

// Moves from to to unless to exists (also when it appears meanwhile).
void moveIntoPlace(const QString &from, const QString &to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    // Check and move are one step in the kernel, so a file that appeared after createDatabase
    // looked at the path is still not replaced.
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return;
    // Saved at once, since later calls may overwrite errno.
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without no-replace renames: a hard link also never replaces.
        if (::link(src.constData(), dst.constData()) == 0) {
            ::unlink(src.constData());
            return;
        }
        // The error of the link replaces that of the rename, so a taken name ends in the same
        // message below whichever way was tried.
        error = errno;
    }
    if (error == EEXIST)
        fail(QStringLiteral("%1 already exists; the database was not created").arg(to));
    fail(QStringLiteral("cannot move the new database to %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(error))));
}

// SQLite names these files after the database, as in x.sqlite-wal. Those that don't exist are
// passed over, as the result of remove is ignored.
void removeSideFiles(const QString &file)
{
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    QFile::remove(file + QStringLiteral("-journal"));
}

} // namespace

QString DatabaseTarget::describe() const
{
    if (!file.isEmpty())
        return file;
    return QStringLiteral("the database %1 on the server %2").arg(catalog, server);
}

void createDatabase(const DatabaseTarget &target, bool demo, PasswordInput &passwords)
{
    const QString &file = target.file;
    if (!file.isEmpty() && pathTaken(file))
        fail(QStringLiteral("%1 already exists; create and demo never overwrite a database").arg(file));

    // The order of the two requests is part of the interface: in a password file the first line
    // belongs to the system operator and the second to the demo cashier. Both are read before
    // anything is created, so a missing password leaves nothing behind.
    const QString systemPassword =
        passwords.next(QStringLiteral("the system operator %1").arg(patronvault::kSystemOperatorCode));
    const QString cashierPassword =
        demo ? passwords.next(QStringLiteral("the demo cashier %1").arg(patronvault::kDemoCashierCode))
             : QString();

    if (file.isEmpty()) {
        createOnServer(target, demo, systemPassword, cashierPassword);
        return;
    }

    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create the folder %1").arg(folder));

    // Built in the target's own folder because a rename or hard link can't cross file systems. The
    // object also deletes the temporary file when it goes out of scope; after a successful move
    // that name no longer exists.
    QTemporaryFile building(QDir(folder).filePath(QStringLiteral(".patronvault-XXXXXX.sqlite")));
    if (!building.open())
        fail(QStringLiteral("cannot create a file in %1: %2").arg(folder, building.errorString()));
    const QString temporary = building.fileName();
    building.close();

    try {
        db::Connection conn;
        setFile(conn, temporary);
        patronvault::openDatabase(conn);
        fill(conn, demo, systemPassword, cashierPassword);
        // Must come before the move: closing the last connection lets SQLite bring write-ahead
        // content into the main file, and only the main file is renamed.
        conn.close();
        moveIntoPlace(temporary, info.absoluteFilePath());
    } catch (...) {
        // The connection was already destroyed when the try block was left, so it no longer holds
        // these files. The temporary database itself is removed by building.
        removeSideFiles(temporary);
        throw;
    }
}

void setPassword(const DatabaseTarget &target, const QString &code, PasswordInput &passwords)
{
    // openExisting tests this again, but here it spares the administrator typing a password for a
    // file that isn't there.
    if (!target.file.isEmpty() && !QFileInfo(target.file).isFile())
        fail(QStringLiteral("%1 is not a database file").arg(target.file));
    const QString password = passwords.next(QStringLiteral("operator %1").arg(code));

    db::Connection conn;
    openExisting(conn, target);
    if (!patronvault::setOperatorPassword(conn, code, password))
        fail(QStringLiteral("%1 has no operator with the code %2").arg(target.describe(), code));
}

int upgradeDatabase(const DatabaseTarget &target)
{
    db::Connection conn;
    openExisting(conn, target);
    return patronvault::schemaVersion(conn);
}

int loadMasterData(const DatabaseTarget &target, const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir folder(path);
            // Counts what earlier paths gave, so each folder is judged by itself: with 2 files
            // already listed, a folder that adds none leaves the size at 2 and is refused.
            const qsizetype before = files.size();
            // Files from a folder are taken in the order of this list, not in directory order;
            // other files in the folder are ignored.
            for (const QString &name : patronvault::masterDataFiles()) {
                if (QFileInfo(folder.filePath(name)).isFile())
                    files << folder.filePath(name);
            }
            if (files.size() == before)
                fail(QStringLiteral("%1 holds none of the master data files (%2)")
                         .arg(path, patronvault::masterDataFiles().join(QStringLiteral(", "))));
        } else if (info.isFile()) {
            files << path;
        } else {
            fail(QStringLiteral("%1 is neither a file nor a folder").arg(path));
        }
    }
    db::Connection conn;
    openExisting(conn, target);
    return patronvault::loadMasterData(conn, files);
}

// Though it only reads a table, it opens the database through openExisting and so may upgrade the
// schema.
QByteArray listMasterData(const DatabaseTarget &target, const QString &fileName)
{
    db::Connection conn;
    openExisting(conn, target);
    return patronvault::masterDataCsv(conn, fileName);
}

QStringList exportMasterData(const DatabaseTarget &target, const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : patronvault::masterDataFiles()) {
        if (pathTaken(dir.filePath(name)))
            fail(QStringLiteral("%1 already exists; export never overwrites a file").arg(dir.filePath(name)));
    }
    db::Connection conn;
    openExisting(conn, target);
    // All tables are turned into text before the folder or a file is created, so a failed query
    // leaves no partial export. Entry i belongs to name i of masterDataFiles, which the writing
    // loop relies on.
    QList<QByteArray> contents;
    for (const QString &name : patronvault::masterDataFiles())
        contents << patronvault::masterDataCsv(conn, name);
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create the folder %1").arg(folder));
    QStringList written;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QString path = dir.filePath(patronvault::masterDataFiles().at(i));
        QFile file(path);
        // NewOnly refuses a file that appeared since the check above. The size comparison catches
        // a short write, and flush makes an error in writing buffered data, such as a full disk,
        // show here instead of going unnoticed in the destructor.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(contents.at(i)) != contents.at(i).size()
            || !file.flush())
            fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        written << path;
    }
    return written;
}
