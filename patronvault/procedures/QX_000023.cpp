#include "DailyReportRows.h"
#include "ProcedureParams.h"

namespace patronvault::proc {

// The daily business report of all cashiers (see dailyReportRows):
// @RoomType, @BillType. Returns 0 and the rows.
db::ProcedureDef QX_000023()
{
    const QString roomType = QStringLiteral("@RoomType");
    const QString billType = QStringLiteral("@BillType");
    auto fn = [=](db::ProcCall &call) {
        call.setResult(dailyReportRows(call.connection(), call.integer(roomType), call.integer(billType), nullptr));
        return 0;
    };
    return {fn, {roomType, billType}};
}

} // namespace patronvault::proc
