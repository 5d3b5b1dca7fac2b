#include "AdminCommands.h"
#include "PasswordInput.h"
#include "patronvault/Database.h"
#include "patronvault/DemoData.h"
#include "patronvault/Operators.h"
#include "db/Connection.h"
#include "db/DbError.h"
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

bool pathTaken(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() || info.isSymLink();
}

void openFile(db::Connection &conn, const QString &file)
{
    QString quoted = QFileInfo(file).absoluteFilePath();
    quoted.replace(u'"', QStringLiteral("\"\""));
    conn.setConnectionString(QStringLiteral("Data Source=\"%1\"").arg(quoted));
    conn.open();
    patronvault::prepareDatabase(conn);
}

// Moves from to to unless to exists (also when it appears meanwhile).
void moveIntoPlace(const QString &from, const QString &to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without no-replace renames: a hard link also never replaces.
        if (::link(src.constData(), dst.constData()) == 0) {
            ::unlink(src.constData());
            return;
        }
        error = errno;
    }
    if (error == EEXIST)
        fail(QStringLiteral("%1 already exists; the database was not created").arg(to));
    fail(QStringLiteral("cannot move the new database to %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(error))));
}

void removeSideFiles(const QString &file)
{
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    QFile::remove(file + QStringLiteral("-journal"));
}

} // namespace

void createDatabase(const QString &file, bool demo, PasswordInput &passwords)
{
    if (pathTaken(file))
        fail(QStringLiteral("%1 already exists; create and demo never overwrite a database").arg(file));

    const QString systemPassword =
        passwords.next(QStringLiteral("the system operator %1").arg(patronvault::kSystemOperatorCode));
    const QString cashierPassword =
        demo ? passwords.next(QStringLiteral("the demo cashier %1").arg(patronvault::kDemoCashierCode))
             : QString();

    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create the folder %1").arg(folder));

    QTemporaryFile building(QDir(folder).filePath(QStringLiteral(".patronvault-XXXXXX.sqlite")));
    if (!building.open())
        fail(QStringLiteral("cannot create a file in %1: %2").arg(folder, building.errorString()));
    const QString temporary = building.fileName();
    building.close();

    try {
        db::Connection conn;
        openFile(conn, temporary);
        patronvault::addSystemOperator(conn, systemPassword);
        if (demo)
            patronvault::insertDemoData(conn, cashierPassword, QDate::currentDate());
        conn.close();
        moveIntoPlace(temporary, target.absoluteFilePath());
    } catch (...) {
        removeSideFiles(temporary);
        throw;
    }
}

void setPassword(const QString &file, const QString &code, PasswordInput &passwords)
{
    const QFileInfo info(file);
    if (!info.isFile())
        fail(QStringLiteral("%1 is not a database file").arg(file));
    const QString password = passwords.next(QStringLiteral("operator %1").arg(code));

    db::Connection conn;
    openFile(conn, file);
    if (!patronvault::setOperatorPassword(conn, code, password))
        fail(QStringLiteral("%1 has no operator with the code %2").arg(file, code));
}
