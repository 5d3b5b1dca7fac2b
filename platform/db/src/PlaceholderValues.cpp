/*
 * Matches placeholders to values by one index into the positional list, which next() and named()
 * both advance. The two lists are held by reference and must outlive the object. Named values left
 * unused are not reported.
 */
#include "PlaceholderValues.h"
#include "db/DbError.h"

namespace db {

PlaceholderValues::PlaceholderValues(const QVariantList &positional,
                                     const QList<QPair<QString, QVariant>> &named)
    : m_positional(positional), m_named(named)
{
}

QVariant PlaceholderValues::next()
{
    if (m_next >= m_positional.size())
        throw DbError(QStringLiteral("参数%1没有给值。").arg(m_next + 1));
    return m_positional.at(m_next++);
}

QVariant PlaceholderValues::named(const QString &name)
{
    for (const auto &[key, value] : m_named) {
        if (key == name)
            return value;
    }
    // Looked up before drawing a new value: with positional 7 and 8, the names a, b, a get 7, 8,
    // 7.
    const auto it = m_taken.constFind(name);
    if (it != m_taken.constEnd())
        return it.value();
    if (m_next >= m_positional.size())
        throw DbError(QStringLiteral("参数:%1没有给值。").arg(name));
    const QVariant value = m_positional.at(m_next++);
    m_taken.insert(name, value);
    return value;
}

void PlaceholderValues::requireAllUsed() const
{
    if (m_next < m_positional.size())
        throw DbError(QStringLiteral("给出了%1个参数值，语句中有%2个参数。")
                          .arg(m_positional.size())
                          .arg(m_next));
}

} // namespace db
