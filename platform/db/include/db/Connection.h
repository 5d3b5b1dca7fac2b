#pragma once
#include "db/DbError.h"
#include "db/Procedure.h"
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <type_traits>

namespace db {

// A database connection opened from a connection string of key=value; pairs
// (Provider, Data Source, Initial Catalog, User ID, Password, ...).
//
// Engines:
//  - Data Source "(local)" (the default server name, case-insensitive) is the
//    embedded SQLite database <baseDir>/data/<Initial Catalog>.sqlite; the
//    data folder and the file are created when missing.
//  - Data Source naming a file (absolute path, or ending in ".sqlite"/".db") is
//    that SQLite file; a relative path is taken from baseDir(). An empty Data
//    Source means the default server name.
//  - Any other server name is a database server; until that engine exists,
//    open() fails with a clear DbError.
// SQLite connections run in WAL mode with foreign keys on and a busy timeout,
// so several programs can write one database at once.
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

    void open();  // throws DbError
    void close(); // no-op when closed
    bool isOpen() const;

    QString databaseFile() const; // SQLite file of an open connection, else empty
    QSqlDatabase database() const;

    // Plain statements with bound parameters ('?' or ':name' placeholders take
    // the values in order); throw DbError.
    int execute(const QString &sql, const QVariantList &params = {}); // rows affected
    QVariant scalar(const QString &sql, const QVariantList &params = {}); // first column of first row, or invalid
    // Runs a statement and hands back the engine's cursor on its rows (procedures
    // read large row sets this way, without a client-side copy).
    QSqlQuery query(const QString &sql, const QVariantList &params = {});

    // Transactions. begin() opens "BEGIN IMMEDIATE" at depth 0 and a SAVEPOINT
    // inside an open transaction; commit()/rollback() close the innermost.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Stored procedures reachable through StoredProc and "exec NAME ..." texts.
    void setProcedures(const ProcedureTable *table);
    const ProcedureTable *procedures() const;

private:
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
