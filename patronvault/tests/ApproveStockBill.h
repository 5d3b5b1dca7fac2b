#pragma once
#include "db/Connection.h"
#include "db/StoredProc.h"
#include <QString>
#include <utility>

// Calls a stock bill's approval procedure as the bill windows do; gives @ErrCode and @ErrStr.
inline std::pair<int, QString> approveStockBill(db::Connection &conn, const QString &procedure, const QString &number,
                                                const QString &approver)
{
    db::StoredProc proc(&conn, procedure);
    proc.setParam("@DanJuHM", number);
    proc.setParam("@ShenHeRBM", approver);
    proc.setParam("@ErrCode", -1);
    proc.setParam("@ErrStr", QVariant());
    proc.execProc();
    return {proc.param("@ErrCode").toInt(), proc.param("@ErrStr").toString()};
}
