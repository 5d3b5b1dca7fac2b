#include "ProcedureParams.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/DailyCycle.h"
#include "db/Connection.h"

namespace patronvault::proc {

// Opens a new bill of the open business day for the sales screen: inserts
// the open bill row (帐单状态代码 0) and returns its number in @AccountNo.
// While a bill of an earlier business day is left in T_帐单库 the previous
// day is not closed: @AccountNo stays empty, nothing is written and the
// result is -3. Otherwise the result is 0.
db::ProcedureDef usp_CreateAccount()
{
    const QString userName = QStringLiteral("@UserName");
    const QString userId = QStringLiteral("@UserID");
    const QString accountNo = QStringLiteral("@AccountNo");
    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        const QDate today = businessDateOf(databaseNow(conn));
        if (previousDayOpen(conn, today)) {
            call.setOut(accountNo, QString());
            return -3;
        }
        const QString day = rollWorkDateForward(conn, today);
        const QString number = nextBillNumber(conn, QDate::fromString(day, QStringLiteral("yyyy-MM-dd")));
        conn.execute(QStringLiteral("INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码) "
                                    "VALUES (?, ?, ?, ?, 0)"),
                     {number, day, textParam(call, userId, 6), textParam(call, userName, 8)});
        call.setOut(accountNo, number);
        return 0;
    };
    return {fn, {userName, userId, accountNo}};
}

} // namespace patronvault::proc
