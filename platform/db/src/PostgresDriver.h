#pragma once
#include "EngineDriver.h"

namespace db {

// A PostgreSQL server through Qt's QPSQL driver. Transactions are
// serializable; names created unquoted are folded to lower case, as the
// server does.
class PostgresDriver final : public EngineDriver {
public:
    PostgresDriver(QString host, int port, ConnectionSettings settings);

    QString name() const override;
    QString schemaStatement(const QString &statement) const override;
    QString currentDateTime() const override;
    QString quoteIdentifier(const QString &name) const override;

    QSqlDatabase open(const QString &name, const EmbeddedFileCheck &check) override;
    QString beginStatement() const override;
    QString beginReadCommittedStatement() const override;
    AloneStatements aloneStatements() const override;
    QString lockTableStatement(const QString &table) const override;
    bool oneWriterAtATime() const override { return false; }
    bool failedCommitEndsTransaction() const override { return true; }
    bool sessionEnded(const QSqlDatabase &db) const override;
    TableSchema readTableSchema(const QSqlDatabase &db, const QString &table) const override;
    bool insertReturnsRow() const override;
    bool createDatabase() override;

private:
    // Opens the Qt connection `name` to database `catalog`; the failure text, or empty.
    QString connect(const QString &name, const QString &catalog) const;
    QString describe() const;

    QString m_host;
    int m_port;
    ConnectionSettings m_settings;
};

} // namespace db
