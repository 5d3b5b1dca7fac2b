#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

// What lies at the path of an embedded database, found without writing a byte
// to it: nothing, an empty file, a file that is no SQLite database, or a
// SQLite database with its tables (the engine's own sqlite_* tables left out).
struct SqliteFileContents {
    enum class Kind { Missing, Empty, NotSqlite, Database };
    Kind kind = Kind::Missing;
    QStringList tables;
    int otherObjects = 0; // views, indexes and triggers
};

// Reads the file read-only. Throws DbError when it cannot be read: no access,
// a damaged database, or one locked beyond the busy timeout.
SqliteFileContents inspectSqliteFile(const QString &path);

// Judges an embedded database file by what it holds before a connection
// writes to it (Connection::open); throws to refuse it.
using EmbeddedFileCheck = std::function<void(const QString &file, const SqliteFileContents &contents)>;

} // namespace db
