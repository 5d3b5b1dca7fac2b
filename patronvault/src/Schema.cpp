/*
 * Brings a database to a wanted schema version from numbered SQL files built into the program. The
 * file names are gathered by version and checked to run 1, 2, 3 without a gap, then the texts are
 * read and the versions above the recorded one are applied in order. The schema_version table
 * holds a row for each applied version, and its highest number is the current one. Each version
 * runs in its own transaction together with its row, so a failure leaves the versions before it in
 * place.
 */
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

// A Qt resource path. Common files lie directly in it, those for one engine in a subfolder with
// the engine's name.
const QString kSchemaDir = QStringLiteral(":/patronvault/schema");
// The SQL texts below spell this name out, so a new name has to be changed there as well.
const QString kVersionTable = QStringLiteral("schema_version");

// Versions run 1, 2, 3, ...: the file at `position` (from 0) holds version position + 1.
void checkPlace(qsizetype position, int version, const QString &name)
{
    // The third file has position 2 and must hold version 3; a 4 there means that version 3 is
    // absent.
    if (version != position + 1)
        throw db::DbError(QStringLiteral("Schema file %1 has version %2; expected version %3.")
                              .arg(name)
                              .arg(version)
                              .arg(position + 1));
}

// Needed for lists handed to applySchemaFiles() from outside, which have not been through
// schemaFileNames().
void checkSequence(const QList<SchemaFile> &files)
{
    for (qsizetype i = 0; i < files.size(); ++i)
        checkPlace(i, files.at(i).version, files.at(i).name);
}

bool hasVersionTable(db::Connection &conn)
{
    return conn.database().tables().contains(kVersionTable, Qt::CaseInsensitive);
}

// 0 means that no version is recorded. The table is looked for first because a SELECT on a missing
// table would be an error.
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
    // The common statements run before the engine's own, so the latter can build on tables the
    // former made.
    QStringList statements = splitSqlScript(file.sql) + splitSqlScript(file.engineSql.value(dialect.name()));
    for (QString &statement : statements)
        statement = dialect.schemaStatement(statement);
    return statements;
}

void applyOne(db::Connection &conn, const SchemaFile &file)
{
    // The version table is made within the transaction too, so the version read next and the row
    // written at the end belong to the same unit of work.
    db::inTransaction(conn, [&] {
        conn.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                                    "version INTEGER NOT NULL PRIMARY KEY, "
                                    "applied_at VARCHAR(19) NOT NULL)"));
        // Another program may have applied it while this one waited for the lock.
        const int current = recordedVersion(conn);
        // The caller's check was made before this transaction, so the version is compared again
        // here. Running the statements a second time could fail on objects that exist.
        if (file.version <= current)
            return;
        // With version 3 recorded only version 4 may follow; version 5 is refused, as it may need
        // what 4 makes.
        if (file.version != current + 1)
            throw db::DbError(QStringLiteral("Schema file %1 cannot follow version %2.")
                                  .arg(file.name)
                                  .arg(current));
        for (const QString &statement : statementsFor(conn, file)) {
            try {
                conn.execute(statement);
            } catch (const db::DbError &e) {
                // Adds the file name, which the database error does not know.
                throw db::DbError(QStringLiteral("Schema file %1: %2").arg(file.name, e.message()));
            }
        }
        // Comes last, so the version is recorded only when each of its statements has run.
        conn.execute(QStringLiteral("INSERT INTO schema_version (version, applied_at) VALUES (?, %1)")
                         .arg(conn.dialect().currentDateTime()),
                     {file.version});
    });
}

// The version a file's name starts with; throws when it does not.
int versionOf(const QString &name)
{
    // Digits, an underscore, then the rest: "003_cards.sql" gives 3. A number too large for int
    // reads as 0, which the sequence check refuses because versions start at 1.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)_[^/]*\\.sql$"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        throw db::DbError(QStringLiteral("Schema file %1 does not start with its version number.").arg(name));
    return match.captured(1).toInt();
}

QString readSchemaText(const QString &folder, const QString &name)
{
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Schema file %1 cannot be read.").arg(name));
    return QString::fromUtf8(file.readAll());
}

// Sorted by name, so that messages about a clash name the files in a fixed order. The order of
// application comes from the version numbers instead.
QStringList sqlFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

// The files of one version, by name: the common one and the engines' ones.
struct VersionFiles {
    // Used for messages and, when there is a common file, to read it.
    QString name;   // the version's name (its common file's, else its first engine file's)
    bool common = false;
    QHash<QString, QString> engineFiles; // engine -> file name
};

// The built-in files by version, their names checked; nothing read yet.
QMap<int, VersionFiles> schemaFileNames()
{
    QMap<int, VersionFiles> byVersion;
    for (const QString &name : sqlFilesIn(kSchemaDir)) {
        const int version = versionOf(name);
        // Can happen although file names differ, as with "1_a.sql" and "01_b.sql", which both give
        // version 1.
        if (byVersion.contains(version))
            throw db::DbError(QStringLiteral("Schema files %1 and %2 hold the same version.")
                                  .arg(byVersion.value(version).name, name));
        byVersion.insert(version, {name, true, {}});
    }
    // Each subfolder counts as an engine; its name must equal the dialect's name() for
    // statementsFor() to find the files.
    const QStringList engines = QDir(kSchemaDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &engine : engines) {
        for (const QString &name : sqlFilesIn(kSchemaDir + u'/' + engine)) {
            const int version = versionOf(name);
            // Makes an entry when there is no common file of this version, so a version may exist
            // for some engines only. Its common flag then stays false.
            VersionFiles &files = byVersion[version];
            if (files.engineFiles.contains(engine))
                throw db::DbError(QStringLiteral("Schema folder %1 holds two files of version %2.")
                                      .arg(engine)
                                      .arg(version));
            if (files.name.isEmpty())
                files.name = name;
            files.engineFiles.insert(engine, name);
        }
    }
    qsizetype position = 0;
    // QMap runs through its keys in rising order, so a gap shows at once: of versions 1, 2 and 4,
    // the 4 stands where 3 is expected.
    for (auto it = byVersion.cbegin(); it != byVersion.cend(); ++it)
        checkPlace(position++, it.key(), it->name);
    return byVersion;
}

} // namespace

QList<SchemaFile> schemaFiles()
{
    QList<SchemaFile> files;
    const QMap<int, VersionFiles> byVersion = schemaFileNames();
    for (auto it = byVersion.cbegin(); it != byVersion.cend(); ++it) {
        // A version without a common file gets an empty common text. Files of all engines are
        // read; the choice among them is made when a version is applied.
        SchemaFile file{it.key(), it->name, it->common ? readSchemaText(kSchemaDir, it->name) : QString(), {}};
        for (auto engine = it->engineFiles.cbegin(); engine != it->engineFiles.cend(); ++engine)
            file.engineSql.insert(engine.key(), readSchemaText(kSchemaDir + u'/' + engine.key(), engine.value()));
        files.append(file);
    }
    return files;
}

// The number of versions equals the highest one, because schemaFileNames() accepts no gaps. If it
// throws, nothing is kept and the next call tries again.
int latestSchemaVersion()
{
    // The files are built into the program: count them once, by name, not on
    // every transaction that checks the version.
    static const int latest = static_cast<int>(schemaFileNames().size());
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

// A database newer than the program fails the equality test as well and goes on to
// applySchemaFiles(), which refuses it with a message.
void migrate(db::Connection &conn)
{
    // A database that holds every version needs no file read.
    if (recordedVersion(conn) == latestSchemaVersion())
        return;
    const QList<SchemaFile> files = schemaFiles();
    applySchemaFiles(conn, files, static_cast<int>(files.size()));
}

// Stops at targetVersion. There is no way back: a target below the recorded version applies
// nothing.
void migrate(db::Connection &conn, int targetVersion)
{
    applySchemaFiles(conn, schemaFiles(), targetVersion);
}

// Checks the list, the target and the database before the first change. Target 0 is allowed and
// applies nothing.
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
    // From version 2 to target 4 this applies 3 and then 4, each in its own transaction. If 4
    // fails, the database stays at 3, and a later run continues from there.
    for (const SchemaFile &file : files) {
        if (file.version > current && file.version <= targetVersion)
            applyOne(conn, file);
    }
}

} // namespace patronvault
