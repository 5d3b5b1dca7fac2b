#pragma once
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace patronvault::proc {

// The business parameters (the first T_经营参数 row) the procedures go by,
// read once per transaction (db::Connection::transactionConstant). No row:
// all empty, off and 0. Throws DbError.
struct BusinessParameters {
    QString sellingPrice;          // 商品执行单价
    bool stockInUse = false;       // 启用仓库 = 1
    bool allowanceOn = false;      // 启用应收与实收差额限制 = 1
    qint64 allowanceUnits = 0;     // 实收与应收差额限制金额
    qint64 consumptionPerPoint = 0; // 消费多少取得一积分
};
BusinessParameters businessParameters(db::Connection &conn);

// The settings of a warehouse (SR_Sys_StoreRoom) a sale goes by, read once
// per transaction. A missing warehouse counts as a plain sales warehouse.
struct WarehouseSettings {
    bool smallUnits = true;  // KuFangLB 1: a sales warehouse counts small units
    bool batches = false;    // ChuKuFS <> 0
    bool batchCosts = false; // and JiJiaFS 2-5: costs per batch
};
WarehouseSettings warehouseSettings(db::Connection &conn, const QString &code);

} // namespace patronvault::proc
