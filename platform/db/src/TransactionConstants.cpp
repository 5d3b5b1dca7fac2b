/*
 * Keeps values by key with their source tables and drops them by finding table names in statement
 * text, so noteStatement must see each writing statement for the kept values to stay current.
 */
#include "TransactionConstants.h"
#include <algorithm>

namespace db {

namespace {

bool onlyReads(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    // A SELECT with FOR UPDATE counts as a possible write, and so does a statement starting with
    // WITH.
    return text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("FOR UPDATE"), Qt::CaseInsensitive);
}

} // namespace

const QVariant *TransactionConstants::find(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    return it == m_entries.constEnd() ? nullptr : &it->value;
}

void TransactionConstants::keep(const QString &key, const QStringList &tables, const QVariant &value)
{
    m_entries.insert(key, {tables, value});
}

void TransactionConstants::noteStatement(const QString &sql)
{
    if (m_entries.isEmpty() || onlyReads(sql))
        return;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const bool named = std::any_of(it->tables.cbegin(), it->tables.cend(), [&](const QString &table) {
            // A plain substring test: a write to order_item also drops values read from order, at
            // the cost of reading them again.
            return sql.contains(table, Qt::CaseInsensitive);
        });
        it = named ? m_entries.erase(it) : std::next(it);
    }
}

void TransactionConstants::clear()
{
    m_entries.clear();
}

} // namespace db
