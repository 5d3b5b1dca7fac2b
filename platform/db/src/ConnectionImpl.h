#pragma once
#include "EngineDriver.h"
#include "StatementCache.h"
#include "TransactionConstants.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Isolation.h"
#include <QSqlQuery>
#include <functional>
#include <QMap>
#include <QString>
#include <memory>

namespace db {

struct Connection::Impl {
    QString connectionString;
    QMap<QString, QString> values;
    QString baseDir;
    std::unique_ptr<EngineDriver> driver; // while open
    QString connectionName;               // QSqlDatabase name while open
    int depth = 0;                        // open transaction levels
    bool lost = false;                    // the server connection went away; reconnect outside a transaction
    const ProcedureTable *procedures = nullptr;
    std::function<void(Connection &)> transactionCheck;
    bool unguarded = false;               // test hook: no transaction rule
    bool alone = false;                   // the open transaction runs alone (its session holds the lock)
    StatementCache statements;            // of the open connection
    TransactionConstants constants;       // of the open transaction

    ConnectionSettings settings(const Connection &conn) const;
    // Replaces the lost Qt connection by a new one; throws DbError (the old one stays) when that fails.
    void reconnect();
};

// The failure of a statement in a transaction whose server session was lost.
DbError transactionLostError();

// The data sets' way to the connection's statements: a failure that says
// the server connection was lost is noted, so that the next statement
// outside a transaction connects again.
class ConnectionAccess {
public:
    // Notes error; a failure after which the server session turns out ended
    // (an ending the engine's message did not name) comes back as a lost
    // connection, else error itself.
    static DbError noteFailure(const Connection &conn, const DbError &error);
    // Where a statement that failed on the connection goes (see
    // runStatement): inside a transaction it is kept until the transaction
    // ends, as the statement cache keeps its own.
    static std::function<void(QSqlQuery &&)> keepFailed(const Connection &conn);
    // runStatement on the connection (see SqlStatement.h), the failure noted.
    static QSqlQuery run(const Connection &conn, const QString &sql, const QVariantList &positional,
                         const QList<QPair<QString, QVariant>> &named = {});
    // Opens the outermost transaction; with alone, one that no other
    // transaction of the programs runs beside: on a server it waits until all
    // others have ended and holds new ones back until it ends, so that no
    // conflict can undo it (runRetriedTransaction's last resort for a
    // transaction undone again and again). Throws DbError.
    // With lockedFirst, those tables are locked right after the begin (db::beginLocking).
    static void beginOutermost(Connection &conn, bool alone, const QStringList &lockedFirst = {},
                               Isolation isolation = Isolation::Serializable);
    // db::lockTables.
    static void lockTables(Connection &conn, const QStringList &tables);
    // db::writesAlone.
    static bool writesAlone(const Connection &conn);
    // After the outermost transaction ended: lets the others run again.
    static void endAlone(Connection &conn);
    // Runs fn(), noting the DbError it throws.
    template <typename Fn>
    static auto noting(const Connection &conn, Fn &&fn) -> decltype(fn())
    {
        try {
            return fn();
        } catch (const DbError &e) {
            const DbError noted = noteFailure(conn, e);
            if (noted.kind() == e.kind())
                throw;
            throw noted;
        }
    }
    // The way of every statement text to the engine: fn() runs sql on conn.
    // The text is noted first (values the open transaction keeps from a table
    // it may write are dropped, see Connection::transactionConstant), and the
    // DbError fn throws is noted.
    template <typename Fn>
    static auto statement(const Connection &conn, const QString &sql, Fn &&fn) -> decltype(fn())
    {
        conn.d->constants.noteStatement(sql);
        return noting(conn, std::forward<Fn>(fn));
    }
};

// The driver of an open connection; throws DbError when it is closed.
const EngineDriver &engineDriver(const Connection &conn);

} // namespace db
