// Approval of a stock-take bill: the counted quantities become the
// warehouse's stock; see "Approving a stock bill" in patronvault/README.md.
#include "patronvault/StockBillApproval.h"
#include "patronvault/StockDecimal.h"
#include "db/Connection.h"
#include <QSet>
#include <QSqlQuery>

namespace patronvault::proc {

namespace {

// Replaces a warehouse's recorded stock with the quantities counted on a stock-take bill.
// countStock loads the warehouse's settings and the bill's lines, and a refusal leaves before
// anything is written. Each line then goes through applyCount, which sets the stock and returns
// what was there before. An ordinary count books that difference as a stock movement; an opening
// count clears the warehouse's account sums first and books whole balances once every line is
// applied. The batch setting decides throughout whether a line stands for an article or for one
// batch of it.
constexpr int kStockTake = 3; // DanJuLB
constexpr int kOpeningCount = 0;

// Each code leaves with its message in an ApprovalRefusal. The warehouse is tested first, then the
// lines in order, so with several errors the earliest faulty line decides, not the lowest code.
enum TallybookRefusal {
    kWarehouseMissing = 10,
    kNegativeCount = 11,
    kBatchMissing = 12,
    kCountedTwice = 13,
};

struct Warehouse {
    bool smallUnits = false; // KuFangLB 1
    bool batches = false;    // ChuKuFS <> 0
    // With 1 a counted cost goes to the SR_Store row, with 2 to 5 to the SR_StoreBatch row; with
    // other values a count changes no existing cost.
    int costing = 0;         // JiJiaFS
};

// One bill line, also used by bookOpeningBalances to describe an uncounted item. The fields are
// filled by position in linesOf and bookOpeningBalances, so their order must match both
// initialisers.
struct CountLine {
    int lineNo = 0;
    QString code;
    QString name;
    QString unit;
    QString batch;
    QString expiry;
    // Empty means the line names no cost: the stock row then keeps its own, while a movement or a
    // new batch gets 0.
    std::optional<qint64> cost;
    qint64 price = 0;
    qint64 counted = 0;
};

// For columns where a missing value may pass as 0; linesOf reads the cost without it, to keep "no
// cost" apart from a cost of 0.
qint64 decimalOf(const QVariant &column)
{
    return decimalFromColumn(column).value_or(0);
}

std::optional<Warehouse> warehouseOf(db::Connection &conn, const QString &code)
{
    QSqlQuery q = conn.query(QStringLiteral("SELECT KuFangLB, ChuKuFS, JiJiaFS FROM SR_Sys_StoreRoom WHERE KuFangBM = ?"),
                             {code});
    if (!q.next())
        return std::nullopt;
    return Warehouse{q.value(0).toInt() == 1, q.value(1).toInt() != 0, q.value(2).toInt()};
}

QList<CountLine> linesOf(db::Connection &conn, const QString &number)
{
    QSqlQuery q = conn.query(QStringLiteral("SELECT MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, XiaoQi, ChengBenDJ, "
                                            "LingShouDJ, ShiJiShu FROM SR_TallybookDetail WHERE PanDianDH = ? "
                                            "ORDER BY MingXiXL"),
                             {number});
    QList<CountLine> lines;
    while (q.next()) {
        // Code and batch are trimmed because they serve as keys, both in the duplicate test and in
        // the WHERE clauses that find the stock rows.
        lines.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString().trimmed(), q.value(5).toString(), decimalFromColumn(q.value(6)),
                      decimalOf(q.value(7)), decimalOf(q.value(8))});
    }
    return lines;
}

// What the count may not hold, in the window's words.
std::optional<ApprovalRefusal> refusalOf(const QList<CountLine> &lines, const Warehouse &w)
{
    QSet<QString> seen;
    for (const CountLine &l : lines) {
        // A count of zero passes: it is how a line empties an article or batch.
        if (l.counted < 0)
            return ApprovalRefusal{kNegativeCount, QStringLiteral("商品【%1】实际数不能小于零！").arg(l.name)};
        if (w.batches && l.batch.isEmpty())
            return ApprovalRefusal{kBatchMissing, QStringLiteral("商品【%1】批号不能为空！").arg(l.name)};
        // Upper case makes "a1" and "A1" the same article. The line break keeps code and batch
        // apart, so "A1" with batch "2" does not collide with "A" and batch "12". Without batches
        // the batch text is left out, and a second line for the same code is refused whatever
        // batch it names.
        const QString key = l.code.toUpper() + u'\n' + (w.batches ? l.batch.toUpper() : QString());
        if (seen.contains(key))
            return ApprovalRefusal{kCountedTwice, w.batches ? QStringLiteral("商品【%1】批号%2录入信息重复！").arg(l.name, l.batch)
                                                            : QStringLiteral("商品【%1】录入信息重复！").arg(l.name)};
        seen.insert(key);
    }
    return std::nullopt;
}

// The goods' stock row, made when missing; gives the stock before the count.
qint64 ensureStoreRow(db::Connection &conn, const QString &warehouse, const CountLine &l)
{
    // The row must exist before applyCount goes on, since its updates of SR_Store only change a
    // row that is already there. A new row starts with stock and cost 0 and takes its price from
    // the line; an existing row keeps its price.
    const QVariantList row = conn.firstRow(
        QStringLiteral("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = ? AND ShangPinBM = ?"), {warehouse, l.code});
    if (!row.isEmpty())
        return decimalOf(row.at(0));
    conn.execute(QStringLiteral("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
                                "VALUES (?, ?, 0, 0, ?)"),
                 {warehouse, l.code, l.price});
    return 0;
}

// Sets one batch to the counted quantity; gives its stock before the count.
qint64 countBatch(db::Connection &conn, const QString &warehouse, const Warehouse &w, const CountLine &l,
                  const QString &at)
{
    // The same range as the CASE in bookOpeningBalances, which reads the cost back; the two must
    // stay in step.
    const bool batchCosts = w.costing >= 2 && w.costing <= 5;
    const QVariantList row = conn.firstRow(QStringLiteral("SELECT KuCunShu FROM SR_StoreBatch WHERE KuFangBM = ? "
                                                          "AND ShangPinBM = ? AND PiHao = ?"),
                                           {warehouse, l.code, l.batch});
    if (!row.isEmpty()) {
        const qint64 before = decimalOf(row.at(0));
        // An empty expiry is bound as NULL, so COALESCE keeps the date the batch already has.
        conn.execute(QStringLiteral("UPDATE SR_StoreBatch SET KuCunShu = ?, XiaoQi = COALESCE(?, XiaoQi) "
                                    "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ?"),
                     {l.counted, l.expiry.isEmpty() ? QVariant() : QVariant(l.expiry), warehouse, l.code, l.batch});
        if (batchCosts && l.cost)
            conn.execute(QStringLiteral("UPDATE SR_StoreBatch SET ChengBenDJ = ? WHERE KuFangBM = ? AND ShangPinBM = ? "
                                        "AND PiHao = ?"),
                         {*l.cost, warehouse, l.code, l.batch});
        return before;
    }
    // A batch the warehouse did not hold is received after its others.
    const int sequence = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(RuKuXL), 0) + 1 FROM SR_StoreBatch "
                                                    "WHERE KuFangBM = ? AND ShangPinBM = ?"),
                                     {warehouse, l.code})
                             .toInt();
    conn.execute(QStringLiteral("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, "
                                "RuKuRQ, RuKuXL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {warehouse, l.code, l.batch, l.expiry.isEmpty() ? QVariant() : QVariant(l.expiry),
                  batchCosts ? l.cost.value_or(0) : 0, l.counted, at, sequence});
    return 0;
}

// Sets the stock of one counted line; gives the stock it had before.
qint64 applyCount(db::Connection &conn, const QString &warehouse, const Warehouse &w, const CountLine &l,
                  const QString &at)
{
    const qint64 storeBefore = ensureStoreRow(conn, warehouse, l);
    // The value returned must match what the line counts. If an article holds 20 in all and the
    // counted batch 5, a count of 8 has to be compared with 5, giving a receipt of 3, so
    // countBatch's result replaces the article's total.
    qint64 before = storeBefore;
    if (w.batches) {
        before = countBatch(conn, warehouse, w, l, at);
        // The goods' stock is the sum of its batches.
        conn.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = (SELECT COALESCE(SUM(b.KuCunShu), 0) "
                                    "FROM SR_StoreBatch b WHERE b.KuFangBM = SR_Store.KuFangBM "
                                    "AND b.ShangPinBM = SR_Store.ShangPinBM) WHERE KuFangBM = ? AND ShangPinBM = ?"),
                     {warehouse, l.code});
    } else {
        conn.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = ? WHERE KuFangBM = ? AND ShangPinBM = ?"),
                     {l.counted, warehouse, l.code});
    }
    if (w.costing == 1 && l.cost)
        conn.execute(QStringLiteral("UPDATE SR_Store SET ChengBenDJ = ? WHERE KuFangBM = ? AND ShangPinBM = ?"),
                     {*l.cost, warehouse, l.code});
    return before;
}

// Turns a signed quantity into a direction and a positive amount: -2 becomes an issue of 2, while
// 3 becomes a receipt of 3. The line's own counted field is not used; the caller passes a
// difference or a full balance.
StockMovement movementOf(const StockBillToApprove &bill, const CountLine &l, bool batches, qint64 quantity)
{
    StockMovement m;
    m.warehouse = bill.warehouse;
    m.receipt = quantity >= 0;
    m.billKind = kStockTake;
    m.businessType = bill.type;
    m.billNo = bill.number;
    m.lineNo = l.lineNo;
    m.code = l.code;
    m.name = l.name;
    m.unit = l.unit;
    m.batch = batches ? QVariant(l.batch) : QVariant();
    m.quantity = quantity >= 0 ? quantity : -quantity;
    m.cost = l.cost.value_or(0);
    m.price = l.price;
    m.at = bill.at;
    return m;
}

// The opening balances of the period after an opening count: one account row
// per stock item (batch) of the warehouse that holds stock, counted or not, so
// that the period's receipts less its issues stay the stock. A counted item
// carries its bill line; an item the count left alone carries line 0.
void bookOpeningBalances(db::Connection &conn, const StockBillToApprove &bill, const Warehouse &w,
                         const QList<CountLine> &lines)
{
    const QString unit = w.smallUnits ? QStringLiteral("a.XiaoDanWei") : QStringLiteral("a.DanWei");
    // Reads the stock as applyCount left it, so this must follow the last line. The LEFT JOIN
    // keeps stock whose article record is missing, with an empty name and unit. Rows with zero
    // stock are skipped, so an article counted as 0 gets no balance row.
    const QString sql =
        w.batches ? QStringLiteral("SELECT b.ShangPinBM, b.PiHao, b.KuCunShu, a.ShangPinMC, %1, "
                                   "CASE WHEN r.JiJiaFS BETWEEN 2 AND 5 THEN b.ChengBenDJ ELSE s.ChengBenDJ END, "
                                   "s.LingShouDJ FROM SR_StoreBatch b "
                                   "JOIN SR_Store s ON s.KuFangBM = b.KuFangBM AND s.ShangPinBM = b.ShangPinBM "
                                   "JOIN SR_Sys_StoreRoom r ON r.KuFangBM = b.KuFangBM "
                                   "LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = b.ShangPinBM "
                                   "WHERE b.KuFangBM = ? AND b.KuCunShu <> 0 ORDER BY b.ShangPinBM, b.RuKuXL")
                        .arg(unit)
                  : QStringLiteral("SELECT s.ShangPinBM, NULL, s.KuCunShu, a.ShangPinMC, %1, s.ChengBenDJ, "
                                   "s.LingShouDJ FROM SR_Store s LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = s.ShangPinBM "
                                   "WHERE s.KuFangBM = ? AND s.KuCunShu <> 0 ORDER BY s.ShangPinBM")
                        .arg(unit);
    // The rows are gathered first and recorded after the query has been read through.
    QList<StockMovement> balances;
    conn.forEachRow(sql, {bill.warehouse}, [&](const QSqlQuery &q) {
        CountLine item;
        item.code = q.value(0).toString();
        item.batch = q.value(1).toString();
        item.name = q.value(3).toString().left(50);
        item.unit = q.value(4).toString().left(10);
        item.cost = decimalOf(q.value(5));
        item.price = decimalOf(q.value(6));
        for (const CountLine &l : lines) {
            // Ignores case as refusalOf does; since that refused duplicates, at most one line can
            // match and the loop may stop there.
            if (l.code.compare(item.code, Qt::CaseInsensitive) == 0
                && (!w.batches || l.batch.compare(item.batch, Qt::CaseInsensitive) == 0)) {
                // The counted field stays 0 because the quantity booked comes from the stock row,
                // passed separately to movementOf.
                item = CountLine{l.lineNo, l.code, l.name, l.unit, l.batch, l.expiry, l.cost, l.price, 0};
                break;
            }
        }
        balances.append(movementOf(bill, item, w.batches, decimalOf(q.value(2))));
    });
    for (const StockMovement &m : balances)
        recordStockMovement(conn, m);
}

std::optional<ApprovalRefusal> countStock(db::Connection &conn, const StockBillToApprove &bill)
{
    const std::optional<Warehouse> w = warehouseOf(conn, bill.warehouse);
    if (!w)
        return ApprovalRefusal{kWarehouseMissing, QStringLiteral("盘点库位【%1】不存在！").arg(bill.warehouse)};
    const QList<CountLine> lines = linesOf(conn, bill.number);
    // All lines are checked before the first write, so a bad last line does not leave earlier ones
    // applied.
    if (const auto refusal = refusalOf(lines, *w))
        return refusal;
    const bool opening = bill.type == kOpeningCount;
    if (opening) {
        // The period starts again from this count: its account data goes.
        conn.execute(QStringLiteral("DELETE FROM SR_AccountSum WHERE KuFangBM = ? AND QiJianBM = ' '"), {bill.warehouse});
    }
    for (const CountLine &l : lines) {
        const qint64 before = applyCount(conn, bill.warehouse, *w, l, bill.at);
        // A count equal to the stock books nothing. An opening count skips these differences
        // because its full balances are booked below, and both together would count the stock
        // twice.
        if (!opening && l.counted != before)
            recordStockMovement(conn, movementOf(bill, l, w->batches, l.counted - before));
    }
    if (opening)
        bookOpeningBalances(conn, bill, *w, lines);
    return std::nullopt;
}

} // namespace

db::ProcedureDef sp_SR_TallybookCheck()
{
    // Supplies the tables and columns of the stock-take bill to the shared approval, with
    // countStock as the step particular to this kind of bill.
    return stockBillApproval({QStringLiteral("SR_Tallybook"), QStringLiteral("PanDianDH"), QStringLiteral("PanDianLB"),
                              QStringLiteral("SR_TallybookDetail")},
                             countStock);
}

} // namespace patronvault::proc
