/*
 * Classifies a file by existence, size and leading bytes, and lists what a database holds.
 * Inspection runs this cheap classification first and opens a connection, a read-only one, just
 * for a file that starts as a database. Reading the objects needs only an open handle, so a caller
 * can also use its own connection for it. Read failures surface as a DbError naming the path.
 */
#include "db/SqliteFile.h"
#include "SqliteFileReading.h"
#include "WaitLimits.h"
#include "db/DbError.h"
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace db {

namespace {

constexpr char kSqliteMagic[] = "SQLite format 3"; // and its terminating zero: 16 bytes

[[noreturn]] void failToRead(const QString &path, const QString &why)
{
    throw DbError(QStringLiteral("无法读取数据库文件%1：%2").arg(path, why));
}

bool startsAsSqlite(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failToRead(path, file.errorString());
    // A file shorter than 16 bytes yields a shorter array, which compares unequal, so it counts as
    // not SQLite.
    return file.read(sizeof kSqliteMagic) == QByteArray(kSqliteMagic, sizeof kSqliteMagic);
}

} // namespace

SqliteFileContents sqliteFileKind(const QString &path)
{
    SqliteFileContents contents;
    const QFileInfo info(path);
    if (!info.exists())
        return contents;
    // A folder counts as NotSqlite, and a zero size skips the read of the first bytes.
    if (!info.isFile() || (info.size() > 0 && !startsAsSqlite(path)))
        contents.kind = SqliteFileContents::Kind::NotSqlite;
    else
        contents.kind = info.size() == 0 ? SqliteFileContents::Kind::Empty : SqliteFileContents::Kind::Database;
    return contents;
}

void readSqliteObjects(sqlite3 *handle, const QString &path, SqliteFileContents &contents)
{
    sqlite3_stmt *statement = nullptr;
    int status = sqlite3_prepare_v2(handle,
                                    "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                    -1, &statement, nullptr);
    // A failed prepare skips the loop with its error in status; otherwise the loop ends on
    // SQLITE_DONE or on the error of a step.
    while (status == SQLITE_OK || status == SQLITE_ROW) {
        status = sqlite3_step(statement);
        if (status != SQLITE_ROW)
            break;
        const auto text = [&](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        };
        if (text(0) == QLatin1String("table"))
            contents.tables.append(text(1));
        else
            ++contents.otherObjects;
    }
    // Taken before the finalize, which could replace the connection's message. After a failed
    // prepare statement is null, which sqlite3_finalize accepts.
    const QString why = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE)
        failToRead(path, why);
}

bool sqliteSideFileExists(const QString &path)
{
    return QFileInfo::exists(path + QStringLiteral("-journal")) || QFileInfo::exists(path + QStringLiteral("-wal"));
}

SqliteFileContents inspectSqliteFile(const QString &path)
{
    SqliteFileContents contents = sqliteFileKind(path);
    if (contents.kind != SqliteFileContents::Kind::Database)
        return contents;
    // The objects, read through a read-only connection.
    sqlite3 *handle = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails; its message must be read
        // before the handle is closed.
        const QString why = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(opened));
        sqlite3_close_v2(handle);
        failToRead(path, why);
    }
    sqlite3_busy_timeout(handle, kSqliteBusyWaitMs);
    try {
        readSqliteObjects(handle, path, contents);
    } catch (...) {
        sqlite3_close_v2(handle);
        throw;
    }
    sqlite3_close_v2(handle);
    return contents;
}

} // namespace db
