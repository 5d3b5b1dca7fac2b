#pragma once
#include "TableSchema.h"
#include "db/SqlDialect.h"
#include "db/SqliteFile.h"
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace db {

// What a connection string names: the server (Data Source), the database
// (Initial Catalog), the login, and the folder the embedded database lives below.
struct ConnectionSettings {
    QString server;
    QString catalog;
    QString userId;
    QString password;
    QString baseDir;
};

// One database engine behind Connection: opens Qt's connection to it and
// knows its SQL. Errors are DbErrors.
class EngineDriver : public SqlDialect {
public:
    // Opens the Qt connection called `name` and readies it (engine settings,
    // functions); on failure the Qt connection is removed and DbError thrown.
    // An embedded file is shown to check first (see Connection::open); what it
    // throws passes on.
    virtual QSqlDatabase open(const QString &name, const EmbeddedFileCheck &check) = 0;

    // Opens a transaction at depth 0.
    virtual QString beginStatement() const = 0;
    // Opens a read-committed one (Isolation::ReadCommitted) at depth 0.
    virtual QString beginReadCommittedStatement() const { return beginStatement(); }

    // How a transaction that conflicts keep undoing runs alone (see
    // ConnectionAccess::beginAlone): a statement every outermost transaction
    // runs first, one run before the begin of a transaction that runs alone
    // and one after it ended. Empty where the engine lets one writer in at a time.
    struct AloneStatements {
        QString everyTransaction;
        QString beforeAlone;
        QString afterAlone;
    };
    virtual AloneStatements aloneStatements() const { return {}; }

    // Locks `table` against other writers for the rest of the transaction
    // before its first read (see db::beginLocking). Empty where the engine
    // lets one writer in at a time.
    virtual QString lockTableStatement(const QString &table) const
    {
        Q_UNUSED(table);
        return {};
    }

    // Whether a transaction has the database to itself for writing from its
    // begin, the engine letting one writer in at a time.
    virtual bool oneWriterAtATime() const { return true; }

    // Whether a COMMIT the engine refused has ended the transaction (a server
    // rolls it back itself); else it stays open for a ROLLBACK.
    virtual bool failedCommitEndsTransaction() const { return false; }

    // Columns and primary key of a table or view; throws when it does not exist.
    virtual TableSchema readTableSchema(const QSqlDatabase &db, const QString &table) const = 0;

    // INSERT ... RETURNING * hands back the written row (keys the engine made included).
    virtual bool insertReturnsRow() const = 0;

    // Whether the session of db, idle outside a transaction, has ended
    // (a server restart, an administrator's terminate, an idle time-out), so
    // that a statement sent on it could only fail. Asks nothing of the server.
    virtual bool sessionEnded(const QSqlDatabase &db) const { return !db.isOpen(); }

    // Lets a statement of db wait at most ms for another program's write
    // (where the engine waits for one); kSqliteBusyWaitMs is the default.
    virtual void limitWait(const QSqlDatabase &db, int ms) const
    {
        Q_UNUSED(db);
        Q_UNUSED(ms);
    }

    // The SQLite file, else empty.
    virtual QString databaseFile() const { return {}; }

    // Creates the database on its server when missing; true when created.
    virtual bool createDatabase() = 0;
};

// The driver for the settings' server name; throws DbError on a malformed name.
std::unique_ptr<EngineDriver> makeEngineDriver(const ConnectionSettings &settings);

} // namespace db
