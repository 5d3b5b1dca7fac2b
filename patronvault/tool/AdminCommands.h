#pragma once
#include <QString>

class PasswordInput;

// Commands of the admin program. Each throws std::runtime_error (or
// db::DbError) with a message for the administrator when it fails.

// Where a command works: a database file, or the database `catalog` on the
// server `server` (a server name as in DBConnSrv.ini). The server login comes
// from etc/Credentials.ini [Database] UserID/Password beside the program,
// else from the environment (PGUSER, PGPASSWORD).
struct DatabaseTarget {
    QString file; // empty: the server
    QString server;
    QString catalog = QStringLiteral("Patronvault");

    QString describe() const;
};

// Creates a new database with the schema and the system operator "000000";
// with demo also the demo venue. Refuses an existing file, or a database on
// the server that already holds a schema. A file is built under a temporary
// name beside it and moved into place only when complete; on a server the
// database is created when missing and filled in one transaction.
void createDatabase(const DatabaseTarget &target, bool demo, PasswordInput &passwords);

// Stores a new password for operator code in an existing database (upgraded first).
void setPassword(const DatabaseTarget &target, const QString &code, PasswordInput &passwords);

// Applies the schema versions an existing database lacks; returns the version it has then.
int upgradeDatabase(const DatabaseTarget &target);

// Loads master data CSV files into an existing database (upgraded first), in
// one transaction; each path is a file named as in MasterData.h or a folder,
// whose files of those names are taken. Returns the number of rows loaded.
int loadMasterData(const DatabaseTarget &target, const QStringList &paths);

// The master data table of fileName ("goods.csv") as CSV text.
QByteArray listMasterData(const DatabaseTarget &target, const QString &fileName);

// Writes every master data table into folder as the files loadMasterData
// reads; refuses to overwrite a file. Returns the files written.
QStringList exportMasterData(const DatabaseTarget &target, const QString &folder);
