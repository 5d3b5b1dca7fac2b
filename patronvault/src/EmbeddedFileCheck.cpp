#include "patronvault/EmbeddedFileCheck.h"
#include "patronvault/Schema.h"
#include "db/DbError.h"
#include "db/SqliteFile.h"

namespace patronvault {

void refuseForeignDatabaseFile(const QString &file, const db::SqliteFileContents &contents)
{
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

} // namespace patronvault
