#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data-access layer; what() carries the engine's message.
// A retryable error (a serialization failure or deadlock of a server
// transaction, or the embedded file still locked by another writer after the
// busy wait) means the transaction must be rolled back: running the whole
// transaction again may succeed. A lost connection (the server went
// away or ended the session) took any open transaction with it; the
// connection opens again on its next statement.
class DbError : public std::runtime_error {
public:
    enum class Kind { Failure, Retryable, ConnectionLost };

    explicit DbError(const QString &message, Kind kind = Kind::Failure)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}
    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }
    bool isRetryable() const { return m_kind == Kind::Retryable; }
    bool isConnectionLost() const { return m_kind == Kind::ConnectionLost; }

private:
    QString m_message;
    Kind m_kind;
};

} // namespace db
