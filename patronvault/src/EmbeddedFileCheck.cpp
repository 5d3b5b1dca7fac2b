#include "patronvault/EmbeddedFileCheck.h"
#include "patronvault/Schema.h"
#include "db/DbError.h"
#include "db/SqliteFile.h"
#include <QUrl>
#include <optional>
#include <sqlite3.h>

namespace patronvault {

void refuseForeignDatabaseFile(const QString &file, const db::SqliteFileContents &contents)
{
    switch (contents.kind) {
    // There is nothing of another program's to overwrite in these two cases.
    case db::SqliteFileContents::Kind::Missing:
    case db::SqliteFileContents::Kind::Empty:
        return;
    case db::SqliteFileContents::Kind::NotSqlite:
        throw db::DbError(QStringLiteral("The file %1 is not a SQLite database; it was left unchanged.").arg(file));
    case db::SqliteFileContents::Kind::Database:
        // Table names are compared without case, as SQLite does. A database without tables passes
        // just when it has no other objects either, so one that holds a lone view is refused.
        if (contents.tables.contains(schemaVersionTable(), Qt::CaseInsensitive)
            || (contents.tables.isEmpty() && contents.otherObjects == 0))
            return;
        throw db::DbError(QStringLiteral("The SQLite database %1 is not a Patronvault database; it was left "
                                         "unchanged.").arg(file));
    }
}

namespace {

constexpr int kBusyTimeoutMs = 10000;
// A badly damaged file can give many rows; the message quotes the first three.
constexpr int kReportedProblems = 3;

// The rows of the check; none when it could not run for a reason other than damage.
std::optional<QStringList> integrityRows(const QString &file, IntegrityCheck depth)
{
    // Read-only and without locks or side files: the file as it lies on the
    // disk (a log beside it holds what is still to be written into it).
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded() + "?immutable=1";
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    QStringList rows;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_stmt *stmt = nullptr;
        rc = sqlite3_prepare_v2(db, depth == IntegrityCheck::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check", -1,
                                &stmt, nullptr);
        // Setting rc back to SQLITE_OK after each row keeps the loop going. It ends on
        // SQLITE_DONE, which counts as success below, or on an error.
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            rows << QString::fromUtf8(text ? text : "");
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    // The low byte is the primary code, so an extended code such as 267 (SQLITE_CORRUPT_VTAB) is
    // also seen as 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    // Damage can stop the check itself. SQLite's message then replaces the rows, and it has to be
    // read before the handle is closed.
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        rows = QStringList{QString::fromUtf8(sqlite3_errmsg(db))};
    else if (rc != SQLITE_OK)
        rows.clear();
    // Reached after a failed open too, since SQLite usually hands out a handle even then.
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK && primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
        return std::nullopt;
    return rows;
}

} // namespace

void refuseDamagedDatabaseFile(const QString &file, const db::SqliteFileContents &contents, IntegrityCheck depth)
{
    if (contents.kind != db::SqliteFileContents::Kind::Database)
        return;
    const std::optional<QStringList> rows = integrityRows(file, depth);
    // A sound database answers with the single row "ok". A check that could not run, for instance
    // for lack of memory, is not taken as damage.
    if (!rows || *rows == QStringList{QStringLiteral("ok")})
        return;
    throw db::DbError(QStringLiteral("The database %1 is damaged (%2); it was left unchanged. Restore it from a "
                                     "backup.")
                          .arg(file, rows->mid(0, kReportedProblems).join(QStringLiteral("; "))));
}

// For callers that need an existing database. Files of any other kind pass, including those that
// are not SQLite, which refuseForeignDatabaseFile turns away.
void refuseNewDatabaseFile(const QString &file, const db::SqliteFileContents &contents)
{
    switch (contents.kind) {
    case db::SqliteFileContents::Kind::Missing:
        throw db::DbError(QStringLiteral("The database file %1 does not exist.").arg(file));
    case db::SqliteFileContents::Kind::Empty:
        throw db::DbError(QStringLiteral("The database file %1 is empty; it was left unchanged.").arg(file));
    default:
        return;
    }
}

} // namespace patronvault
