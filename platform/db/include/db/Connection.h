#pragma once
#include "db/DbError.h"
#include "db/Procedure.h"
#include "db/SqlDialect.h"
#include "db/SqliteFile.h"
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <type_traits>

namespace db {

// A database connection opened from a connection string of key=value; pairs
// (Provider, Data Source, Initial Catalog, User ID, Password, ...).
//
// Engines, chosen by the server name (Data Source):
//  - "(local)" (the default server name, case-insensitive) or empty: the
//    embedded SQLite database <baseDir>/data/<Initial Catalog>.sqlite; the
//    data folder and the file are created when missing.
//  - a name ending in ".sqlite"/".db", or an absolute path that is no existing
//    folder: that SQLite file; a relative path is taken from baseDir().
//  - anything else: a PostgreSQL server, named by host, address, host:port,
//    [v6 address]:port, or an absolute Unix-socket folder optionally followed
//    by ":port". The database is Initial Catalog (default "Patronvault"), the
//    login User ID and Password.
// SQLite connections run in WAL mode with foreign keys on, a busy timeout and
// the decimal SQL functions dec_mul, dec_div, dec_muldiv, dec_round, so
// several programs can write one database at once. Where SQL differs between
// the engines, callers ask dialect().
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    static QString defaultServerName(); // "(local)"

    void setConnectionString(const QString &text);
    QString connectionString() const;
    // Keys are matched case-insensitively; values are trimmed. A value in double
    // or single quotes may hold ';' (a doubled quote stands for itself). The
    // usual keys come back in their usual spelling ("Data Source", "User ID", ...).
    static QMap<QString, QString> parseConnectionString(const QString &text);
    QString value(const QString &key) const;

    // Folder the embedded database lives below; default: the executable's folder.
    void setBaseDir(const QString &dir);
    QString baseDir() const;

    // Opens the connection; throws DbError (unreachable server, wrong login,
    // missing database, unusable file) and stays closed. An embedded database
    // file is first shown to check with what it holds, before anything writes
    // to it; a database's objects are then read through this connection
    // itself. What check throws passes on, the file unchanged and the
    // connection closed. A server connection does not call check.
    void open(const EmbeddedFileCheck &check = {});
    void close(); // no-op when closed
    bool isOpen() const;

    // Creates the database the settings name on its server when it is
    // missing (the embedded engine creates its file on open); true when it
    // was created. Works on a closed connection; throws DbError.
    bool createDatabase();

    // The SQL differences of the open connection's engine; throws DbError when closed.
    const SqlDialect &dialect() const;

    // Column names of a table or view in their order (as the engine stores
    // them; a server folds unquoted names to lower case); throws DbError when
    // it does not exist.
    QStringList columnNames(const QString &table) const;

    QString databaseFile() const; // SQLite file of an open connection, else empty
    // The SQLite file the settings name, open or not; empty for a server.
    // Throws DbError on a malformed server name.
    QString embeddedFile() const;
    // Qt's engine-neutral view of the open connection (tables(), record()).
    QSqlDatabase database() const;

    // Plain statements with bound parameters ('?' or ':name' placeholders take
    // the values in order); throw DbError. A statement that finds the
    // connection to a server lost throws a DbError with isConnectionLost():
    // the open transaction is gone (the server rolled it back), and the next
    // statement outside a transaction connects again first.
    int execute(const QString &sql, const QVariantList &params = {}); // rows affected
    QVariant scalar(const QString &sql, const QVariantList &params = {}); // first column of first row, or invalid
    // Runs a statement and hands back the engine's cursor on its rows (procedures
    // read large row sets this way, without a client-side copy).
    QSqlQuery query(const QString &sql, const QVariantList &params = {});
    // Small results read in one go, through the statements prepared once per
    // text like execute() and scalar(): the first row (empty when there is
    // none), or each row handed to fn, which must not run statements on this
    // connection itself.
    QVariantList firstRow(const QString &sql, const QVariantList &params = {});
    void forEachRow(const QString &sql, const QVariantList &params, const std::function<void(const QSqlQuery &)> &fn);

    // Transactions. begin() opens a transaction at depth 0 ("BEGIN IMMEDIATE"
    // on SQLite, a serializable one on a server) and a SAVEPOINT inside an
    // open transaction; commit()/rollback() close the innermost. A server's
    // serialization failure or deadlock throws a retryable DbError: the whole
    // transaction must be run again (StoredProc does so). A failing commit of
    // the outermost transaction throws and leaves no transaction open,
    // nothing of it written.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Data a transaction reads several times while nothing in it changes
    // (business parameters, a warehouse's settings): inside a transaction
    // read() runs once per key and its value is kept until the outermost
    // transaction ends or a savepoint is rolled back; a statement of this
    // connection that may write one of `tables` (any but a plain SELECT
    // naming it) drops it. Outside a transaction read() runs every time.
    // What read() throws passes through; nothing is kept then.
    QVariant transactionConstant(const QString &key, const QStringList &tables, const std::function<QVariant()> &read);

    // Runs at the start of every outermost transaction, inside it (e.g. a
    // check that the database still holds the schema the program expects);
    // what it throws rolls the transaction back and leaves begin(). Empty: none.
    void setTransactionCheck(std::function<void(Connection &)> check);

    // Test hook: outermost transactions at the engine's default isolation
    // (PostgreSQL READ COMMITTED) and no retry of procedures, i.e. the
    // transaction rule switched off, so that a test can show what it prevents.
    void setUnguardedTransactionsForTesting(bool on);
    bool unguardedTransactionsForTesting() const;

    // Stored procedures reachable through StoredProc and "exec NAME ..." texts.
    void setProcedures(const ProcedureTable *table);
    const ProcedureTable *procedures() const;

private:
    friend class ConnectionAccess; // the data sets' statements (platform/db)
    struct Impl;
    Impl *d;
};

// Runs fn inside conn.begin()/commit(); rolls back and rethrows on any exception.
template <typename Fn>
auto inTransaction(Connection &conn, Fn &&fn) -> decltype(fn())
{
    conn.begin();
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            conn.commit();
        } else {
            auto result = fn();
            conn.commit();
            return result;
        }
    } catch (...) {
        // The first failure is the one reported; a failing rollback must not hide it.
        try {
            conn.rollback();
        } catch (...) {
        }
        throw;
    }
}

} // namespace db
