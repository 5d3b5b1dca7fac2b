#include "patronvault/Schema.h"
#include "patronvault/SqlScript.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QMap>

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

// The statements of one version for the connection's engine.
QStringList statementsFor(db::Connection &conn, const SchemaFile &file)
{
    const db::SqlDialect &dialect = conn.dialect();
    QStringList statements = splitSqlScript(file.sql) + splitSqlScript(file.engineSql.value(dialect.name()));
    for (QString &statement : statements)
        statement = dialect.schemaStatement(statement);
    return statements;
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
        for (const QString &statement : statementsFor(conn, file)) {
            try {
                conn.execute(statement);
            } catch (const db::DbError &e) {
                throw db::DbError(QStringLiteral("Schema file %1: %2").arg(file.name, e.message()));
            }
        }
        conn.execute(QStringLiteral("INSERT INTO schema_version (version, applied_at) VALUES (?, %1)")
                         .arg(conn.dialect().currentDateTime()),
                     {file.version});
    });
}

// Version and text of one file; throws when its name does not start with the version.
SchemaFile readSchemaFile(const QString &folder, const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)_[^/]*\\.sql$"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        throw db::DbError(QStringLiteral("Schema file %1 does not start with its version number.").arg(name));
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Schema file %1 cannot be read.").arg(name));
    return {match.captured(1).toInt(), name, QString::fromUtf8(file.readAll()), {}};
}

QStringList sqlFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

} // namespace

QList<SchemaFile> schemaFiles()
{
    QMap<int, SchemaFile> byVersion;
    for (const QString &name : sqlFilesIn(kSchemaDir)) {
        SchemaFile file = readSchemaFile(kSchemaDir, name);
        if (byVersion.contains(file.version))
            throw db::DbError(QStringLiteral("Schema files %1 and %2 hold the same version.")
                                  .arg(byVersion.value(file.version).name, name));
        byVersion.insert(file.version, file);
    }
    const QStringList engines = QDir(kSchemaDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &engine : engines) {
        const QString folder = kSchemaDir + u'/' + engine;
        for (const QString &name : sqlFilesIn(folder)) {
            const SchemaFile part = readSchemaFile(folder, name);
            SchemaFile &file = byVersion[part.version];
            if (file.engineSql.contains(engine))
                throw db::DbError(QStringLiteral("Schema folder %1 holds two files of version %2.")
                                      .arg(engine)
                                      .arg(part.version));
            if (file.name.isEmpty()) {
                file.version = part.version;
                file.name = part.name;
            }
            file.engineSql.insert(engine, part.sql);
        }
    }
    const QList<SchemaFile> files = byVersion.values();
    checkSequence(files);
    return files;
}

int latestSchemaVersion()
{
    // The files are built into the program: count them once, not on every
    // transaction that checks the version.
    static const int latest = static_cast<int>(schemaFiles().size());
    return latest;
}

QString schemaVersionTable()
{
    return kVersionTable;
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
