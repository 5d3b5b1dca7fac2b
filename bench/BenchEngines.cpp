/*
 * Supplies the benchmarks with databases and with the SQL that differs between SQLite and
 * PostgreSQL. The environment decides whether a server takes part and how it is reached. A
 * BenchDatabase composes a file path, or creates a server database through onServer and drops it
 * in the destructor; a non-empty m_catalog marks the server case. The dialect helpers choose their
 * text by the dialect of the connection they are given.
 */
#include "BenchEngines.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDir>
#include <QUuid>
#include <cstdio>

namespace {

QString quoted(const QString &value, QChar quote)
{
    QString inner = value;
    // A quote inside the value is doubled before the outer pair goes on: a"b becomes "a""b", so
    // the value cannot end its own quoting early.
    inner.replace(quote, QString(2, quote));
    return quote + inner + quote;
}

QString serverConnectionString(const QString &catalog)
{
    QString server = qEnvironmentVariable("TILLORA_TEST_PGHOST");
    if (!qEnvironmentVariableIsEmpty("TILLORA_TEST_PGPORT"))
        server += u':' + qEnvironmentVariable("TILLORA_TEST_PGPORT");
    // The several-argument arg() fills the markers in one pass, so a value that itself contains %1
    // is not expanded again.
    return QStringLiteral("Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(quoted(server, u'"'), quoted(catalog, u'"'), quoted(qEnvironmentVariable("TILLORA_TEST_PGUSER"), u'"'),
             quoted(qEnvironmentVariable("TILLORA_TEST_PGPASSWORD"), u'"'));
}

void onServer(const QString &statement)
{
    // Works from the postgres database, because PostgreSQL refuses to drop the database a session
    // is connected to.
    db::Connection admin;
    admin.setConnectionString(serverConnectionString(QStringLiteral("postgres")));
    admin.open();
    admin.execute(statement);
}

} // namespace

QList<BenchEngine> benchEngines()
{
    QList<BenchEngine> engines = {{QStringLiteral("sqlite"), false}};
    if (!qEnvironmentVariableIsEmpty("TILLORA_TEST_PGHOST"))
        engines.append({QStringLiteral("postgres"), true});
    return engines;
}

QString engineMeasureName(const QString &name, const BenchEngine &engine)
{
    return engine.onServer ? name + u'_' + engine.name : name;
}

const QString &perEngine(const db::Connection &conn, const QString &sqlite, const QString &postgres)
{
    // The result refers to one of the arguments, so when they are temporaries it must be used
    // within the same full expression.
    return conn.dialect().name() == QLatin1String("postgres") ? postgres : sqlite;
}

QString numberSeries(const db::Connection &conn, const QString &table, const QString &column, int from,
                     const QString &to, bool more)
{
    // For table n, column i, from 1 and to "? - 1", SQLite gets WITH RECURSIVE n(i) AS (SELECT 1
    // UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1). Both texts use `to` once, so a placeholder
    // in it is bound once.
    return perEngine(conn,
                     QStringLiteral("%1%2(%3) AS (SELECT %4 UNION ALL SELECT %3 + 1 FROM %2 WHERE %3 < %5) "),
                     QStringLiteral("%1%2(%3) AS (SELECT generate_series(%4, CAST(%5 AS INTEGER))) "))
        .arg(more ? QStringLiteral(", ") : perEngine(conn, QStringLiteral("WITH RECURSIVE "), QStringLiteral("WITH ")),
             table, column, QString::number(from), to);
}

QString zeroPadded(const db::Connection &conn, const QString &number, int width)
{
    const QString digits = QString::number(width);
    return perEngine(conn, QStringLiteral("printf('%0") + digits + QStringLiteral("d', %1)"),
                     QStringLiteral("lpad(CAST(%1 AS TEXT), ") + digits + QStringLiteral(", '0')"))
        .arg(number);
}

// PostgreSQL rejects VACUUM inside a transaction block, so `conn` must have no transaction open
// here.
void refreshStatistics(db::Connection &conn)
{
    // What the server's autovacuum does in a venue that sells all day: dead
    // rows of the sales taken out again cleaned away, row counts known to the planner.
    if (conn.dialect().name() == QLatin1String("postgres"))
        conn.execute(QStringLiteral("VACUUM (ANALYZE)"));
}

void analyzeDatabase(db::Connection &conn)
{
    if (conn.dialect().name() != QLatin1String("postgres"))
        conn.execute(QStringLiteral("ANALYZE"));
    refreshStatistics(conn);
}

BenchDatabase::BenchDatabase(const BenchEngine &engine, const QString &folder, const QString &name)
{
    if (!engine.onServer) {
        m_connectionString =
            QStringLiteral("Data Source=") + quoted(QDir(folder).filePath(name + QStringLiteral(".sqlite")), u'"');
        return;
    }
    // Id128 gives 32 hex digits without braces or hyphens, so the name has 14 + 32 = 46
    // characters, within PostgreSQL's limit of 63 bytes.
    const QString catalog = QStringLiteral("tillora_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    onServer(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(quoted(catalog, u'"')));
    m_catalog = catalog;
    m_connectionString = serverConnectionString(catalog);
}

QString BenchDatabase::dataLinkConnectionString() const
{
    return (m_catalog.isEmpty() ? QStringLiteral("Provider=SQLite;") : QStringLiteral("Provider=PostgreSQL;"))
           + m_connectionString;
}

BenchDatabase::~BenchDatabase()
{
    if (m_catalog.isEmpty())
        return;
    // An exception leaving a destructor would end the program, so a failed drop is only reported.
    try {
        onServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(m_catalog, u'"')));
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "benchmark database %s not dropped: %s\n", qPrintable(m_catalog), qPrintable(e.message()));
    }
}
