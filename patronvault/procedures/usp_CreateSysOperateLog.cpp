/*
 * Builds the definition of a procedure that appends one operator action to operator_log, pairing
 * its parameter names with the lambda that does the insert.
 */
#include "ProcedureParams.h"
#include "db/Connection.h"

namespace patronvault::proc {

// Writes one row of the operator log with the current local time; returns 0.
db::ProcedureDef usp_CreateSysOperateLog()
{
    const QString userName = QStringLiteral("@UserName");
    const QString userId = QStringLiteral("@UserID");
    const QString operType = QStringLiteral("@OperType");
    const QString operDesc = QStringLiteral("@OperDesc");
    // Captures by value because the returned definition outlives these local names; references
    // would dangle.
    auto fn = [=](db::ProcCall &call) {
        // Values bind by position, so their order must follow the column list, name before ID.
        call.connection().execute(
            QStringLiteral("INSERT INTO operator_log (logged_at, user_name, user_id, oper_type, oper_desc) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {nowText(call.connection()), textParam(call, userName, 8), textParam(call, userId, 6),
             textParam(call, operType, 20), textParam(call, operDesc, 254)});
        return 0;
    };
    return {fn, {userName, userId, operType, operDesc}};
}

} // namespace patronvault::proc
