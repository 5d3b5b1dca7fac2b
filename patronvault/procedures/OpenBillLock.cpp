#include "OpenBillLock.h"
#include "db/Connection.h"

namespace patronvault::proc {

bool lockOpenBill(db::Connection &conn, const QVariant &bill)
{
    return conn.execute(QStringLiteral("UPDATE T_帐单库 SET 帐单状态代码 = 0 WHERE 帐单号 = ? AND 帐单状态代码 = 0"),
                        {bill})
           == 1;
}

} // namespace patronvault::proc
