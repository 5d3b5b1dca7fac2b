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

// Turns the command line of an administration tool into one checked command and runs it. main
// sorts the arguments into options and positional words, fills a DatabaseTarget from them, and
// checks the whole combination before any command function is called. Just one branch then runs:
// the master data and upgrade branches return by themselves, while creating a database and setting
// a password share one PasswordInput. Bad usage leaves through usageError, and an exception from a
// command becomes one line on standard error.
const char *const kUsage =
    "usage: patronvault create DATABASE [--password-file F]\n"
    "       patronvault demo DATABASE [--password-file F]\n"
    "       patronvault set-password DATABASE CODE [--password-file F]\n"
    "       patronvault upgrade DATABASE\n"
    "       patronvault load-master DATABASE PATH...\n"
    "       patronvault list-master DATABASE FILE\n"
    "       patronvault export-master DATABASE FOLDER\n"
    "DATABASE is a FILE, or --server NAME [--catalog NAME] for a database on a\n"
    "PostgreSQL server (NAME as SQLServerName in DBConnSrv.ini: host, host:port,\n"
    "address or Unix-socket folder; catalog default Patronvault). The server\n"
    "login is UserID/Password of [Database] in etc/Credentials.ini beside this\n"
    "program, else PGUSER/PGPASSWORD from the environment.\n"
    "\n"
    "create        makes a new database with its schema and the system\n"
    "              operator 000000 (every right); on a server it creates the\n"
    "              database when it is missing\n"
    "demo          the same, plus the demo venue and its cashier 000001\n"
    "set-password  stores a new password for operator CODE\n"
    "upgrade       applies the schema versions the database lacks\n"
    "load-master   loads stock master data from UTF-8 CSV files with a header\n"
    "              row (each PATH a file or a folder holding them): users.csv,\n"
    "              warehouses.csv, suppliers.csv, categories.csv, goods.csv,\n"
    "              code-lists.csv, switches.csv; rows with a code already there\n"
    "              are updated; one fault anywhere stores nothing\n"
    "list-master   writes one of those tables (FILE, e.g. goods.csv) as CSV\n"
    "export-master writes every one of those files into FOLDER\n"
    "\n"
    "Passwords are read one per line from standard input, or from the lines of\n"
    "the file F; never from the command line:\n"
    "  create        line 1: the system operator's password\n"
    "  demo          line 1: the system operator's, line 2: the cashier's\n"
    "  set-password  line 1: the new password\n"
    "On a terminal each password is asked for twice, without echo.\n"
    "create and demo never overwrite an existing database.\n";

// Exit codes: 1 means a command was started and threw, 2 means the arguments were refused
// beforehand; 0 is success or help.
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Returns the exit code so that main can report and leave in one statement; writing to standard
// error keeps standard output for results.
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
    // Help is recognised only as the first argument; after a command, "--help" is refused as an
    // unknown option.
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::cout << kUsage;
        return 0;
    }

    const QString command = args.first();
    QStringList positional;
    std::optional<QString> passwordFile;
    DatabaseTarget target;
    bool onServer = false;
    bool catalogGiven = false;
    // "--name VALUE" or "--name=VALUE"; false when args.at(i) is not that option.
    auto option = [&](qsizetype &i, const char *name, QString &value, bool &missing) {
        const QString flag = QString::fromLatin1(name);
        const QString &arg = args.at(i);
        if (arg == flag) {
            // An option at the end of the line is still reported as matched, with missing set, so
            // the caller can name it in the error.
            missing = i + 1 >= args.size();
            if (!missing)
                value = args.at(++i);
            return true;
        }
        // The '=' belongs to the comparison, so "--serverx" does not match "--server".
        // "--server=db1" yields "db1", and "--server=" yields an empty value that does not count
        // as missing.
        if (arg.startsWith(flag + u'=')) {
            value = arg.mid(flag.size() + 1);
            return true;
        }
        return false;
    };
    // Starts after the command. Options and positional words may be mixed in any order, and the
    // last of a repeated option wins.
    for (qsizetype i = 1; i < args.size(); ++i) {
        // Bound before option() moves i on to the value, so the "needs a value" message below
        // names the option.
        const QString &arg = args.at(i);
        QString value;
        bool missing = false;
        if (option(i, "--password-file", value, missing)) {
            passwordFile = value;
        } else if (option(i, "--server", value, missing)) {
            onServer = true;
            target.server = value;
        } else if (option(i, "--catalog", value, missing)) {
            catalogGiven = true;
            target.catalog = value;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            // A lone "-" counts as a positional word, but "--" is refused here like any other
            // unknown option.
            return usageError(QStringLiteral("unknown option %1").arg(arg));
        } else {
            positional << arg;
        }
        if (missing)
            return usageError(QStringLiteral("%1 needs a value").arg(arg));
    }

    const bool create = command == QLatin1String("create") || command == QLatin1String("demo");
    const bool setPw = command == QLatin1String("set-password");
    const bool upgrade = command == QLatin1String("upgrade");
    const bool loadMaster = command == QLatin1String("load-master");
    const bool listMaster = command == QLatin1String("list-master");
    const bool exportMaster = command == QLatin1String("export-master");
    const bool masterData = loadMaster || listMaster || exportMaster;
    if (!create && !setPw && !upgrade && !masterData)
        return usageError(QStringLiteral("unknown command %1").arg(command));
    // onServer records that the option was present, so a blank name is refused instead of passing
    // for no server.
    if (onServer && target.server.trimmed().isEmpty())
        return usageError(QStringLiteral("--server needs a server name"));
    // Checked after the loop because --catalog may stand before --server.
    if (catalogGiven && (!onServer || target.catalog.trimmed().isEmpty()))
        return usageError(QStringLiteral("--catalog names a database on a --server"));
    if (passwordFile && (upgrade || masterData))
        return usageError(QStringLiteral("%1 reads no passwords").arg(command));
    // The file comes first unless the database is on a server; set-password
    // also takes CODE, the master data commands their paths.
    const qsizetype expected = (onServer ? 0 : 1) + (setPw || masterData ? 1 : 0);
    const char *needs = setPw ? "DATABASE and CODE"
                        : loadMaster ? "DATABASE and PATH..."
                        : listMaster ? "DATABASE and FILE"
                        : exportMaster ? "DATABASE and FOLDER"
                                       : "DATABASE";
    // Guarantees that the first() and at(0) calls below find an element.
    if (positional.size() < expected)
        return usageError(QStringLiteral("%1 needs %2").arg(command, QLatin1String(needs)));
    if (positional.size() > expected && masterData && !loadMaster)
        return usageError(QStringLiteral("too many arguments"));
    if (positional.size() > expected && !masterData)
        return usageError(QStringLiteral("too many arguments; passwords are read from standard input "
                                         "or --password-file, never from the command line"));
    if (!onServer) {
        // An empty name would otherwise mean the default database beside this program.
        if (positional.first().trimmed().isEmpty())
            return usageError(QStringLiteral("DATABASE must name a file"));
        // Taking the file out leaves the code, paths, file or folder at the front, exactly as with
        // --server, so the branches below need not tell the two apart.
        target.file = positional.takeFirst();
    }

    try {
        if (loadMaster) {
            const int rows = loadMasterData(target, positional);
            std::cout << "loaded " << rows << " rows into " << target.describe().toStdString() << "\n";
            return 0;
        }
        if (listMaster) {
            // Only the CSV text goes to standard output, with no status line, so it can be
            // redirected into a file.
            std::cout << listMasterData(target, positional.at(0)).toStdString();
            return 0;
        }
        if (exportMaster) {
            // The names are printed after the whole export has returned; if it throws, none are.
            for (const QString &file : exportMasterData(target, positional.at(0)))
                std::cout << "wrote " << file.toStdString() << "\n";
            return 0;
        }
        if (upgrade) {
            const int version = upgradeDatabase(target);
            std::cout << target.describe().toStdString() << " is at schema version " << version << "\n";
            return 0;
        }
        // Built only for the commands that need passwords. An unreadable password file throws
        // here, before the database is created or changed.
        PasswordInput passwords = passwordFile ? PasswordInput(*passwordFile) : PasswordInput();
        if (create) {
            // The flag is all that separates demo from create here; the reader itself is passed
            // because demo takes two passwords.
            createDatabase(target, command == QLatin1String("demo"), passwords);
            std::cout << "created " << target.describe().toStdString() << "\n";
        } else {
            setPassword(target, positional.at(0), passwords);
            std::cout << "password of operator " << positional.at(0).toStdString() << " changed\n";
        }
    } catch (const db::DbError &e) {
        // This handler must stay ahead of the std::exception one, which would otherwise catch
        // DbError too, as its base class.
        std::cerr << "patronvault: " << e.message().toStdString() << "\n";
        return kFailed;
    } catch (const std::exception &e) {
        std::cerr << "patronvault: " << e.what() << "\n";
        return kFailed;
    }
    return 0;
}
