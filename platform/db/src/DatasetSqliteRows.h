#pragma once
#include "DatasetImpl.h"
#include "SqlStatement.h"

namespace db {

// Reads the rows of a statement straight from SQLite into compact cells that
// read as Qt's SQLite driver converts them, and the column names as it names
// them. Returns false, having run nothing, when db is not SQLite or the statement cannot run as given (it does not prepare, holds
// several statements, its placeholders do not match the values, a value is of
// a type bound otherwise): the driver then runs it and reports what is wrong.
// Throws DbError, with the driver's message, when stepping fails.
bool fetchSqliteRows(const QSqlDatabase &db, const StatementForm &form, const QVariantList &values,
                     bool hiddenRowid, FetchedRows &result);

} // namespace db
