// patronvault: creates Tillora databases and sets operator passwords.
#include "AdminCommands.h"
#include "PasswordInput.h"
#include "db/DbError.h"
#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace {

const char *const kUsage =
    "usage: patronvault create FILE [--password-file F]\n"
    "       patronvault demo FILE [--password-file F]\n"
    "       patronvault set-password FILE CODE [--password-file F]\n"
    "\n"
    "create        makes a new database FILE with its schema and the system\n"
    "              operator 000000 (every right)\n"
    "demo          the same, plus the demo venue and its cashier 000001\n"
    "set-password  stores a new password for operator CODE in FILE\n"
    "\n"
    "Passwords are read one per line from standard input, or from the lines of\n"
    "the file F; never from the command line:\n"
    "  create        line 1: the system operator's password\n"
    "  demo          line 1: the system operator's, line 2: the cashier's\n"
    "  set-password  line 1: the new password\n"
    "On a terminal each password is asked for twice, without echo.\n"
    "create and demo never overwrite an existing FILE.\n";

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

int usageError(const QString &message)
{
    std::cerr << "patronvault: " << message.toStdString() << "\n\n" << kUsage;
    return kUsageError;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::cout << kUsage;
        return 0;
    }

    const QString command = args.first();
    QStringList positional;
    std::optional<QString> passwordFile;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--password-file")) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("--password-file needs a file name"));
            passwordFile = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--password-file="))) {
            passwordFile = arg.mid(static_cast<qsizetype>(qstrlen("--password-file=")));
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return usageError(QStringLiteral("unknown option %1").arg(arg));
        } else {
            positional << arg;
        }
    }

    const bool create = command == QLatin1String("create") || command == QLatin1String("demo");
    const bool setPw = command == QLatin1String("set-password");
    if (!create && !setPw)
        return usageError(QStringLiteral("unknown command %1").arg(command));
    const qsizetype expected = create ? 1 : 2;
    if (positional.size() < expected)
        return usageError(QStringLiteral("%1 needs %2").arg(command, create ? "FILE" : "FILE and CODE"));
    if (positional.size() > expected)
        return usageError(QStringLiteral("too many arguments; passwords are read from standard input "
                                         "or --password-file, never from the command line"));

    try {
        PasswordInput passwords = passwordFile ? PasswordInput(*passwordFile) : PasswordInput();
        if (create) {
            createDatabase(positional.at(0), command == QLatin1String("demo"), passwords);
            std::cout << "created " << positional.at(0).toStdString() << "\n";
        } else {
            setPassword(positional.at(0), positional.at(1), passwords);
            std::cout << "password of operator " << positional.at(1).toStdString() << " changed\n";
        }
    } catch (const db::DbError &e) {
        std::cerr << "patronvault: " << e.message().toStdString() << "\n";
        return kFailed;
    } catch (const std::exception &e) {
        std::cerr << "patronvault: " << e.what() << "\n";
        return kFailed;
    }
    return 0;
}
