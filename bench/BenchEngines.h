#pragma once
#include <QList>
#include <QString>
#include <memory>

// The engines a benchmark runs on: the embedded engine on disk always, and
// the PostgreSQL server of the tests (TILLORA_TEST_PGHOST, TILLORA_TEST_PGPORT,
// TILLORA_TEST_PGUSER, TILLORA_TEST_PGPASSWORD) when one is named; each
// measure's name ends in the engine's name.
struct BenchEngine {
    QString name; // "sqlite" or "postgres"
    bool onServer = false;
};

QList<BenchEngine> benchEngines();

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

private:
    QString m_catalog; // on the server
    QString m_connectionString;
};
