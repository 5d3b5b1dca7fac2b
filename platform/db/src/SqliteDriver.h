#pragma once
#include "EngineDriver.h"

struct sqlite3;

namespace db {

// The sqlite3 handle of a Qt connection to SQLite; null for any other engine.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The embedded engine: one SQLite file in WAL mode with foreign keys on, a
// busy timeout, and the decimal SQL functions (SqliteDecimalFunctions.h)
// registered on every connection.
class SqliteDriver final : public EngineDriver {
public:
    SqliteDriver(QString file, bool makeFolder);

    QString name() const override;
    QString schemaStatement(const QString &statement) const override;
    QString currentDateTime() const override;
    QString quoteIdentifier(const QString &name) const override;

    QSqlDatabase open(const QString &name, const EmbeddedFileCheck &check) override;
    QString beginStatement() const override;
    TableSchema readTableSchema(const QSqlDatabase &db, const QString &table) const override;
    bool insertReturnsRow() const override;
    QString databaseFile() const override;
    void limitWait(const QSqlDatabase &db, int ms) const override;
    bool createDatabase() override;

private:
    QString m_file;
    bool m_makeFolder;
};

} // namespace db
