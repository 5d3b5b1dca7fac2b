#pragma once
#include "db/DbError.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

// The engine's message of a failed statement.
QString engineMessage(const QSqlError &error);

// The DbError of a statement whose server session ended, the engine's message appended.
DbError connectionLostError(const QString &engineMessage);

// The DbError of a failed statement; a server's serialization failure or
// deadlock, and the embedded engine's "database is locked", are retryable.
DbError engineError(const QSqlError &error);

// A value as it is handed to the engine: dates and times become the text
// forms the database compares ('yyyy-MM-dd', 'yyyy-MM-dd HH:mm:ss').
QVariant boundValue(const QVariant &value);

// A statement text with its placeholders ('?' and ':name' outside literals,
// quoted names and comments) rewritten to '?', the form the engines take;
// valueNames names the value of each '?': a ':name' placeholder's name, or empty
// for a '?'.
struct StatementForm {
    QString text;
    QList<QString> valueNames;
};
StatementForm statementForm(const QString &sql);

// The values of a  in order (see PlaceholderValues); throws
// DbError when one is missing or positional values are left over.
QVariantList orderedValues(const StatementForm &form, const QVariantList &positional,
                           const QList<QPair<QString, QVariant>> &named = {});

// Throws DbError when db is not open.
void requireOpen(const QSqlDatabase &db);

// Prepares sql on db (a text without placeholders runs as it is), binds its placeholders ('?' and ':name', see
// PlaceholderValues) and runs it forward-only. Named values are keyed by the
// name without its ':'. Throws DbError. A prepared statement that failed is
// handed to keepFailed first when one is given (a server cannot free it inside
// the transaction it failed in), else freed at once.
QSqlQuery runStatement(const QSqlDatabase &db, const QString &sql,
                       const QVariantList &positional,
                       const QList<QPair<QString, QVariant>> &named = {},
                       const std::function<void(QSqlQuery &&)> &keepFailed = {});

} // namespace db
