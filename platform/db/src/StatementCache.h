#pragma once
#include "SqlStatement.h"
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <list>
#include <optional>

namespace db {

// The statements of one connection, by text: each text is rewritten to the
// engine's placeholders once and prepared once, the least recently used
// dropped beyond the capacity. A text without values other than a SELECT
// runs unprepared every time (a server prepares no DDL or transaction
// statements). Emptied before
// its connection closes.
//
// A prepared statement the cache lets go (one that failed, one dropped) is
// freed on the server at once outside a transaction. Inside one it is kept
// until freeRetired(): a server refuses to free it in a transaction that a
// statement failed in, and it would stay there for the rest of the session.
class StatementCache {
public:
    explicit StatementCache(qsizetype capacity = 64);
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // Runs sql with its values on db and hands the executed query to read;
    // the query is finished afterwards, also when read throws. inTransaction:
    // a transaction is open on db. Throws DbError.
    void run(const QSqlDatabase &db, const QString &sql, const QVariantList &positional,
             const std::function<void(QSqlQuery &)> &read, bool inTransaction);

    // A statement run outside the cache that failed: kept like the cache's own
    // until freeRetired() inside a transaction, freed at once outside one.
    void retireFailed(QSqlQuery &&query, bool inTransaction);

    // Frees the statements let go inside the transaction; the connection
    // calls it once the transaction has ended or was rolled back to a savepoint.
    void freeRetired();

    // Frees every statement.
    void clear();
    qsizetype size() const { return qsizetype(m_entries.size()); }

private:
    struct Entry {
        QString sql;
        StatementForm form;
        std::optional<QSqlQuery> prepared;
    };
    Entry &entryFor(const QString &sql);
    void runEntry(const QSqlDatabase &db, Entry &entry, const QVariantList &positional,
                  const std::function<void(QSqlQuery &)> &read);
    void retire(std::optional<QSqlQuery> &prepared);

    qsizetype m_capacity;
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_bySql;
    std::list<QSqlQuery> m_retired; // let go inside the transaction, freed by freeRetired()
};

} // namespace db
