#pragma once
#include <QByteArray>
#include <QString>

// Files at a database's path that are neither empty nor a database of this
// system, for the tests that such a file is refused and left as it was.
namespace db::testing {

enum class ForeignFile {
    OtherSqliteDatabase, // another program's SQLite database: one table, one row
    NotSqlite,           // a text file
};
inline constexpr ForeignFile kForeignFiles[] = {ForeignFile::OtherSqliteDatabase, ForeignFile::NotSqlite};

const char *describe(ForeignFile kind);

// Writes the file anew; throws DbError when it cannot.
void writeForeignFile(const QString &path, ForeignFile kind);

// Damages a database file of this system the way a failing disk does: the
// first page of the table T_收银员 is overwritten with other bytes, while the
// schema pages stay readable. Throws DbError when it cannot.
void damageDatabaseFile(const QString &path);

// SHA-256 of the file's bytes; empty when it cannot be read.
QByteArray fileDigest(const QString &path);

} // namespace db::testing
