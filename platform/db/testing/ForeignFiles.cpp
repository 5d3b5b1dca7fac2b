/*
 * Writes foreign files to a path, overwrites one table page of a database file, and hashes files
 * so that their bytes can be compared later. The SQLite steps use short-lived named connections of
 * Qt's SQL module. The damage itself is done with plain file access, once that connection is
 * closed. A step that cannot be done throws DbError, while an unreadable file only gives an empty
 * digest.
 */
#include "db/testing/ForeignFiles.h"
#include "db/DbError.h"
#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace db::testing {

namespace {

// A database in the engine's default (rollback journal) mode, as other programs leave theirs.
void writeOtherSqliteDatabase(const QString &path)
{
    // Connection names are shared by the whole process, so a random one cannot replace a
    // connection that is in use.
    const QString name = QStringLiteral("foreign-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString failure;
    {
        // The handle and its query must be gone before removeDatabase(), hence the inner block;
        // the error text outlives it in failure and is thrown last.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"))
                || !query.exec(QStringLiteral("INSERT INTO notes (body) VALUES ('kept as it is')")))
                failure = query.lastError().text();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DbError(QStringLiteral("Cannot write %1: %2").arg(path, failure));
}

} // namespace

const char *describe(ForeignFile kind)
{
    switch (kind) {
    case ForeignFile::OtherSqliteDatabase: return "another program's SQLite database";
    case ForeignFile::NotSqlite: return "a file that is no SQLite database";
    }
    return "";
}

void writeForeignFile(const QString &path, ForeignFile kind)
{
    // Without this, SQLite would open the old file, and CREATE TABLE would fail on an existing
    // notes table.
    QFile::remove(path);
    if (kind == ForeignFile::OtherSqliteDatabase) {
        writeOtherSqliteDatabase(path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("[Notes]\nfirst=kept as it is\n") < 0)
        throw DbError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void damageDatabaseFile(const QString &path)
{
    // Both stay 0 when the open or a query fails, which the check before the write turns into a
    // DbError.
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        // Read as it lies, without the side files that a read-only WAL reader would leave.
        db.setDatabaseName(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()) + QStringLiteral("?immutable=1"));
        // The URI option makes SQLite read immutable=1 as a parameter instead of as part of the
        // file name.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'T_收银员'")) && query.next())
                page = query.value(0).toLongLong();
            if (query.exec(QStringLiteral("PRAGMA page_size")) && query.next())
                pageSize = query.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    QFile file(path);
    // Pages count from 1: root page 5 with 4096-byte pages starts at byte 16384. Page 1 holds the
    // file header and the schema's root, so a table's page is at least 2.
    if (page < 2 || pageSize <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize)
        || file.write(QByteArray(pageSize, '\x5a')) != pageSize)
        throw DbError(QStringLiteral("Cannot damage %1: %2").arg(path, file.errorString()));
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace db::testing
