// The embedded engine's backup and restore, on SQLite's own means: VACUUM
// INTO for a backup taken while others write, the online backup API (one
// write transaction of the live database) for a restore.
#include "BackupEngines.h"
#include "BackupFiles.h"
#include "SchemaObjects.h"
#include "patronvault/Backup.h"
#include "patronvault/Database.h"
#include "patronvault/Schema.h"
#include "db/Connection.h"
#include <QFile>
#include <QUrl>
#include <optional>
#include <sqlite3.h>

namespace patronvault::backupengines {

namespace {

constexpr int kBusyTimeoutMs = 10000;

// A connection of SQLite's own, for what Qt's driver does not reach.
class RawDatabase {
public:
    // A file that nobody writes (a backup): opened read-only without locks.
    static RawDatabase snapshot(const QString &file)
    {
        const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
        return RawDatabase(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file);
    }
    static RawDatabase readWrite(const QString &file)
    {
        return RawDatabase(file, SQLITE_OPEN_READWRITE, file);
    }

    RawDatabase(RawDatabase &&other) noexcept : m_db(other.m_db), m_file(other.m_file) { other.m_db = nullptr; }
    RawDatabase &operator=(RawDatabase &&) = delete;
    ~RawDatabase() { sqlite3_close_v2(m_db); }

    sqlite3 *handle() const { return m_db; }
    const QString &file() const { return m_file; }

    [[noreturn]] void fail(const QString &doing) const
    {
        throw BackupError(QStringLiteral("%1 %2: %3").arg(doing, m_file, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

    // The text of every row of a one-column statement.
    QStringList column(const char *sql) const
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("Cannot read"));
        QStringList values;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            values << (text ? QString::fromUtf8(text) : QString());
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("Cannot read"));
        return values;
    }

private:
    RawDatabase(const QString &name, int flags, const QString &file) : m_file(file)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(name).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("Cannot open"));
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        sqlite3_extended_result_codes(m_db, 1);
    }

    sqlite3 *m_db = nullptr;
    QString m_file;
};

// Integrity of a database file that nobody writes.
void checkIntegrity(const RawDatabase &db, const QString &file)
{
    QStringList integrity;
    try {
        integrity = db.column("PRAGMA integrity_check");
    } catch (const BackupError &e) {
        integrity << e.message();
    }
    if (integrity != QStringList{QStringLiteral("ok")})
        throw BackupError(QStringLiteral("%1 is damaged: %2").arg(file, integrity.mid(0, 3).join(QStringLiteral("; "))));
}

// Integrity and content of a backup file.
void checkFile(const QString &file)
{
    const RawDatabase db = RawDatabase::snapshot(file);
    checkIntegrity(db, file);
    const bool hasTables = db.column("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                     "AND name IN ('schema_version', 'T_收银员')")
                               .value(0)
                               .toInt()
                           == 2;
    const int version = hasTables ? db.column("SELECT max(version) FROM schema_version").value(0).toInt() : 0;
    checkContent(file, hasTables, version);
    schemaobjects::requireExactly(file, version, schemaobjects::normalised(db.column(schemaobjects::sqliteQuery())),
                                  schemaobjects::ofSchemaVersion(version));
}

// Replaces the content of `to` by that of `from` in one write transaction of `to`.
void copyDatabase(const RawDatabase &from, const RawDatabase &to)
{
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        to.fail(QStringLiteral("Cannot write"));
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw BackupError(QStringLiteral("The database %1 is in use by another program.").arg(to.file()));
    if (rc != SQLITE_DONE)
        throw BackupError(QStringLiteral("Cannot write %1: %2").arg(to.file(), QString::fromUtf8(sqlite3_errstr(rc))));
}

// The live database as the reopened connection sees it, then readied as the
// programs open it.
void checkOpened(db::Connection &conn)
{
    const QString integrity = conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QLatin1String("ok"))
        throw BackupError(QStringLiteral("The restored database is damaged: %1").arg(integrity));
    const QStringList tables = conn.database().tables();
    const bool hasTables = tables.contains(QStringLiteral("schema_version")) && tables.contains(QStringLiteral("T_收银员"));
    checkContent(QStringLiteral("The restored database"), hasTables, hasTables ? schemaVersion(conn) : 0);
    prepareDatabase(conn); // as the programs open it: an older schema is upgraded
}

} // namespace

void sqliteBackup(db::Connection &conn, const QString &part, const QString &file)
{
    try {
        // A consistent snapshot: one read transaction, writers go on meanwhile.
        conn.execute(QStringLiteral("VACUUM INTO ?"), {part});
    } catch (const db::DbError &e) {
        throw BackupError(QStringLiteral("Cannot write the backup %1: %2").arg(file, e.message()));
    }
    checkIntegrity(RawDatabase::snapshot(part), file);
}

void sqliteCheck(const QString &file)
{
    checkFile(file);
}

void sqliteRestore(db::Connection &conn, const QString &file)
{
    checkFile(file);
    const QString live = conn.databaseFile();
    const RawDatabase source = RawDatabase::snapshot(file);
    conn.close();
    std::optional<backupfiles::PartFile> aside;
    try {
        aside.emplace(live, QStringLiteral("before-restore"));
        const RawDatabase target = RawDatabase::readWrite(live);
        copyDatabase(target, RawDatabase::readWrite(aside->path()));
        backupfiles::syncFile(aside->path());
        copyDatabase(source, target);
    } catch (...) {
        // Nothing of the live database has changed.
        reopenAfterFailure(conn);
        throw;
    }
    try {
        conn.open();
        checkOpened(conn);
    } catch (const db::DbError &failure) {
        conn.close();
        try {
            copyDatabase(RawDatabase::snapshot(aside->path()), RawDatabase::readWrite(live));
        } catch (const db::DbError &e) {
            const QString kept = aside->release();
            throw BackupError(QStringLiteral("%1 The database could not be put back (%2); it is kept as %3.")
                                  .arg(failure.message(), e.message(), kept));
        }
        reopenAfterFailure(conn);
        throw BackupError(failure.message() + QStringLiteral(" The database is as it was."));
    }
}

} // namespace patronvault::backupengines
