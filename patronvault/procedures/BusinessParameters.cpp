/*
 * Loads the settings that steer a sale, one function for the business parameters and one for a
 * single warehouse. Both read through the transaction's cache and copy the columns by position, so
 * a SELECT list, its size check and the row indexes have to change together.
 */
#include "BusinessParameters.h"
#include "db/Connection.h"
#include <QSqlQuery>
#include <QVariantList>

namespace patronvault::proc {

BusinessParameters businessParameters(db::Connection &conn)
{
    const QVariantList row =
        conn.transactionConstant(QStringLiteral("patronvault:T_经营参数"), {QStringLiteral("T_经营参数")}, [&] {
                return QVariant(conn.firstRow(QStringLiteral(
                    "SELECT 商品执行单价, 启用仓库, 启用应收与实收差额限制, 实收与应收差额限制金额, "
                    "消费多少取得一积分 FROM T_经营参数 ORDER BY ID LIMIT 1")));
            }).toList();
    BusinessParameters p;
    // A table without a row yields an empty list and so the struct's defaults.
    if (row.size() != 5)
        return p;
    p.sellingPrice = row[0].toString();
    p.stockInUse = row[1].toInt() == 1;
    p.allowanceOn = row[2].toInt() == 1;
    p.allowanceUnits = row[3].toLongLong();
    p.consumptionPerPoint = row[4].toLongLong();
    return p;
}

WarehouseSettings warehouseSettings(db::Connection &conn, const QString &code)
{
    // The warehouse code is part of the key; without it, a second warehouse read in the same
    // transaction would get the first one's settings.
    const QVariantList row = conn.transactionConstant(QStringLiteral("patronvault:SR_Sys_StoreRoom:") + code,
                                                      {QStringLiteral("SR_Sys_StoreRoom")}, [&] {
                                                          // A statement prepared once per connection.
                                                          return QVariant(conn.firstRow(
                                                              QStringLiteral("SELECT KuFangLB, ChuKuFS, JiJiaFS "
                                                                             "FROM SR_Sys_StoreRoom WHERE KuFangBM = ?"),
                                                              {code}));
                                                      })
                                 .toList();
    WarehouseSettings w;
    if (row.size() != 3)
        return w;
    w.smallUnits = row[0].toInt() == 1;
    w.batches = row[1].toInt() != 0;
    const int costing = row[2].toInt();
    // ChuKuFS 1 with JiJiaFS 3 gives costs per batch; ChuKuFS 0 with JiJiaFS 3 does not, as there
    // are no batches to carry them.
    w.batchCosts = w.batches && costing >= 2 && costing <= 5;
    return w;
}

} // namespace patronvault::proc
