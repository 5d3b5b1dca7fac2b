#include "PasswordInput.h"
#include <QFile>
#include <QStringDecoder>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Bounds of what is read: a password line, and the whole password file.
constexpr qsizetype kMaxLineBytes = 4096;
constexpr qsizetype kMaxFileBytes = 64 * 1024;

QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A password is UTF-8 text; bytes that are not (another encoding, a cut
// character) are refused rather than replaced, which would store a password
// nobody can type.
QString passwordText(const QByteArray &bytes, const QString &what)
{
    if (bytes.contains('\0'))
        throw std::runtime_error(QStringLiteral("the password of %1 holds a NUL byte").arg(what).toStdString());
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw std::runtime_error(
            QStringLiteral("the password of %1 is not valid UTF-8 text").arg(what).toStdString());
    return text;
}

// One line of standard input, without its end; none at the end of the input.
// A line longer than kMaxLineBytes is refused before more of it is read.
std::optional<QByteArray> readStdinLine()
{
    QByteArray line;
    int c = 0;
    while ((c = std::cin.get()) != std::char_traits<char>::eof() && c != '\n') {
        if (line.size() == kMaxLineBytes)
            throw std::runtime_error(QStringLiteral("a line of standard input is longer than %1 bytes")
                                         .arg(kMaxLineBytes)
                                         .toStdString());
        line.append(char(c));
    }
    if (c == std::char_traits<char>::eof() && line.isEmpty())
        return std::nullopt;
    return withoutLineEnd(line);
}

// The terminal as it was before a hidden prompt. A signal that ends the
// program during the prompt puts it back first; the handler can reach it only
// through static storage.
termios savedTerminal{};

void restoreTerminalAndResignal(int signal)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// While it lives, the signals that end the program restore the terminal first.
class TerminalRestoredOnSignals {
public:
    TerminalRestoredOnSignals()
    {
        struct sigaction action {};
        action.sa_handler = restoreTerminalAndResignal;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kCount; ++i) {
            sigaction(kSignals[i], nullptr, &m_previous[i]);
            if (m_previous[i].sa_handler != SIG_IGN)
                sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~TerminalRestoredOnSignals()
    {
        for (int i = 0; i < kCount; ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    TerminalRestoredOnSignals(const TerminalRestoredOnSignals &) = delete;
    TerminalRestoredOnSignals &operator=(const TerminalRestoredOnSignals &) = delete;

private:
    static constexpr int kCount = 4;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction m_previous[kCount] {};
};

// Prompts on standard error and reads one line from the terminal without echo.
std::optional<QByteArray> promptHidden(const QString &prompt)
{
    std::cerr << prompt.toStdString() << std::flush;
    std::optional<QByteArray> line;
    if (tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        const TerminalRestoredOnSignals restoreOnSignals;
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        line = readStdinLine();
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    } else {
        line = readStdinLine();
    }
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
    // Read to one byte past the bound: a device without end (/dev/zero) is refused too.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        throw std::runtime_error(QStringLiteral("the password file %1 holds more than %2 bytes")
                                     .arg(file)
                                     .arg(kMaxFileBytes)
                                     .toStdString());
    QList<QByteArray> lines = bytes.split('\n');
    // A final line break ends the last line; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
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
        return passwordText(m_fileLines->at(lineNo - 1), what);
    }
    if (isatty(STDIN_FILENO)) {
        const auto first = promptHidden(QStringLiteral("Password of %1: ").arg(what));
        const auto again = first ? promptHidden(QStringLiteral("Repeat the password of %1: ").arg(what))
                                 : std::nullopt;
        if (!first || !again)
            throw std::runtime_error(QStringLiteral("no password of %1 was entered").arg(what).toStdString());
        if (*first != *again)
            throw std::runtime_error(QStringLiteral("the two entries for %1 differ").arg(what).toStdString());
        return passwordText(*first, what);
    }
    const auto line = readStdinLine();
    if (!line)
        throw std::runtime_error(QStringLiteral("standard input has no line %1 (the password of %2)")
                                     .arg(lineNo)
                                     .arg(what)
                                     .toStdString());
    return passwordText(*line, what);
}
