#include "DailyReportRows.h"
#include "ProcedureParams.h"

namespace patronvault::proc {

// The daily business report of one cashier (see dailyReportRows):
// @RoomType, @BillType, @BalanceID (the cashier's code, 6). Returns 0 and the rows.
db::ProcedureDef QX_000024()
{
    const QString roomType = QStringLiteral("@RoomType");
    const QString billType = QStringLiteral("@BillType");
    const QString code = QStringLiteral("@BalanceID");
    auto fn = [=](db::ProcCall &call) {
        const QString cashier = textParam(call, code, 6).toString();
        call.setResult(dailyReportRows(call.connection(), call.integer(roomType), call.integer(billType), &cashier));
        return 0;
    };
    return {fn, {roomType, billType, code}};
}

} // namespace patronvault::proc
