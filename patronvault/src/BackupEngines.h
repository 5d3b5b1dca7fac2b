#pragma once
#include <QString>

namespace db {
class Connection;
}

// The engines' halves of Backup.h; the callers have checked the engine.
namespace patronvault::backupengines {

// The backups write the file's content into part (a file beside it, see
// backupfiles::PartFile) and check it; file names it in messages.
void sqliteBackup(db::Connection &conn, const QString &part, const QString &file);
void sqliteCheck(const QString &file);
void sqliteRestore(db::Connection &conn, const QString &file);

void postgresBackup(db::Connection &conn, const QString &part, const QString &file);
void postgresCheck(db::Connection &conn, const QString &file);
void postgresRestore(db::Connection &conn, const QString &file);

// Opens conn again after a failed restore; a failure to open (a full disk,
// say) is only reported on standard error: the restore's own error counts.
void reopenAfterFailure(db::Connection &conn);

// Throws BackupError unless a database of this system (schema_version and
// T_收银员 present: hasTables) at a schema version the program knows.
void checkContent(const QString &what, bool hasTables, int version);

} // namespace patronvault::backupengines
