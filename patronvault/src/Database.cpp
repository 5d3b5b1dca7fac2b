/*
 * Opens a database and brings it to the state the program needs. The callback given to conn.open
 * refuses unsuitable files; prepareDatabase then migrates the schema, makes sure of a work date,
 * converts clear text passwords and attaches the procedures. The schema check for transactions is
 * lifted during this and set at the end, when the version should match.
 */
#include "patronvault/Database.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/EmbeddedFileCheck.h"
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
    // Unequal in either direction is refused, so a newer schema is turned away as well as an older
    // one.
    if (held != expected)
        throw db::DbError(QStringLiteral("The database now has schema version %1, but this program works with "
                                         "version %2 (another program has changed the database): nothing was "
                                         "written. Use the program that matches the database on this workstation.")
                              .arg(held)
                              .arg(expected));
}

void prepareDatabase(db::Connection &conn)
{
    if (!conn.isOpen())
        throw db::DbError(QStringLiteral("The database connection is not open."));
    conn.setTransactionCheck({}); // the upgrade below changes the version
    migrate(conn);
    // Needs the business_day table, so it follows migrate.
    ensureWorkDate(conn, databaseNow(conn));
    try {
        convertClearTextPasswords(conn);
    } catch (const db::DbError &) {
        // Passed on unchanged; the handler below turns other standard exceptions into DbError, so
        // callers have one type to catch.
        throw;
    } catch (const std::exception &e) {
        throw db::DbError(QString::fromLocal8Bit(e.what()));
    }
    conn.setProcedures(&procedures());
    conn.setTransactionCheck(requireProgramSchema);
}

void openDatabase(db::Connection &conn)
{
    // A missing or empty file passes both checks here. The foreign check goes first, so a file of
    // another kind is reported as such and not as damaged.
    conn.open([](const QString &file, const db::SqliteFileContents &contents) {
        refuseForeignDatabaseFile(file, contents);
        refuseDamagedDatabaseFile(file, contents, IntegrityCheck::Quick);
    });
    prepareDatabase(conn);
}

void openExistingDatabase(db::Connection &conn, IntegrityCheck depth)
{
    conn.open([depth](const QString &file, const db::SqliteFileContents &contents) {
        // Comes first because the two checks after it accept a missing or empty file.
        refuseNewDatabaseFile(file, contents);
        refuseForeignDatabaseFile(file, contents);
        refuseDamagedDatabaseFile(file, contents, depth);
    });
    prepareDatabase(conn);
}

} // namespace patronvault
