#pragma once
#include <QString>
#include <stdexcept>

namespace print {

// A failure of printing or of writing an output file; what() carries the text
// the platform gave (no printer, printer fault, file not writable).
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace print
