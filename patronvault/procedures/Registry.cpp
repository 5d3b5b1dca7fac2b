/*
 * Turns the procedure list into a lookup table keyed by each procedure's own identifier, built on
 * the first call and shared by reference afterwards.
 */
#include "patronvault/Procedures.h"

namespace patronvault {

namespace proc {
#define PATRONVAULT_PROCEDURE(name) db::ProcedureDef name();
#include "ProcedureList.h"
#undef PATRONVAULT_PROCEDURE
} // namespace proc

const db::ProcedureTable &procedures()
{
    static const db::ProcedureTable table = {
#define PATRONVAULT_PROCEDURE(name) {QStringLiteral(#name), proc::name()},
#include "ProcedureList.h"
#undef PATRONVAULT_PROCEDURE
    };
    return table;
}

} // namespace patronvault
