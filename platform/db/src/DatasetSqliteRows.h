#pragma once
#include "DatasetImpl.h"
#include "SqlStatement.h"

namespace db {

// Reads the rows of a statement straight from SQLite, each value converted as
// Qt's SQLite driver converts it (integers as qlonglong, reals as double, text
// as QString, blobs as QByteArray, NULL as a null QString), and the column
// names as it names them. Returns false, having run nothing, when db is not
// SQLite or the statement cannot run as given (it does not prepare, holds
// several statements, its placeholders do not match the values, a value is of
// a type bound otherwise): the driver then runs it and reports what is wrong.
// Throws DbError, with the driver's message, when stepping fails.
bool fetchSqliteRows(const QSqlDatabase &db, const StatementForm &form, const QVariantList &values,
                     bool hiddenRowid, QStringList &columns, std::vector<DatasetRow> &rows);

} // namespace db
