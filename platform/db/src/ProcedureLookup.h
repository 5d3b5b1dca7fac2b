#pragma once
#include "db/Connection.h"
#include "db/Procedure.h"

namespace db {

// The procedure registered on conn under its exact name; throws DbError naming it.
const ProcedureDef &findProcedure(const Connection &conn, const QString &name);

} // namespace db
