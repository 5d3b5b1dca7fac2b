#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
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

// The names a procedure that takes goods from stock locks before its
// transaction (db::ProcedureDef::keysFirst), one per stock row of `warehouse`
// it takes: sales of the same goods would otherwise undo each other on their
// stock rows, sales of other goods run beside it.
QStringList saleStockKeys(const QString &warehouse, const QStringList &codes);

// saleStockKeys of the goods lines (菜类统计代码 "02") of `bill` not cancelled,
// read as they are now. Reads only.
QStringList saleStockKeysOfBill(db::Connection &conn, const QString &warehouse, const QVariant &bill);

enum class StockCheck { Enough, NoStockRow, TooLow };

// Takes the goods of a sale out of `warehouse`, item by item in the order
// of their first line, checking as it goes that the warehouse holds them
// (lines of one item count together): SR_Store.KuCunShu goes down by each
// line's quantity, in a batch-managed warehouse from the batches in receipt
// order (SR_StoreBatch.RuKuXL) with the average cost of a warehouse with
// costs per batch kept up to date; each line (or batch share of a line)
// gets its issue row in the account books SR_AccountSum (DanJuLB 4, YeWuLB
// 3, DanJuHM = billNo, MingXiXL = the line's number). Returns NoStockRow
// (an item without stock row) or TooLow (less stock, in a batch-managed
// warehouse less in the batches, than the item's lines) having written only
// part: run it inside a savepoint. Reads no stock row but those it takes from.
StockCheck issueSaleStock(db::Connection &conn, const QString &warehouse, const QString &billNo,
                          const QList<SoldGoods> &goods, const QString &at);

} // namespace patronvault::proc
