#include "patronvault/Database.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/Operators.h"
#include "patronvault/Procedures.h"
#include "patronvault/Schema.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/SqliteFile.h"
#include <QDateTime>
#include <stdexcept>

namespace patronvault {

void requireProgramSchema(db::Connection &conn)
{
    // Every database prepared by this program has the version table: one
    // statement, no look into the catalogue, at the start of each transaction.
    const int held = conn.scalar(QStringLiteral("SELECT MAX(version) FROM %1").arg(schemaVersionTable())).toInt();
    const int expected = latestSchemaVersion();
    if (held != expected)
        throw db::DbError(QStringLiteral("The database now has schema version %1, but this program works with "
                                         "version %2 (another program has changed the database): nothing was "
                                         "written. Use the program that matches the database on this workstation.")
                              .arg(held)
                              .arg(expected));
}

namespace {

// Refuses an embedded database file that is neither empty nor one of ours,
// before anything (the engine's WAL switch included) writes to it.
void checkEmbeddedFile(const db::Connection &conn)
{
    const QString file = conn.embeddedFile();
    if (file.isEmpty())
        return;
    const db::SqliteFileContents contents = db::inspectSqliteFile(file);
    switch (contents.kind) {
    case db::SqliteFileContents::Kind::Missing:
    case db::SqliteFileContents::Kind::Empty:
        return;
    case db::SqliteFileContents::Kind::NotSqlite:
        throw db::DbError(QStringLiteral("The file %1 is not a SQLite database; it was left unchanged.").arg(file));
    case db::SqliteFileContents::Kind::Database:
        if (contents.tables.contains(schemaVersionTable(), Qt::CaseInsensitive)
            || (contents.tables.isEmpty() && contents.otherObjects == 0))
            return;
        throw db::DbError(QStringLiteral("The SQLite database %1 is not a Patronvault database; it was left "
                                         "unchanged.").arg(file));
    }
}

} // namespace

void prepareDatabase(db::Connection &conn)
{
    if (!conn.isOpen())
        throw db::DbError(QStringLiteral("The database connection is not open."));
    conn.setTransactionCheck({}); // the upgrade below changes the version
    migrate(conn);
    ensureWorkDate(conn, databaseNow(conn));
    try {
        convertClearTextPasswords(conn);
    } catch (const db::DbError &) {
        throw;
    } catch (const std::exception &e) {
        throw db::DbError(QString::fromLocal8Bit(e.what()));
    }
    conn.setProcedures(&procedures());
    conn.setTransactionCheck(requireProgramSchema);
}

void openDatabase(db::Connection &conn)
{
    checkEmbeddedFile(conn);
    conn.open();
    prepareDatabase(conn);
}

} // namespace patronvault
