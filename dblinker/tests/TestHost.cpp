// A host program for the tests: loads libdblinker.so by name, hands it a
// connection and prints what became of it, one "key=value" per line.
//   dblinker_testhost [--open-first CONNECTION_STRING]
#include "db/Connection.h"
#include "db/DbError.h"
#include "dblinker/dblinker.h"
#include <QCoreApplication>
#include <QTextStream>
#include <dlfcn.h>

// Exit code 2 means the run stopped before the call into the library. After that call the code is
// 0 even when the result is false or the query fails, so a test has to read the printed lines.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();

    db::Connection connection;
    const qsizetype openFirst = args.indexOf(QStringLiteral("--open-first"));
    // indexOf gives -1 for a missing flag, and position 0 is the program itself, so the flag
    // counts from 1 on. With the flag at 1, args needs three entries; a flag without a value is
    // ignored.
    if (openFirst > 0 && openFirst + 1 < args.size()) {
        try {
            connection.setConnectionString(args.at(openFirst + 1));
            connection.open();
        } catch (const db::DbError &e) {
            out << "host-error=" << e.message() << '\n';
            return 2;
        }
        out << "before=" << connection.databaseFile() << '\n';
    }

    // RTLD_NOW binds the library's undefined functions here, so an unresolved one ends as a
    // load-error line and not in the middle of the later call.
    void *library = dlopen("libdblinker.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        out << "load-error=" << dlerror() << '\n';
        return 2;
    }
    auto connect = reinterpret_cast<ConnectionToSQLServerFn>(dlsym(library, "ConnectionToSQLServer"));
    if (connect == nullptr) {
        out << "load-error=" << dlerror() << '\n';
        return 2;
    }

    const bool result = connect(&connection, 0xdeadbeefu);
    out << "result=" << (result ? 1 : 0) << '\n'
        << "open=" << (connection.isOpen() ? 1 : 0) << '\n'
        << "file=" << connection.databaseFile() << '\n'
        << "connectionString=" << connection.connectionString() << '\n';
    for (const char *key : {"Data Source", "Initial Catalog", "User ID", "Password"})
        out << "value:" << key << '=' << connection.value(QString::fromLatin1(key)) << '\n';
    if (connection.isOpen()) {
        try {
            out << "query=" << connection.scalar(QStringLiteral("select 40 + 2")).toInt() << '\n';
        } catch (const db::DbError &e) {
            out << "query-error=" << e.message() << '\n';
        }
    }
    connection.close();
    out.flush();
    dlclose(library);
    return 0;
}
