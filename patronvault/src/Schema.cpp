#include "patronvault/Schema.h"
#include "patronvault/SqlScript.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace patronvault {

namespace {

const QString kSchemaDir = QStringLiteral(":/patronvault/schema");
const QString kVersionTable = QStringLiteral("schema_version");

void checkSequence(const QList<SchemaFile> &files)
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files.at(i).version != i + 1)
            throw db::DbError(QStringLiteral("Schema file %1 has version %2; expected version %3.")
                                  .arg(files.at(i).name)
                                  .arg(files.at(i).version)
                                  .arg(i + 1));
    }
}

bool hasVersionTable(db::Connection &conn)
{
    return conn.database().tables().contains(kVersionTable, Qt::CaseInsensitive);
}

int recordedVersion(db::Connection &conn)
{
    if (!hasVersionTable(conn))
        return 0;
    return conn.scalar(QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt();
}

void applyOne(db::Connection &conn, const SchemaFile &file)
{
    db::inTransaction(conn, [&] {
        conn.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                                    "version INTEGER NOT NULL PRIMARY KEY, "
                                    "applied_at VARCHAR(19) NOT NULL)"));
        // Another program may have applied it while this one waited for the lock.
        const int current = recordedVersion(conn);
        if (file.version <= current)
            return;
        if (file.version != current + 1)
            throw db::DbError(QStringLiteral("Schema file %1 cannot follow version %2.")
                                  .arg(file.name)
                                  .arg(current));
        const QStringList statements = splitSqlScript(file.sql);
        for (const QString &statement : statements) {
            try {
                conn.execute(statement);
            } catch (const db::DbError &e) {
                throw db::DbError(QStringLiteral("Schema file %1: %2").arg(file.name, e.message()));
            }
        }
        conn.execute(QStringLiteral("INSERT INTO schema_version (version, applied_at) VALUES (?, ?)"),
                     {file.version,
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    });
}

} // namespace

QList<SchemaFile> schemaFiles()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)_[^/]*\\.sql$"));
    QList<SchemaFile> files;
    const QStringList names = QDir(kSchemaDir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const auto match = pattern.match(name);
        if (!match.hasMatch())
            throw db::DbError(QStringLiteral("Schema file %1 does not start with its version number.").arg(name));
        QFile file(kSchemaDir + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            throw db::DbError(QStringLiteral("Schema file %1 cannot be read.").arg(name));
        files.append({match.captured(1).toInt(), name, QString::fromUtf8(file.readAll())});
    }
    std::sort(files.begin(), files.end(),
              [](const SchemaFile &a, const SchemaFile &b) { return a.version < b.version; });
    checkSequence(files);
    return files;
}

int latestSchemaVersion()
{
    return static_cast<int>(schemaFiles().size());
}

int schemaVersion(db::Connection &conn)
{
    return recordedVersion(conn);
}

void migrate(db::Connection &conn)
{
    const QList<SchemaFile> files = schemaFiles();
    applySchemaFiles(conn, files, static_cast<int>(files.size()));
}

void migrate(db::Connection &conn, int targetVersion)
{
    applySchemaFiles(conn, schemaFiles(), targetVersion);
}

void applySchemaFiles(db::Connection &conn, const QList<SchemaFile> &files, int targetVersion)
{
    checkSequence(files);
    const int known = static_cast<int>(files.size());
    if (targetVersion < 0 || targetVersion > known)
        throw db::DbError(QStringLiteral("Schema version %1 does not exist (latest: %2).")
                              .arg(targetVersion)
                              .arg(known));
    const int current = recordedVersion(conn);
    if (current > known)
        throw db::DbError(QStringLiteral("The database has schema version %1, newer than this "
                                         "program knows (%2). Use a newer program.")
                              .arg(current)
                              .arg(known));
    for (const SchemaFile &file : files) {
        if (file.version > current && file.version <= targetVersion)
            applyOne(conn, file);
    }
}

} // namespace patronvault
