#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db {

// Hands out the values of a statement's placeholders: '?' takes the next
// positional value; ':name' takes the named value, or else the next positional
// value (a repeated name keeps the value it got first). Throws DbError when a
// value is missing.
class PlaceholderValues {
public:
    PlaceholderValues(const QVariantList &positional, const QList<QPair<QString, QVariant>> &named);

    QVariant next();
    QVariant named(const QString &name);
    // Throws DbError when positional values were left over.
    void requireAllUsed() const;

private:
    const QVariantList &m_positional;
    const QList<QPair<QString, QVariant>> &m_named;
    QHash<QString, QVariant> m_taken;
    qsizetype m_next = 0;
};

} // namespace db
