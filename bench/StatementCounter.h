#pragma once
#include <QSqlDatabase>
#include <QStringList>

// Counts the statements an embedded (SQLite) connection runs while the object
// lives, and keeps their texts; on a server connection it counts nothing
// (active() is false).
class StatementCounter {
public:
    explicit StatementCounter(const QSqlDatabase &db);
    ~StatementCounter();
    StatementCounter(const StatementCounter &) = delete;
    StatementCounter &operator=(const StatementCounter &) = delete;

    bool active() const { return m_handle != nullptr; }
    int count() const { return int(m_texts.size()); }
    const QStringList &texts() const { return m_texts; }

private:
    static int onStatement(unsigned type, void *self, void *statement, void *text);
    void *m_handle = nullptr;
    QStringList m_texts;
};
