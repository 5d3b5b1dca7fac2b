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
class StatementCache {
public:
    explicit StatementCache(qsizetype capacity = 64);
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // Runs sql with its values on db and hands the executed query to read;
    // the query is finished afterwards, also when read throws. Throws DbError.
    void run(const QSqlDatabase &db, const QString &sql, const QVariantList &positional,
             const std::function<void(QSqlQuery &)> &read);

    void clear();
    qsizetype size() const { return qsizetype(m_entries.size()); }

private:
    struct Entry {
        QString sql;
        StatementForm form;
        std::optional<QSqlQuery> prepared;
    };
    Entry &entryFor(const QString &sql);

    qsizetype m_capacity;
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_bySql;
};

} // namespace db
