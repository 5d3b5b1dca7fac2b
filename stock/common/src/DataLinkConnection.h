#pragma once
#include <QString>

namespace db {
class Connection;
}

namespace stock {

// What a data-link connection string says, in the terms of the connection dialog.
struct DataLinkSettings {
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    QString databaseFile; // SQLite
    QString server;       // PostgreSQL
    QString database;     // PostgreSQL
    QString user;         // PostgreSQL

    // Provider "PostgreSQL" (any case) gives the server engine; anything else the
    // SQLite fields. Passwords in the text are ignored.
    static DataLinkSettings fromConnectionString(const QString &text);
    // "Provider=SQLite;Data Source=<file>" or
    // "Provider=PostgreSQL;Data Source=<server>;Initial Catalog=<database>;User ID=<user>".
    QString toConnectionString() const;
};

// Opens conn on the database a data-link file names and readies it for the stock
// programs (schema upgrades, stored procedures). SQLite: a relative database file
// is taken from baseDir; the file must exist. PostgreSQL: the server, database
// (default Patronvault) and login of the file, as db::Connection takes them.
// Throws db::DbError (connection, login, schema) or std::runtime_error (file);
// conn stays closed on failure.
void openDataLink(db::Connection &conn, const QString &dataLinkPath, const QString &baseDir);

} // namespace stock
