#include "ProcedureParams.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/DailyCycle.h"
#include "db/Connection.h"
#include "db/TransactionLocks.h"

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
        const QString recorded = workDate(conn);
        // From here to the commit callers take the numbers, and roll the day forward, one at a time.
        db::lockTables(conn, {QString::fromLatin1(kBillNumberLock)});
        // Only a closing (which runs alone) or a roll forward changes a business day of today or later.
        const QString day = !recorded.isEmpty() && recorded >= today.toString(QStringLiteral("yyyy-MM-dd"))
                                ? recorded
                                : rollWorkDateForward(conn, today);
        const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
        const QVariantList cashier = {textParam(call, userId, 6), textParam(call, userName, 8)};
        // The insert tests the number against the open day's bills by their
        // key, not by a read of the bill table's newest page, which every
        // sale writes.
        QString number;
        do {
            number = nextBillNumber(conn, date);
        } while (conn.execute(QStringLiteral("INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码) "
                                             "VALUES (?, ?, ?, ?, 0) ON CONFLICT (帐单号) DO NOTHING"),
                              QVariantList{number, day} + cashier)
                 == 0);
        call.setOut(accountNo, number);
        return 0;
    };
    return {fn, {userName, userId, accountNo}, {}, db::Isolation::ReadCommitted};
}

} // namespace patronvault::proc
