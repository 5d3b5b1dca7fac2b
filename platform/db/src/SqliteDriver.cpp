#include "SqliteDriver.h"
#include "SqlStatement.h"
#include "SqliteDecimalFunctions.h"
#include "SqliteFileReading.h"
#include "WaitLimits.h"
#include "db/DbError.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QFile>
#include <exception>
#include <fcntl.h>
#include <unistd.h>
#include <optional>
#include <sqlite3.h>

namespace db {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {

// Engine settings and functions of a freshly opened connection; the failure text, or empty.
QString ready(QSqlDatabase &db)
{
    try {
        runStatement(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(kSqliteBusyWaitMs), {});
        runStatement(db, QStringLiteral("PRAGMA foreign_keys = ON"), {});
        QSqlQuery mode = runStatement(db, QStringLiteral("PRAGMA journal_mode = WAL"), {});
        const QString journal = mode.next() ? mode.value(0).toString() : QString();
        if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("无法将数据库%1切换到WAL日志模式。").arg(db.databaseName());
    } catch (const DbError &e) {
        return QStringLiteral("无法打开数据库%1：%2").arg(db.databaseName(), e.message());
    }
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return QStringLiteral("无法打开数据库%1：没有SQLite句柄。").arg(db.databaseName());
    if (const char *error = registerDecimalFunctions(handle); *error)
        return QStringLiteral("无法注册十进制SQL函数：%1").arg(QString::fromUtf8(error));
    return {};
}

} // namespace

SqliteDriver::SqliteDriver(QString file, bool makeFolder) : m_file(std::move(file)), m_makeFolder(makeFolder) {}

QString SqliteDriver::name() const
{
    return QStringLiteral("sqlite");
}

QString SqliteDriver::schemaStatement(const QString &statement) const
{
    return statement;
}

QString SqliteDriver::currentDateTime() const
{
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
}

QString SqliteDriver::quoteIdentifier(const QString &name) const
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

namespace {

// A database file that does not exist yet is made readable and writable by
// its owner only, whichever program makes it; SQLite gives its journal and
// log files the database file's permissions. An existing file is left as it is.
void createOwnerOnly(const QString &file)
{
    if (file.isEmpty() || file.startsWith(u':') || file.startsWith(QLatin1String("file:")))
        return;
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

QSqlDatabase SqliteDriver::open(const QString &name, const EmbeddedFileCheck &check)
{
    // A database whose objects the new connection reads for check before it
    // writes: the file is opened and its schema read once. A journal or log
    // beside it would be applied by a connection that may write, so such a
    // file is inspected read-only first.
    std::optional<SqliteFileContents> unread;
    if (check) {
        SqliteFileContents contents = sqliteFileKind(m_file);
        if (contents.kind == SqliteFileContents::Kind::Database && !sqliteSideFileExists(m_file)) {
            unread = contents;
        } else {
            if (contents.kind == SqliteFileContents::Kind::Database)
                contents = inspectSqliteFile(m_file);
            check(m_file, contents);
        }
    }
    if (m_makeFolder) {
        const QString folder = QFileInfo(m_file).absolutePath();
        if (!QDir().mkpath(folder))
            throw DbError(QStringLiteral("无法创建数据文件夹%1。").arg(folder));
    }
    createOwnerOnly(m_file);
    QString failure;
    std::exception_ptr refused;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyWaitMs));
        if (!db.open()) {
            failure = QStringLiteral("无法打开数据库%1：%2").arg(m_file, engineMessage(db.lastError()));
        } else {
            if (unread) {
                try {
                    sqlite3 *handle = sqliteHandle(db);
                    if (!handle)
                        throw DbError(QStringLiteral("无法打开数据库%1：没有SQLite句柄。").arg(m_file));
                    readSqliteObjects(handle, m_file, *unread);
                    check(m_file, *unread);
                } catch (...) {
                    refused = std::current_exception();
                }
            }
            if (!refused)
                failure = ready(db);
            if (refused || !failure.isEmpty())
                db.close();
        }
        if (!refused && failure.isEmpty())
            return db;
    }
    QSqlDatabase::removeDatabase(name);
    if (refused)
        std::rethrow_exception(refused);
    throw DbError(failure);
}

QString SqliteDriver::beginStatement() const
{
    return QStringLiteral("BEGIN IMMEDIATE");
}

TableSchema SqliteDriver::readTableSchema(const QSqlDatabase &db, const QString &table) const
{
    QSqlQuery info = runStatement(db, QStringLiteral("SELECT name, pk FROM pragma_table_info(?)"), {table});
    TableSchema schema = tableSchemaFromRows(info, table);

    // Only ordinary tables have a rowid (views read it as NULL).
    QSqlQuery kind = runStatement(db, QStringLiteral("SELECT type, wr FROM pragma_table_list(?)"), {table});
    schema.hasRowid = kind.next() && kind.value(0).toString() == QLatin1String("table")
                   && kind.value(1).toInt() == 0;
    kind.finish();
    return schema;
}

bool SqliteDriver::insertReturnsRow() const
{
    return false;
}

QString SqliteDriver::databaseFile() const
{
    return m_file;
}

bool SqliteDriver::createDatabase()
{
    // The file is created when it is first opened.
    return false;
}

void SqliteDriver::limitWait(const QSqlDatabase &db, int ms) const
{
    if (sqlite3 *handle = sqliteHandle(db))
        sqlite3_busy_timeout(handle, ms);
}

} // namespace db
