#pragma once
#include "db/Procedure.h"
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The frame shared by the approval procedures of the stock bills
// (sp_SR_ExportCheck, sp_SR_ImportCheck, sp_SR_TallybookCheck); see
// "Approving a stock bill" in patronvault/README.md.
namespace patronvault {

// Where a kind of stock bill is kept.
struct StockBillTables {
    QString header;       // SR_Tallybook
    QString numberColumn; // PanDianDH
    QString typeColumn;   // PanDianLB
    QString lineTable;    // SR_TallybookDetail
};

// The stored header of the bill being approved, read inside the approval's transaction.
struct StockBillToApprove {
    QString number;
    QString warehouse; // KuFangBM
    int type = 0;      // the type column's value
    QString approver;  // @ShenHeRBM
    QString at;        // the database's time, 'yyyy-MM-dd HH:mm:ss'
};

// A refusal: @ErrCode (above 0) and @ErrStr.
struct ApprovalRefusal {
    int code = 0;
    QString reason;
};

// Codes of the common checks; the procedures' own refusals use 10 and above.
enum ApprovalRefusalCode {
    kBillMissing = 1,
    kBillVoided = 2,
    kBillApproved = 3,
    kBillCarriedForward = 4,
    kBillWithoutLines = 5,
    kApproverUnknown = 6,
};

// The procedure's own work inside the transaction, after the common checks
// passed: re-check what the kind needs, move the stock and record every
// movement (recordStockMovement). A refusal, or a DbError it throws, undoes
// everything the call wrote.
using StockBillMove = std::function<std::optional<ApprovalRefusal>(db::Connection &, const StockBillToApprove &)>;

// An approval procedure with the parameters @DanJuHM, @ShenHeRBM, @ErrCode,
// @ErrStr: the common checks (bill exists, not voided, not approved, current
// period, has lines, approver known), then move, then DanJuZT := 2 with
// ShenHeR and ShenHeRQ. @ErrCode 0 on success; a refusal leaves nothing written.
db::ProcedureDef stockBillApproval(const StockBillTables &tables, StockBillMove move);
// The same for a kind whose types in batchLineTypes keep their lines in
// batchLineTable (stock-out loss and return bills: SR_ExportDetailBatch).
db::ProcedureDef stockBillApproval(const StockBillTables &tables, StockBillMove move, const QString &batchLineTable,
                                   const QList<int> &batchLineTypes);

// One movement of a goods (and batch) in a warehouse for the account books.
struct StockMovement {
    QString warehouse;
    bool receipt = true; // FangXiang 1 receipt, 0 issue
    int billKind = 0;    // DanJuLB: 1 stock-in, 2 stock-out, 3 stock-take, 4 front desk sale
    int businessType = 0; // YeWuLB: the bill's type
    QString billNo;
    int lineNo = 0;
    QString code;
    QString name;
    QString unit;
    QVariant batch;      // PiHao, NULL without batches
    qint64 quantity = 0; // ten-thousandths, as moved
    qint64 cost = 0;     // CBDJ
    qint64 price = 0;    // LingShouDJ
    QString at;          // RQ
};

// Writes the SR_AccountSum row of a movement (current period). Throws DbError.
void recordStockMovement(db::Connection &conn, const StockMovement &movement);

} // namespace patronvault
