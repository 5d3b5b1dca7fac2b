#pragma once
#include <QString>

namespace db {

// Where a server name (Data Source) points:
//  - "(local)" or empty: the embedded SQLite file <baseDir>/data/<catalog>.sqlite;
//  - a name ending in ".sqlite"/".db", or an absolute path that is no
//    existing folder: that SQLite file (a relative path is taken from baseDir);
//  - anything else is a PostgreSQL server: "host", "address", "host:port",
//    "[v6 address]:port", or an existing absolute Unix-socket folder,
//    optionally followed by ":port".
struct ServerAddress {
    bool embedded = true;
    QString file; // embedded
    bool makeFolder = false; // embedded default: the data folder is created when missing
    QString host; // server: host name, address or socket folder
    int port = -1; // server; -1: the engine's default
};

// Throws DbError for an unusable catalog name of the embedded engine or a bad port.
ServerAddress parseServerName(const QString &server, const QString &catalog, const QString &baseDir);

} // namespace db
