/*
 * Describes the objects of a database as sorted lines of text and compares two such lists, to tell
 * whether a database holds the schema of one version and nothing else. The held lines come from
 * the database under test, the expected ones from an empty database migrated to that version. Both
 * go through of(), so they are worded alike. Lines of different engines are not comparable, as
 * each engine has its own query. Faults in making the expected schema and differences found are
 * thrown as BackupError.
 */
#include "SchemaObjects.h"
#include "patronvault/Backup.h"
#include "patronvault/Schema.h"
#include "db/Connection.h"
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace patronvault::schemaobjects {

namespace {

// Every object of the file but SQLite's own (sqlite_sequence, sqlite_stat1,
// the automatic indexes), with the statement that made it.
const char *const kSqliteObjects =
    "SELECT type || ' ' || name || ' ON ' || tbl_name || ': ' || coalesce(sql, '') FROM sqlite_master "
    "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY 1";

// A schema name column outside the server's own schemas.
QString userSchema(const char *column)
{
    // The underscore is escaped because LIKE takes a bare one for any character: unescaped, a
    // schema named "pgdata" would be left out as if it were the server's.
    return QStringLiteral("%1 NOT LIKE 'pg\\_%' AND %1 <> 'information_schema'").arg(QLatin1String(column));
}

// The server's own description of every object outside its system schemas.
QString postgresQuery()
{
    // Each part of the UNION gives one text column that starts with the kind of object, so equal
    // names of different kinds stay distinct. %1, %2 and %3 are the same schema filter for the
    // three ways the catalogs name the schema column. Function bodies enter as an MD5 value, which
    // shows a change without putting the whole body in the line.
    return QStringLiteral(
               "SELECT line FROM ("
               "SELECT 'schema ' || nspname AS line FROM pg_namespace WHERE nspname <> 'public' AND %1 "
               "UNION ALL SELECT 'relation ' || c.relkind::text || ' ' || n.nspname || '.' || c.relname "
               "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE %2 "
               "UNION ALL SELECT 'column ' || n.nspname || '.' || c.relname || '.' || a.attname || ' ' "
               "|| format_type(a.atttypid, a.atttypmod) || CASE WHEN a.attnotnull THEN ' NOT NULL' ELSE '' END "
               "|| coalesce(' DEFAULT ' || pg_get_expr(d.adbin, d.adrelid), '') "
               "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
               "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
               "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'p', 'v', 'm', 'f') AND %2 "
               "UNION ALL SELECT 'constraint ' || n.nspname || ' ' || k.conrelid::regclass::text || ' ' || k.conname "
               "|| ' ' || pg_get_constraintdef(k.oid) "
               "FROM pg_constraint k JOIN pg_namespace n ON n.oid = k.connamespace WHERE %2 "
               "UNION ALL SELECT 'index ' || indexdef FROM pg_indexes WHERE %3 "
               "UNION ALL SELECT 'trigger ' || pg_get_triggerdef(t.oid) FROM pg_trigger t WHERE NOT t.tgisinternal "
               "UNION ALL SELECT 'view ' || c.oid::regclass::text || ' ' || pg_get_viewdef(c.oid) "
               "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('v', 'm') AND %2 "
               "UNION ALL SELECT 'rule ' || schemaname || '.' || tablename || ' ' || definition FROM pg_rules WHERE %3 "
               "UNION ALL SELECT 'function ' || p.oid::regprocedure::text || ' ' || md5(coalesce(p.prosrc, '')) "
               "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE %2 "
               "UNION ALL SELECT 'type ' || t.oid::regtype::text || ' ' || t.typtype::text "
               "FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE t.typtype IN ('d', 'e', 'r') AND %2 "
               "UNION ALL SELECT 'extension ' || extname FROM pg_extension WHERE extname <> 'plpgsql'"
               ") objects ORDER BY 1")
        .arg(userSchema("nspname"), userSchema("n.nspname"), userSchema("schemaname"));
}

// Takes the first column of each row, so a query must put its whole description there.
QStringList linesOf(db::Connection &conn, const QString &query)
{
    QStringList lines;
    conn.forEachRow(query, {}, [&](const QSqlQuery &row) { lines << row.value(0).toString(); });
    return lines;
}

// Keeps messages short: of five lines three are shown, followed by "; ...".
QString firstFew(const QStringList &lines)
{
    constexpr qsizetype kShown = 3;
    QStringList shown = lines.mid(0, kShown);
    for (QString &line : shown) {
        // 117 characters and the three dots make 120, so a shortened line is as long as the
        // longest one left whole.
        if (line.size() > 120)
            line = line.left(117) + QStringLiteral("...");
    }
    return shown.join(QStringLiteral("; ")) + (lines.size() > kShown ? QStringLiteral("; ...") : QString());
}

} // namespace

// Hands out the same text that of() runs on SQLite, so that a caller running it elsewhere gets the
// same lines; pass them through normalised() before comparing.
const char *sqliteQuery()
{
    return kSqliteObjects;
}

QStringList normalised(QStringList lines)
{
    // Runs of spaces and line breaks become one space, so the layout of a stored CREATE statement
    // makes no difference.
    for (QString &line : lines)
        line = line.simplified();
    // Sorted again here because a server's ORDER BY follows its own collation, and the lists
    // should have one order wherever they come from.
    lines.sort();
    return lines;
}

// Covers objects, not the rows in them. A dialect other than "sqlite" gets the PostgreSQL catalog
// query.
QStringList of(db::Connection &conn)
{
    const bool embedded = conn.dialect().name() == QLatin1String("sqlite");
    return normalised(linesOf(conn, embedded ? QString::fromLatin1(kSqliteObjects) : postgresQuery()));
}

QStringList ofSchemaVersion(int version)
{
    // Declared before the connection on purpose of order: locals are destroyed in reverse, so the
    // connection goes before the folder that holds its file is removed.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw BackupError(QStringLiteral("Cannot make a scratch folder to check against: %1").arg(dir.errorString()));
    db::Connection scratch;
    QString file = dir.filePath(QStringLiteral("schema.sqlite"));
    // The path stands in double quotes in the connection string, where a quote within it has to be
    // doubled: a"b becomes a""b.
    file.replace(u'"', QStringLiteral("\"\""));
    scratch.setConnectionString(QStringLiteral("Data Source=\"%1\"").arg(file));
    try {
        scratch.open();
    } catch (const db::DbError &e) {
        throw BackupError(QStringLiteral("Cannot make the schema of version %1 to check against: %2")
                              .arg(version)
                              .arg(e.message()));
    }
    // The scratch database is SQLite, so these lines fit a SQLite database only. For another
    // engine, call the other overload with an empty database of that engine.
    return ofSchemaVersion(scratch, version);
}

// The database must be empty: objects already in it would be listed as expected, and a recorded
// version would make migrate() skip files. It is changed by the call.
QStringList ofSchemaVersion(db::Connection &emptyDatabase, int version)
{
    try {
        migrate(emptyDatabase, version);
        return of(emptyDatabase);
    } catch (const BackupError &) {
        // Passed on unchanged, so its own message is kept.
        throw;
    } catch (const db::DbError &e) {
        throw BackupError(QStringLiteral("Cannot make the schema of version %1 to check against: %2")
                              .arg(version)
                              .arg(e.message()));
    }
}

// Returns quietly when both lists hold the same lines. With A, B, C expected and A, C, D held, it
// reports one missing (B) and one not of this system (D).
void requireExactly(const QString &what, int version, const QStringList &held, const QStringList &expected)
{
    // The sets serve the lookups only; the loops run over the lists, so the lines in the message
    // keep their sorted order. A line held twice counts as present once it is expected.
    const QSet<QString> heldSet(held.cbegin(), held.cend());
    const QSet<QString> expectedSet(expected.cbegin(), expected.cend());
    QStringList missing, extra;
    for (const QString &line : expected) {
        if (!heldSet.contains(line))
            missing << line;
    }
    for (const QString &line : held) {
        if (!expectedSet.contains(line))
            extra << line;
    }
    if (missing.isEmpty() && extra.isEmpty())
        return;
    // Only the sides that differ are named, with the full count next to the few lines shown.
    QStringList parts;
    if (!missing.isEmpty())
        parts << QStringLiteral("%1 missing (%2)").arg(missing.size()).arg(firstFew(missing));
    if (!extra.isEmpty())
        parts << QStringLiteral("%1 not of this system (%2)").arg(extra.size()).arg(firstFew(extra));
    throw BackupError(QStringLiteral("%1 does not hold the whole schema of version %2 of this system, nothing more: "
                                     "objects %3.")
                          .arg(what)
                          .arg(version)
                          .arg(parts.join(QStringLiteral(", "))));
}

} // namespace patronvault::schemaobjects
