#include "ProcedureParams.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/DailyCycle.h"
#include "db/Connection.h"

namespace patronvault::proc {

// The open business day as text 'yyyy-MM-dd' in @WorkDay, after the
// roll-forward (a day without bills needs no closing). Returns 0.
db::ProcedureDef usp_GetWorkDay()
{
    const QString workDay = QStringLiteral("@WorkDay");
    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        call.setOut(workDay, rollWorkDateForward(conn, businessDateOf(databaseNow(conn))));
        return 0;
    };
    return {fn, {workDay}};
}

} // namespace patronvault::proc
