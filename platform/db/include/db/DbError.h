#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data-access layer; what() carries the engine's message.
// A retryable error (a serialization failure or deadlock of a server
// transaction) left the transaction rolled back by the engine: running the
// whole transaction again may succeed.
class DbError : public std::runtime_error {
public:
    enum class Kind { Failure, Retryable };

    explicit DbError(const QString &message, Kind kind = Kind::Failure)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}
    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }
    bool isRetryable() const { return m_kind == Kind::Retryable; }

private:
    QString m_message;
    Kind m_kind;
};

} // namespace db
