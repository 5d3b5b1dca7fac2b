/*
 * Traces the statements SQLite runs on a connection and appends their texts to a list until the
 * object is destroyed; the destructor uses the raw handle, so the connection must stay open that
 * long.
 */
#include "StatementCounter.h"
#include <QSqlDriver>
#include <QVariant>
#include <cstring>
#include <sqlite3.h>

StatementCounter::StatementCounter(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    // SQLite keeps one trace callback per connection, so a second counter on the same one would
    // replace this.
    sqlite3_trace_v2(static_cast<sqlite3 *>(m_handle), SQLITE_TRACE_STMT, &StatementCounter::onStatement, this);
}

StatementCounter::~StatementCounter()
{
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3 *>(m_handle), 0, nullptr, nullptr);
}

int StatementCounter::onStatement(unsigned, void *self, void *, void *text)
{
    const char *sql = static_cast<const char *>(text);
    // Statements run by triggers arrive as "-- ..." comments: not counted.
    if (sql && std::strncmp(sql, "--", 2) != 0)
        static_cast<StatementCounter *>(self)->m_texts << QString::fromUtf8(sql);
    return 0;
}
