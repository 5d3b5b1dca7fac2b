#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace db {

class Connection;

// Runs `update`, an UPDATE of one row at most, and hands back `column` of the
// row it changed; nothing when it changed none. Where other writers may wait
// for the row, in one statement (UPDATE ... RETURNING), so that the row is
// held no longer than it must be. Where the transaction writes alone
// (writesAlone), as the update and then `readBack`, a SELECT of the column by
// the row's key: SQLite keeps a statement journal for a write with RETURNING,
// which costs more than the read. Statements are the program's own, never
// input. Throws DbError, also when no transaction is open.
std::optional<QVariant> updateOneRow(Connection &conn, const QString &update, const QVariantList &params,
                                     const QString &column, const QString &readBack, const QVariantList &readBackParams);

} // namespace db
