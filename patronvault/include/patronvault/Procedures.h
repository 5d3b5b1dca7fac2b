#pragma once
#include "db/Procedure.h"

namespace patronvault {

// The stored procedures of the database by exact name, for
// db::Connection::setProcedures().
const db::ProcedureTable &procedures();

} // namespace patronvault
