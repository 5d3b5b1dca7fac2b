/*
 * Answers whether a bill is open and, where others may write too, holds its row.
 */
#include "OpenBillLock.h"
#include "db/Connection.h"
#include "db/TransactionLocks.h"

namespace patronvault::proc {

bool lockOpenBill(db::Connection &conn, const QVariant &bill)
{
    if (db::writesAlone(conn)) // nobody writes beside it: reading is enough
        return conn.scalar(QStringLiteral("SELECT 1 FROM T_帐单库 WHERE 帐单号 = ? AND 帐单状态代码 = 0"), {bill})
            .isValid();
    // One affected row means the bill exists and was still open.
    return conn.execute(QStringLiteral("UPDATE T_帐单库 SET 帐单状态代码 = 0 WHERE 帐单号 = ? AND 帐单状态代码 = 0"),
                        {bill})
           == 1;
}

} // namespace patronvault::proc
