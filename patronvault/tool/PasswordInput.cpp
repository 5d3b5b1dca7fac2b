#include "PasswordInput.h"
#include <QFile>
#include <iostream>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

QString withoutLineEnd(QString line)
{
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

std::optional<QString> readStdinLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return withoutLineEnd(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

// Prompts on standard error and reads one line from the terminal without echo.
std::optional<QString> promptHidden(const QString &prompt)
{
    std::cerr << prompt.toStdString() << std::flush;
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const std::optional<QString> line = readStdinLine();
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << std::endl;
    return line;
}

} // namespace

PasswordInput::PasswordInput() = default;

PasswordInput::PasswordInput(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read the password file %1: %2")
                                     .arg(file, f.errorString())
                                     .toStdString());
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // A final line break ends the last line; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line = withoutLineEnd(line);
    m_fileLines = lines;
}

QString PasswordInput::next(const QString &what)
{
    const int lineNo = ++m_used;
    if (m_fileLines) {
        if (lineNo > m_fileLines->size())
            throw std::runtime_error(QStringLiteral("the password file has no line %1 (the password of %2)")
                                         .arg(lineNo)
                                         .arg(what)
                                         .toStdString());
        return m_fileLines->at(lineNo - 1);
    }
    if (isatty(STDIN_FILENO)) {
        const auto first = promptHidden(QStringLiteral("Password of %1: ").arg(what));
        const auto again = first ? promptHidden(QStringLiteral("Repeat the password of %1: ").arg(what))
                                 : std::nullopt;
        if (!first || !again)
            throw std::runtime_error(QStringLiteral("no password of %1 was entered").arg(what).toStdString());
        if (*first != *again)
            throw std::runtime_error(QStringLiteral("the two entries for %1 differ").arg(what).toStdString());
        return *first;
    }
    const auto line = readStdinLine();
    if (!line)
        throw std::runtime_error(QStringLiteral("standard input has no line %1 (the password of %2)")
                                     .arg(lineNo)
                                     .arg(what)
                                     .toStdString());
    return *line;
}
