#pragma once
#include <QString>

// The data-link file DataLink.udl beside each stock program, in the standard
// format: UTF-16LE text with a byte order mark, CRLF line ends,
//
//   [oledb]
//   ; Everything after this line is an OLE DB initstring
//   Provider=SQLite;Data Source=/srv/tillora/data/Patronvault.sqlite
//
// The connection string names the engine in Provider: "SQLite" with the database
// file in Data Source (a relative path is taken from the program's folder), or
// "PostgreSQL" with the server in Data Source, the database in Initial Catalog and
// the login in User ID. Passwords are never written: a server login takes the
// Password of a file written by hand, else the engine's own password store.
namespace stock {

inline const QString kDataLinkFileName = QStringLiteral("DataLink.udl");

// The connection string of a data-link file: the first line after the comment
// line that is not empty. Throws std::runtime_error when the file cannot be
// read or is not a data-link file (one larger than 64 KiB is not).
QString readDataLinkFile(const QString &path);

// Writes the file whole (the file created anew). Throws std::runtime_error when
// it cannot be written.
void writeDataLinkFile(const QString &path, const QString &connectionString);

// The bytes of a data-link file holding the connection string.
QByteArray dataLinkFileBytes(const QString &connectionString);

} // namespace stock
