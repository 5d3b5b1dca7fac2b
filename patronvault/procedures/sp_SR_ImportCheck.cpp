// Approval of a stock-in bill: the lines go into the warehouse's stock (and
// batches), with their costs, each movement in the account books.
#include "patronvault/StockBillApproval.h"
#include "patronvault/StockDecimal.h"
#include "db/Connection.h"
#include <QDate>
#include <QSqlQuery>
#include <stdexcept>

namespace patronvault::proc {

namespace {

// Puts an approved stock-in bill's goods into the warehouse. stockBillApproval is handed
// importStock, which reads the warehouse's settings and the bill's lines, checks every line, then
// checks, receives and books them one by one, and last marks the source document. The warehouse's
// batch and cost settings decide which checks apply and how the stock row's cost is worked out.
// Quantities and costs are whole numbers of ten-thousandths throughout. A refusal in the second
// pass comes after earlier lines were written, and importStock does not undo them itself.
const int kStockInBill = 1; // DanJuLB

// Refusals of the procedure's own checks.
enum ImportRefusal {
    kWarehouseInvalid = 10,
    kQuantityInvalid = 11,
    kBatchMissing = 12,
    kExpiryInvalid = 13,
    kCostMissing = 14,
    kBatchExpiryDiffers = 15,
    kBatchCostDiffers = 16,
};

struct Warehouse {
    // Stays -1 when the warehouse has no row, so importStock refuses an unknown code by the same
    // test as an unknown kind.
    int kind = -1;  // KuFangLB: 0 main, 1 sales
    bool batches = false; // ChuKuFS <> 0
    int costing = 0; // JiJiaFS
    // Both settings are needed: a warehouse with costing 2 to 5 but no batches gets the moving
    // average in receiveLine.
    bool batchCosts() const { return batches && costing >= 2 && costing <= 5; }
};

struct Line {
    int lineNo = 0;
    QString code, name, unit, batch, expiry;
    qint64 quantity = 0;
    // Optional so that a missing cost, which checkLine refuses where costs are kept, stays
    // distinct from a cost of zero, which it accepts.
    std::optional<qint64> cost; // RuKuCBDJ
    qint64 price = 0;
};

// Reads a column without a value as 0; the line's cost bypasses this because there the difference
// matters.
qint64 decimalOf(const QVariant &column)
{
    return decimalFromColumn(column).value_or(0);
}

// (sum of quantity x cost) / (sum of quantity) in ten-thousandths, rounded
// once, half away from zero. total must not be 0.
qint64 averageCost(__int128 quantityTimesCost, __int128 total)
{
    // The sign is set aside so that the rounding below works on magnitudes: -5 / 2 becomes 5 / 2,
    // rounds to 3 and returns as -3. The sums are 128-bit because a product of two 64-bit decimals
    // can overflow 64 bits.
    const bool negative = (quantityTimesCost < 0) != (total < 0);
    const __int128 a = quantityTimesCost < 0 ? -quantityTimesCost : quantityTimesCost;
    const __int128 b = total < 0 ? -total : total;
    __int128 q = a / b;
    if ((a % b) * 2 >= b)
        ++q;
    // Tested before narrowing to qint64. An average beyond the limit leaves as an exception, not
    // as a refusal.
    if (q > kDecimalLimit)
        throw std::overflow_error("Arithmetic overflow error converting expression to data type numeric.");
    return qint64(negative ? -q : q);
}

QList<Line> readLines(db::Connection &conn, const QString &number)
{
    QSqlQuery q = conn.query(QStringLiteral("SELECT MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, XiaoQi, ShuLiang, "
                                            "RuKuCBDJ, LingShouDJ FROM SR_ImportDetail WHERE RuKuDH = ? ORDER BY MingXiXL"),
                             {number});
    // Read whole before writing: a server connection runs one statement at a time.
    QList<Line> lines;
    while (q.next()) {
        Line l;
        l.lineNo = q.value(0).toInt();
        l.code = q.value(1).toString();
        l.name = q.value(2).toString();
        l.unit = q.value(3).toString();
        // Trimmed here once, so a batch of blanks counts as empty in checkLine and the same text
        // is used for lookup and insert.
        l.batch = q.value(4).toString().trimmed();
        l.expiry = q.value(5).toString().trimmed();
        l.quantity = decimalOf(q.value(6));
        l.cost = decimalFromColumn(q.value(7));
        l.price = decimalOf(q.value(8));
        lines.append(l);
    }
    return lines;
}

// The line's checks against the stored batch; nothing when it may go in.
std::optional<ApprovalRefusal> checkLine(db::Connection &conn, const QString &warehouse, const Warehouse &w, int type,
                                         const Line &l)
{
    const bool anyQuantity = w.kind == 1 && type == 0; // direct stock-in of a sales warehouse
    // Only the direct stock-in of a sales warehouse may carry zero or a negative quantity; a line
    // of -20000 takes 2.0000 units out.
    if (!anyQuantity && l.quantity <= 0)
        return ApprovalRefusal{kQuantityInvalid, QStringLiteral("商品【%1】数量不能小于等于零！").arg(l.name)};
    if (w.costing != 0 && !l.cost)
        return ApprovalRefusal{kCostMissing, QStringLiteral("商品【%1】进价不能为空！").arg(l.name)};
    if (!w.batches)
        return std::nullopt;
    if (l.batch.isEmpty())
        return ApprovalRefusal{kBatchMissing, QStringLiteral("商品【%1】批号不能为空！").arg(l.name)};
    // An empty expiry fails here too. The fixed format also matters for the comparison with the
    // stored expiry below, which is plain text equality.
    if (!QDate::fromString(l.expiry, QStringLiteral("yyyy-MM-dd")).isValid())
        return ApprovalRefusal{kExpiryInvalid, QStringLiteral("商品【%1】效期无效！").arg(l.name)};
    // Stock is not part of the condition, so a batch whose row is down to zero still binds later
    // receipts to its expiry and cost.
    QSqlQuery stored = conn.query(QStringLiteral("SELECT XiaoQi, ChengBenDJ FROM SR_StoreBatch "
                                                 "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ?"),
                                  {warehouse, l.code, l.batch});
    if (!stored.next())
        return std::nullopt;
    const QString expiry = stored.value(0).toString();
    const qint64 cost = decimalOf(stored.value(1));
    if (expiry != l.expiry)
        return ApprovalRefusal{kBatchExpiryDiffers,
                               QStringLiteral("商品【%1】库存中已存在批号为%2效期为%3的商品，同批号商品效期必须相同！")
                                   .arg(l.name, l.batch, expiry)};
    // Exact to the last ten-thousandth: 12.5000 against 12.5001 is refused. This holds for every
    // costing other than 0, including one cost per goods.
    if (w.costing != 0 && cost != l.cost.value_or(0))
        return ApprovalRefusal{kBatchCostDiffers,
                               QStringLiteral("商品【%1】库存中已存在批号为%2进价为%3的商品，同批号商品进价必须相同！")
                                   .arg(l.name, l.batch, decimalToText(cost))};
    return std::nullopt;
}

// SR_Store.ChengBenDJ of a warehouse with costs per batch: the average of the batches in stock.
void keepBatchAverage(db::Connection &conn, const QString &warehouse, const QString &code)
{
    // Batches at or below zero are left out; when none remains, the stock row keeps its last cost.
    __int128 total = 0;
    __int128 amount = 0;
    conn.forEachRow(QStringLiteral("SELECT KuCunShu, ChengBenDJ FROM SR_StoreBatch "
                                   "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu > 0"),
                    {warehouse, code}, [&](const QSqlQuery &q) {
                        const qint64 quantity = decimalOf(q.value(0));
                        total += quantity;
                        amount += __int128(quantity) * decimalOf(q.value(1));
                    });
    if (total > 0)
        conn.execute(QStringLiteral("UPDATE SR_Store SET ChengBenDJ = ? WHERE KuFangBM = ? AND ShangPinBM = ?"),
                     {averageCost(amount, total), warehouse, code});
}

// Receives one line into SR_Store (and its batch).
void receiveLine(db::Connection &conn, const QString &warehouse, const Warehouse &w, const Line &l, const QString &at)
{
    const qint64 cost = w.costing == 0 ? 0 : l.cost.value_or(0);
    // The update below writes totals computed from this read, so the row must not change in
    // between. A second line of the same goods reads what the first one wrote.
    const QVariantList store = conn.firstRow(QStringLiteral("SELECT KuCunShu, ChengBenDJ FROM SR_Store "
                                                            "WHERE KuFangBM = ? AND ShangPinBM = ?"),
                                             {warehouse, l.code});
    const bool exists = !store.isEmpty();
    const qint64 before = exists ? decimalOf(store.at(0)) : 0;
    const qint64 costBefore = exists ? decimalOf(store.at(1)) : 0;
    // A new row starts empty so that the update below serves both cases. Only a new row takes the
    // line's selling price; an existing one keeps its own.
    if (!exists)
        conn.execute(QStringLiteral("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
                                    "VALUES (?, ?, 0, 0, ?)"),
                     {warehouse, l.code, l.price});
    const qint64 after = before + l.quantity;
    qint64 storeCost = costBefore;
    // With 10.0000 in stock at 2.0000, receiving 5.0000 at 3.0000 gives 3500000000 / 150000, so
    // 2.3333. With no stock or negative stock before, the line's cost is taken as it is, which
    // also keeps a zero total away from averageCost.
    if (w.costing != 0 && !w.batchCosts()) {
        // One cost per goods: the moving weighted average, rounded once. A
        // line that takes stock away (a sales warehouse's correction) leaves it.
        if (l.quantity > 0)
            storeCost = before > 0 ? averageCost(__int128(before) * costBefore + __int128(l.quantity) * cost, after) : cost;
    }
    conn.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = ?, ChengBenDJ = ? WHERE KuFangBM = ? AND ShangPinBM = ?"),
                 {after, storeCost, warehouse, l.code});
    if (!w.batches)
        return;
    // The affected row count tells whether the batch exists. A topped-up batch keeps its cost,
    // expiry, receipt date and place in the order.
    const int added = conn.execute(QStringLiteral("UPDATE SR_StoreBatch SET KuCunShu = KuCunShu + ? "
                                                  "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ?"),
                                   {l.quantity, warehouse, l.code, l.batch});
    if (added == 0) {
        // The first batch of the goods gets 1, later ones the highest plus 1. Stock-out takes
        // batches in this order, so the number decides which leaves first.
        const int sequence = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(RuKuXL), 0) + 1 FROM SR_StoreBatch "
                                                        "WHERE KuFangBM = ? AND ShangPinBM = ?"),
                                         {warehouse, l.code})
                                 .toInt();
        conn.execute(QStringLiteral("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, "
                                    "RuKuRQ, RuKuXL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {warehouse, l.code, l.batch, l.expiry, cost, l.quantity, at, sequence});
    }
    // Must follow the batch write, since the average is read back from the batch rows; until then
    // the stock row holds its old cost.
    if (w.batchCosts())
        keepBatchAverage(conn, warehouse, l.code);
}

// The source document of types 1-4 stays consumed (saving the bill consumed it).
void keepSourceConsumed(db::Connection &conn, const StockBillToApprove &bill, const Warehouse &w)
{
    const QVariant source = conn.scalar(QStringLiteral("SELECT LaiYuanDH FROM SR_Import WHERE RuKuDH = ?"), {bill.number});
    const QString number = source.toString().trimmed();
    if (number.isEmpty() || bill.type == 0)
        return;
    // A type 1 bill into a main warehouse comes from a purchase plan, the other sourced bills from
    // a stock-out bill. Only state 2 moves to 3, so a source already at 3 is left alone and no
    // match is not an error.
    if (bill.type == 1 && w.kind == 0)
        conn.execute(QStringLiteral("UPDATE SR_PurchasePlan SET DanJuZT = 3 WHERE CaiGouDH = ? AND DanJuZT = 2"), {number});
    else
        conn.execute(QStringLiteral("UPDATE SR_Export SET DanJuZT = 3 WHERE ChuKuDH = ? AND DanJuZT = 2"), {number});
}

std::optional<ApprovalRefusal> importStock(db::Connection &conn, const StockBillToApprove &bill)
{
    Warehouse w;
    {
        // The block ends the query before the next statement runs on the connection.
        QSqlQuery q = conn.query(QStringLiteral("SELECT KuFangLB, ChuKuFS, JiJiaFS FROM SR_Sys_StoreRoom WHERE KuFangBM = ?"),
                                 {bill.warehouse});
        if (q.next()) {
            w.kind = q.value(0).toInt();
            w.batches = q.value(1).toInt() != 0;
            w.costing = q.value(2).toInt();
        }
    }
    if (w.kind != 0 && w.kind != 1)
        return ApprovalRefusal{kWarehouseInvalid, QStringLiteral("库房类别无效！")};
    const QList<Line> lines = readLines(conn, bill.number);
    // Every line is checked against the stock before any of them goes in; a
    // second line of a batch the bill itself brings is checked as it goes in.
    for (const Line &l : lines) {
        if (const auto refusal = checkLine(conn, bill.warehouse, w, bill.type, l))
            return refusal;
    }
    // Two lines bringing the same new batch at 12.0000 and 13.0000 both pass the first loop, as
    // nothing is stored yet; here the second meets the batch just received and is refused.
    for (const Line &l : lines) {
        if (const auto refusal = checkLine(conn, bill.warehouse, w, bill.type, l))
            return refusal;
        receiveLine(conn, bill.warehouse, w, l, bill.at);
        // Books the line's own cost, not the stock row's new average, and names a batch only where
        // the warehouse keeps them.
        recordStockMovement(conn, {bill.warehouse, true, kStockInBill, bill.type, bill.number, l.lineNo, l.code, l.name,
                                   l.unit, w.batches ? QVariant(l.batch) : QVariant(),
                                   l.quantity, w.costing == 0 ? 0 : l.cost.value_or(0), l.price, bill.at});
    }
    // Reached only when every line went in, so a refused bill does not touch its source here.
    keepSourceConsumed(conn, bill, w);
    return std::nullopt;
}

} // namespace

db::ProcedureDef sp_SR_ImportCheck()
{
    return stockBillApproval({QStringLiteral("SR_Import"), QStringLiteral("RuKuDH"), QStringLiteral("RuKuLB"),
                              QStringLiteral("SR_ImportDetail")},
                             importStock);
}

} // namespace patronvault::proc
