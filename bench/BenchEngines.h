#pragma once
#include <QList>
#include <QString>
#include <memory>

namespace db {
class Connection;
}

// The engines a benchmark runs on: the embedded engine on disk always, and
// the PostgreSQL server of the tests (TILLORA_TEST_PGHOST, TILLORA_TEST_PGPORT,
// TILLORA_TEST_PGUSER, TILLORA_TEST_PGPASSWORD) when one is named; each
// measure's name ends in the engine's name (see engineMeasureName for the
// measures first timed on the embedded engine alone).
struct BenchEngine {
    QString name; // "sqlite" or "postgres"
    bool onServer = false;
};

QList<BenchEngine> benchEngines();

// The name of a measure first timed on the embedded engine alone: plain there,
// so that its figures stay comparable with earlier ones, and ending in the
// engine's name elsewhere.
QString engineMeasureName(const QString &name, const BenchEngine &engine);

// The statement text for the engine `conn` is open on, where the two dialects differ.
const QString &perEngine(const db::Connection &conn, const QString &sqlite, const QString &postgres);

// The numbers from..to (`to` an expression, such as "? - 1") as table(column), a
// common table expression that opens a WITH clause, or follows others when `more`.
QString numberSeries(const db::Connection &conn, const QString &table, const QString &column, int from,
                     const QString &to, bool more = false);

// The non-negative whole number `number` (an expression) as text of `width` digits with leading zeros.
QString zeroPadded(const db::Connection &conn, const QString &number, int width);

// On a server: VACUUM (ANALYZE), as autovacuum would have done by then.
void refreshStatistics(db::Connection &conn);
// Row counts known to the planner: ANALYZE on the embedded engine, refreshStatistics on a server.
void analyzeDatabase(db::Connection &conn);

// A fresh database of its own on an engine: a file below a folder, or a
// database with a unique name on the server, dropped again with the object.
class BenchDatabase {
public:
    // Throws db::DbError.
    BenchDatabase(const BenchEngine &engine, const QString &folder, const QString &name);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    QString connectionString() const { return m_connectionString; }
    // The connection string as a stock program's data-link file holds it (with its Provider).
    QString dataLinkConnectionString() const;

private:
    QString m_catalog; // on the server
    QString m_connectionString;
};
