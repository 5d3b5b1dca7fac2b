#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

// Values read once within one transaction and kept until it ends, each with
// the tables it was read from; a statement that may write one of those
// tables drops the value, so that nothing the transaction changed itself is
// served stale.
class TransactionConstants {
public:
    // The kept value of key, or nullptr.
    const QVariant *find(const QString &key) const;
    void keep(const QString &key, const QStringList &tables, const QVariant &value);
    // Drops the values read from a table that sql may write (any statement
    // but a plain SELECT that names the table).
    void noteStatement(const QString &sql);
    void clear();

private:
    struct Entry {
        QStringList tables;
        QVariant value;
    };
    QHash<QString, Entry> m_entries;
};

} // namespace db
