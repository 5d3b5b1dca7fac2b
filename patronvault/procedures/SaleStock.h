#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace patronvault::proc {

// One goods line of a front desk sale: the item code (SR_Store.ShangPinBM),
// the quantity in the warehouse's unit and the selling price per unit, both
// as stock decimals (ten-thousandths).
struct SoldGoods {
    int lineNo = 0; // the line's number within the bill, from 1
    QString code;
    QString name;
    QString unit;
    qint64 quantity = 0;
    qint64 price = 0;
};

// The table a serializable procedure that takes goods from stock locks first
// (db::ProcedureDef::lockedFirst): two such sales of the same goods would
// otherwise undo each other on their stock rows. A read-committed one waits
// for the rows themselves (issueSaleStock).
inline constexpr char kSaleStockLock[] = "sale_stock_lock";

enum class StockCheck { Enough, NoStockRow, TooLow };

// Whether `warehouse` holds the goods of the sale; lines of one item count
// together. Reads only.
StockCheck checkSaleStock(db::Connection &conn, const QString &warehouse, const QList<SoldGoods> &goods);

// Takes the goods of a checked sale out of `warehouse`: SR_Store.KuCunShu
// goes down by each line's quantity, in a batch-managed warehouse from the
// batches in receipt order (SR_StoreBatch.RuKuXL) with the average cost of
// a warehouse with costs per batch kept up to date; each line (or batch
// share of a line) gets its issue row in the account books SR_AccountSum
// (DanJuLB 4, YeWuLB 3, DanJuHM = billNo, MingXiXL = the line's number).
// Returns false, having written only part, when the stock no longer covers
// a line: run it inside a savepoint. Items are taken in code order, each by
// an update of its stock row before its batches are read: in a read-committed
// transaction that update holds the item's other sales back until the end
// of the transaction, and two sales of the same items cannot wait for each
// other.
bool issueSaleStock(db::Connection &conn, const QString &warehouse, const QString &billNo,
                    const QList<SoldGoods> &goods, const QString &at);

} // namespace patronvault::proc
