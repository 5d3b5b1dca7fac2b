#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Where the admin program reads passwords from: the lines of a file, or
// standard input (one password per line; on a terminal it prompts with echo
// off and asks twice). Passwords are never taken from the command line.
class PasswordInput {
public:
    // Reads standard input.
    PasswordInput();
    // Reads the lines of file; throws std::runtime_error when it cannot be read.
    explicit PasswordInput(const QString &file);

    // The next password; what names whose password it is (in prompts and
    // errors). Throws std::runtime_error when there is none, it is not valid
    // UTF-8 or the two entries on a terminal differ. A signal that ends the
    // program at a terminal prompt leaves the terminal's echo on.
    QString next(const QString &what);

private:
    std::optional<QList<QByteArray>> m_fileLines;
    int m_used = 0;
};
