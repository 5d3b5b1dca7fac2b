/*
 * Runs statements through a least-recently-used list, with a hash from text to list position. A
 * run finds or creates the entry, puts the values in order, then either prepares on first need and
 * executes, or runs the text unprepared. Prepared queries that leave an entry move to a retired
 * list, because destroying a QSqlQuery frees its statement; a run outside a transaction empties
 * that list at its end.
 */
#include "StatementCache.h"
#include <QSqlError>

namespace db {

// At least 1, or entryFor would evict the entry it just added and have nothing to return.
StatementCache::StatementCache(qsizetype capacity) : m_capacity(capacity < 1 ? 1 : capacity) {}

StatementCache::Entry &StatementCache::entryFor(const QString &sql)
{
    const auto found = m_bySql.constFind(sql);
    if (found != m_bySql.constEnd()) {
        // Splicing moves the node without invalidating iterators, so the one in m_bySql stays
        // right.
        m_entries.splice(m_entries.begin(), m_entries, found.value());
        return m_entries.front();
    }
    m_entries.push_front({sql, statementForm(sql), std::nullopt});
    m_bySql.insert(sql, m_entries.begin());
    while (qsizetype(m_entries.size()) > m_capacity) {
        m_bySql.remove(m_entries.back().sql);
        // Retired before the pop, which would otherwise destroy the query at once, even inside a
        // transaction.
        retire(m_entries.back().prepared);
        m_entries.pop_back();
    }
    return m_entries.front();
}

namespace {

// A SELECT: it changes no schema, so that it can stay prepared.
bool isQuery(const QString &text)
{
    // The seventh character must be white space: "SELECT 1" passes, "SELECTED" and "SELECT*" do
    // not.
    const QString head = text.trimmed().left(7);
    return head.size() == 7 && head.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && head.at(6).isSpace();
}

} // namespace

void StatementCache::run(const QSqlDatabase &db, const QString &sql, const QVariantList &positional,
                         const std::function<void(QSqlQuery &)> &read, bool inTransaction)
{
    requireOpen(db);
    try {
        runEntry(db, entryFor(sql), positional, read);
    } catch (...) {
        if (!inTransaction)
            freeRetired();
        throw;
    }
    if (!inTransaction)
        freeRetired();
}

void StatementCache::runEntry(const QSqlDatabase &db, Entry &entry, const QVariantList &positional,
                              const std::function<void(QSqlQuery &)> &read)
{
    const QVariantList values = orderedValues(entry.form, positional);
    // Other texts without values (schema changes among them) run as they are.
    if (values.isEmpty() && !isQuery(entry.form.text)) {
        QSqlQuery query = runStatement(db, entry.form.text, {});
        read(query);
        query.finish();
        return;
    }
    if (!entry.prepared) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // A failed prepare leaves the entry without a query, so the next run prepares again.
        if (!query.prepare(entry.form.text))
            throw engineError(query.lastError());
        entry.prepared = std::move(query);
    }
    QSqlQuery &query = *entry.prepared;
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), boundValue(values.at(i)));
    if (!query.exec()) {
        // Copied first, since retire moves the query away.
        const QSqlError error = query.lastError();
        // A statement that failed is prepared anew next time.
        retire(entry.prepared);
        throw engineError(error);
    }
    try {
        read(query);
    } catch (...) {
        query.finish();
        throw;
    }
    query.finish();
}

void StatementCache::retire(std::optional<QSqlQuery> &prepared)
{
    if (!prepared)
        return;
    prepared->finish();
    m_retired.push_back(std::move(*prepared));
    prepared.reset();
}

void StatementCache::retireFailed(QSqlQuery &&query, bool inTransaction)
{
    // Moving into a local makes the early return destroy the query here instead of in the caller.
    QSqlQuery failed = std::move(query);
    if (!inTransaction)
        return; // freed here
    failed.finish();
    m_retired.push_back(std::move(failed));
}

void StatementCache::freeRetired()
{
    m_retired.clear();
}

void StatementCache::clear()
{
    m_retired.clear();
    m_bySql.clear();
    m_entries.clear();
}

} // namespace db
