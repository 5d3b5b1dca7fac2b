/*
 * Backs up, checks and restores the database behind a connection, picking the SQLite or PostgreSQL
 * engine by the connection's dialect. A backup goes into a part file beside its destination and
 * gets its final name only once the engine has returned without an error. Check and restore
 * compare the file's leading bytes with the connection's engine before handing over to it. The
 * helpers at the end serve the engines themselves.
 */
#include "patronvault/Backup.h"
#include "BackupEngines.h"
#include "BackupFiles.h"
#include "patronvault/Schema.h"
#include "db/Connection.h"
#include <QDir>
#include <memory>

namespace patronvault {

namespace {

bool embedded(db::Connection &conn)
{
    if (!conn.isOpen())
        throw BackupError(QStringLiteral("The database connection is not open."));
    // Every dialect other than sqlite is handled as the PostgreSQL server.
    return conn.dialect().name() == QLatin1String("sqlite");
}

// A clear refusal of a file of the other engine or of no backup at all.
void checkKind(bool embeddedEngine, const QString &file)
{
    // Sixteen bytes cover the longer of the two signatures; a shorter or empty file matches
    // neither and is refused.
    const QByteArray head = backupfiles::leadingBytes(file, 16);
    const bool sqlite = backupfiles::isSqliteFile(head);
    const bool dump = backupfiles::isPgDumpArchive(head);
    if (!sqlite && !dump)
        throw BackupError(QStringLiteral("%1 is not a backup of this system.").arg(file));
    if (embeddedEngine && dump)
        throw BackupError(QStringLiteral("%1 is a backup of a PostgreSQL server database; "
                                         "this database is embedded.").arg(file));
    if (!embeddedEngine && sqlite)
        throw BackupError(QStringLiteral("%1 is a backup of an embedded database; "
                                         "this database is on a PostgreSQL server.").arg(file));
}

// The backup of conn's database in a part file beside file, checked, not published yet.
std::unique_ptr<backupfiles::PartFile> writeBackup(db::Connection &conn, const QString &file)
{
    const bool sqlite = embedded(conn);
    // SQLite refuses VACUUM inside a transaction, and pg_dump has its own connection, so it would
    // miss this one's uncommitted rows.
    if (conn.inTransaction())
        throw BackupError(QStringLiteral("A backup cannot run inside a transaction."));
    // Made before the engine runs, so a missing folder fails early; if the engine throws, the
    // destructor deletes the unfinished file.
    auto part = std::make_unique<backupfiles::PartFile>(file, QStringLiteral("part"));
    if (sqlite)
        backupengines::sqliteBackup(conn, part->path(), file);
    else
        backupengines::postgresBackup(conn, part->path(), file);
    return part;
}

} // namespace

QString backupFileName(const QDateTime &when)
{
    // For example patronvault2024-03-05 14-07-09. Two backups within one second get the same name,
    // which publishUnderFreeName() resolves.
    return QStringLiteral("patronvault") + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

void backupDatabase(db::Connection &conn, const QString &file)
{
    // An existing file is refused only here, after the whole backup has been written.
    writeBackup(conn, file)->publish();
}

QString backupDatabaseInto(db::Connection &conn, const QString &folder, const QDateTime &when)
{
    return writeBackup(conn, QDir(folder).filePath(backupFileName(when)))->publishUnderFreeName();
}

void checkBackupFile(db::Connection &conn, const QString &file)
{
    const bool sqlite = embedded(conn);
    checkKind(sqlite, file);
    if (sqlite)
        backupengines::sqliteCheck(file);
    else
        backupengines::postgresCheck(conn, file);
}

void restoreDatabase(db::Connection &conn, const QString &file)
{
    const bool sqlite = embedded(conn);
    if (conn.inTransaction())
        throw BackupError(QStringLiteral("A restore cannot run inside a transaction."));
    // Refuses a wrong file before the engine closes the connection.
    checkKind(sqlite, file);
    if (sqlite)
        backupengines::sqliteRestore(conn, file);
    else
        backupengines::postgresRestore(conn, file);
}

namespace backupengines {

void reopenAfterFailure(db::Connection &conn)
{
    try {
        conn.open();
    } catch (const db::DbError &e) {
        qWarning("The database could not be opened again: %s", qPrintable(e.message()));
    }
}

void checkContent(const QString &what, bool hasTables, int version)
{
    if (!hasTables || version < 1)
        throw BackupError(QStringLiteral("%1 is not a database of this system.").arg(what));
    // Older versions pass, since a restore upgrades them; with a latest version of 7, 7 passes and
    // 8 is refused.
    if (version > latestSchemaVersion())
        throw BackupError(QStringLiteral("%1 has schema version %2; this program knows versions up to %3.")
                              .arg(what)
                              .arg(version)
                              .arg(latestSchemaVersion()));
}

} // namespace backupengines

} // namespace patronvault
