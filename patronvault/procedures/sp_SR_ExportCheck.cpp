#include "ProcedureParams.h"
#include "patronvault/StockBillApproval.h"
#include "patronvault/StockDecimal.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace patronvault::proc {

namespace {

// What the issuing warehouse keeps.
struct IssuingWarehouse {
    int kind = 0;        // KuFangLB: 0 main, 1 sales
    bool batches = false; // ChuKuFS other than 0
    int costing = 0;     // JiJiaFS
};

// One line to issue: a plain line (types 0-3) or a batch line (types 4, 5).
struct IssueLine {
    int lineNo = 0;
    int batchNo = 1;
    QString code;
    QString name;
    QString unit;
    QVariant batch; // PiHao of a batch line; NULL for a plain line
    qint64 quantity = 0;
    qint64 price = 0;
    QVariant cost;  // ChuKuCBDJ of a batch line
    QVariant remark;
};

// A batch of the goods in the warehouse, as read.
struct StoredBatch {
    QString batch;
    QVariant expiry;
    qint64 cost = 0;
    qint64 stock = 0;
};

using Refusal = std::optional<ApprovalRefusal>;

enum ExportRefusalCode {
    kNoStock = 10,
    kStockShort = 11,
    kBatchMissing = 12,
    kBatchShort = 13,
    kWarehouseUnknown = 14,
};

QList<QVariantList> readAll(QSqlQuery query)
{
    // Read whole before writing: a server connection runs one statement at a time.
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

QList<IssueLine> plainLines(db::Connection &conn, const QString &bill)
{
    QList<IssueLine> lines;
    for (const QVariantList &r : readAll(conn.query(QStringLiteral("SELECT MingXiXL, ShangPinBM, ShangPinMC, DanWei, "
                                                                   "ShuLiang, LingShouDJ, BeiZhu FROM SR_ExportDetail "
                                                                   "WHERE ChuKuDH = ? ORDER BY MingXiXL"),
                                                    {bill})))
        lines.append({r[0].toInt(), 1, r[1].toString(), r[2].toString(), r[3].toString(), QVariant(),
                      r[4].toLongLong(), r[5].toLongLong(), QVariant(), r[6]});
    return lines;
}

QList<IssueLine> batchLines(db::Connection &conn, const QString &bill)
{
    QList<IssueLine> lines;
    for (const QVariantList &r :
         readAll(conn.query(QStringLiteral("SELECT MingXiXL, PiCiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, ShuLiang, "
                                           "LingShouDJ, ChuKuCBDJ, BeiZhu FROM SR_ExportDetailBatch "
                                           "WHERE ChuKuDH = ? ORDER BY MingXiXL, PiCiXL"),
                            {bill})))
        lines.append({r[0].toInt(), r[1].toInt(), r[2].toString(), r[3].toString(), r[4].toString(),
                      r[5].toString().isEmpty() ? QVariant() : r[5], r[6].toLongLong(), r[7].toLongLong(), r[8],
                      r[9]});
    return lines;
}

ApprovalRefusal shortOf(db::Connection &conn, const QString &warehouse, const IssueLine &line)
{
    const QVariant stock = conn.scalar(QStringLiteral("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = ? AND ShangPinBM = ?"),
                                       {warehouse, line.code});
    if (!stock.isValid())
        return {kNoStock, QStringLiteral("商品【%1】当前无库存，不能出库！").arg(line.name)};
    return {kStockShort, QStringLiteral("商品【%1】当前库存只有%2%3，不能出库！")
                             .arg(line.name, decimalToText(stock.toLongLong()), line.unit)};
}

// Takes the line's quantity out of SR_Store; the condition keeps the stock
// from going below zero unless negatives are allowed, whatever ran meanwhile.
Refusal issueFromStore(db::Connection &conn, const QString &warehouse, const IssueLine &line, bool allowNegative)
{
    if (allowNegative) {
        if (conn.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = KuCunShu - ? WHERE KuFangBM = ? AND ShangPinBM = ?"),
                         {line.quantity, warehouse, line.code})
            == 0)
            conn.execute(QStringLiteral("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
                                        "VALUES (?, ?, ?, 0, ?)"),
                         {warehouse, line.code, -line.quantity, line.price});
        return std::nullopt;
    }
    if (conn.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = KuCunShu - ? "
                                    "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu >= ?"),
                     {line.quantity, warehouse, line.code, line.quantity})
        == 1)
        return std::nullopt;
    return shortOf(conn, warehouse, line);
}

qint64 storeCost(db::Connection &conn, const QString &warehouse, const QString &code)
{
    return conn.scalar(QStringLiteral("SELECT ChengBenDJ FROM SR_Store WHERE KuFangBM = ? AND ShangPinBM = ?"),
                       {warehouse, code})
        .toLongLong();
}

// The cost of an issue per unit: the batch's for costs per batch, the goods'
// for one cost per goods, none for a warehouse without costs.
qint64 issueCost(db::Connection &conn, const QString &warehouse, const IssuingWarehouse &w, const QString &code,
                 const StoredBatch *batch)
{
    if (w.costing == 0)
        return 0;
    if (w.costing != 1 && batch)
        return batch->cost;
    return storeCost(conn, warehouse, code);
}

void writeIssuedBatch(db::Connection &conn, const QString &bill, const IssueLine &line, int batchNo,
                      const QVariant &batch, const QVariant &expiry, qint64 quantity, qint64 cost)
{
    conn.execute(QStringLiteral("INSERT INTO SR_ExportDetailBatch (ChuKuDH, MingXiXL, PiCiXL, ShangPinBM, ShangPinMC, "
                                "DanWei, PiHao, XiaoQi, CanKaoCBDJ, ChuKuCBDJ, LingShouDJ, BeiZhu, ShuLiang) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {bill, line.lineNo, batchNo, line.code, line.name, line.unit, batch, expiry, cost, cost, line.price,
                  line.remark, quantity});
}

void book(db::Connection &conn, const StockBillToApprove &bill, const IssueLine &line, const QVariant &batch,
          qint64 quantity, qint64 cost)
{
    recordStockMovement(conn, {bill.warehouse, false, 2, bill.type, bill.number, line.lineNo, line.code, line.name,
                               line.unit, batch, quantity, cost, line.price, bill.at});
}

// A plain line in a batch-managed warehouse leaves from the oldest batches
// first (receipt order), each issued batch a batch line of the bill.
Refusal issuePlainFromBatches(db::Connection &conn, const StockBillToApprove &bill, const IssuingWarehouse &w,
                              const IssueLine &line)
{
    QList<StoredBatch> batches;
    for (const QVariantList &r : readAll(conn.query(QStringLiteral("SELECT PiHao, XiaoQi, ChengBenDJ, KuCunShu FROM SR_StoreBatch "
                                                                   "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu > 0 "
                                                                   "ORDER BY RuKuXL, PiHao"),
                                                    {bill.warehouse, line.code})))
        batches.append({r[0].toString(), r[1], r[2].toLongLong(), r[3].toLongLong()});
    qint64 left = line.quantity;
    int batchNo = 0;
    for (const StoredBatch &b : batches) {
        if (left == 0)
            break;
        const qint64 take = qMin(left, b.stock);
        conn.execute(QStringLiteral("UPDATE SR_StoreBatch SET KuCunShu = KuCunShu - ? "
                                    "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ?"),
                     {take, bill.warehouse, line.code, b.batch});
        const qint64 cost = issueCost(conn, bill.warehouse, w, line.code, &b);
        writeIssuedBatch(conn, bill.number, line, ++batchNo, b.batch, b.expiry, take, cost);
        book(conn, bill, line, b.batch, take, cost);
        left -= take;
    }
    if (left > 0)
        return ApprovalRefusal{kBatchShort, QStringLiteral("商品【%1】批次库存只有%2%3，不能出库！")
                                                .arg(line.name, decimalToText(line.quantity - left), line.unit)};
    return std::nullopt;
}

Refusal issuePlainLine(db::Connection &conn, const StockBillToApprove &bill, const IssuingWarehouse &w,
                       const IssueLine &line, bool allowNegative)
{
    if (const Refusal refusal = issueFromStore(conn, bill.warehouse, line, allowNegative))
        return refusal;
    if (w.batches)
        return issuePlainFromBatches(conn, bill, w, line);
    const qint64 cost = issueCost(conn, bill.warehouse, w, line.code, nullptr);
    writeIssuedBatch(conn, bill.number, line, 1, QVariant(), QVariant(), line.quantity, cost);
    book(conn, bill, line, QVariant(), line.quantity, cost);
    return std::nullopt;
}

// A loss or return line leaves as entered: its batch, its cost; never below zero.
Refusal issueBatchLine(db::Connection &conn, const StockBillToApprove &bill, const IssuingWarehouse &w,
                       const IssueLine &line)
{
    if (w.batches) {
        const QString batch = line.batch.toString();
        const QVariant stock = conn.scalar(QStringLiteral("SELECT KuCunShu FROM SR_StoreBatch "
                                                          "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ?"),
                                           {bill.warehouse, line.code, batch});
        if (!stock.isValid() || stock.toLongLong() == 0)
            return ApprovalRefusal{kBatchMissing, QStringLiteral("商品【%1】不存在批号为%2的库存信息,不能出库！")
                                                      .arg(line.name, batch)};
        if (conn.execute(QStringLiteral("UPDATE SR_StoreBatch SET KuCunShu = KuCunShu - ? "
                                        "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ? AND KuCunShu >= ?"),
                         {line.quantity, bill.warehouse, line.code, batch, line.quantity})
            == 0)
            return ApprovalRefusal{kBatchShort, QStringLiteral("商品【%1】批号%2当前库存只有%3%4，不能出库！")
                                                    .arg(line.name, batch, decimalToText(stock.toLongLong()), line.unit)};
    }
    if (const Refusal refusal = issueFromStore(conn, bill.warehouse, line, false))
        return refusal;
    book(conn, bill, line, line.batch, line.quantity, line.cost.toLongLong());
    return std::nullopt;
}

Refusal issueBill(db::Connection &conn, const StockBillToApprove &bill)
{
    const QList<QVariantList> room = readAll(conn.query(QStringLiteral("SELECT KuFangLB, ChuKuFS, JiJiaFS FROM SR_Sys_StoreRoom "
                                                                       "WHERE KuFangBM = ?"),
                                                        {bill.warehouse}));
    if (room.isEmpty())
        return ApprovalRefusal{kWarehouseUnknown, QStringLiteral("库位【%1】未定义！").arg(bill.warehouse)};
    const IssuingWarehouse w{room[0][0].toInt(), room[0][1].toInt() != 0, room[0][2].toInt()};
    if (bill.type == 4 || bill.type == 5) {
        for (const IssueLine &line : batchLines(conn, bill.number)) {
            if (const Refusal refusal = issueBatchLine(conn, bill, w, line))
                return refusal;
        }
        return std::nullopt;
    }
    // Plain lines may take a sales warehouse without batches below zero when switch 00005 is "1".
    const bool allowNegative = w.kind == 1 && !w.batches
                               && conn.scalar(QStringLiteral("SELECT CanShuZhi FROM SR_Sys_Config WHERE CanShuBM = '00005'"))
                                          .toString()
                                      == QLatin1String("1");
    // The issued batches are the approval's record; nothing else writes them for these types.
    conn.execute(QStringLiteral("DELETE FROM SR_ExportDetailBatch WHERE ChuKuDH = ?"), {bill.number});
    for (const IssueLine &line : plainLines(conn, bill.number)) {
        if (const Refusal refusal = issuePlainLine(conn, bill, w, line, allowNegative))
            return refusal;
    }
    return std::nullopt;
}

} // namespace

// Approves a stock-out bill: its lines leave the issuing warehouse's stock
// (SR_Store, and SR_StoreBatch in a batch-managed warehouse), each movement
// is booked, and the issued batches of plain lines are left in
// SR_ExportDetailBatch for the stock-in bill that takes this one as source.
db::ProcedureDef sp_SR_ExportCheck()
{
    return stockBillApproval({QStringLiteral("SR_Export"), QStringLiteral("ChuKuDH"), QStringLiteral("ChuKuLB"),
                              QStringLiteral("SR_ExportDetail")},
                             issueBill, QStringLiteral("SR_ExportDetailBatch"), {4, 5});
}

} // namespace patronvault::proc
