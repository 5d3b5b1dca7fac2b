/*
 * Builds the procedure definitions that approve a stock bill, with the bill's tables and its stock
 * movement supplied by the caller. A call first checks the stored bill, then runs the movement,
 * and last stamps the header as approved. The first refusal ends the call, and its code and reason
 * go out through the two error parameters. The bill record filled in by the checks is what the
 * movement and the stamp work on. Movements can be written to the account books through
 * recordStockMovement.
 */
#include "patronvault/StockBillApproval.h"
#include "patronvault/BusinessDay.h"
#include "db/Connection.h"
#include "db/DbError.h"

namespace patronvault {

namespace {

const QString kNumber = QStringLiteral("@DanJuHM");
const QString kApprover = QStringLiteral("@ShenHeRBM");
const QString kErrCode = QStringLiteral("@ErrCode");
const QString kErrStr = QStringLiteral("@ErrStr");

// The common checks on the stored bill; nothing when it may be approved.
std::optional<ApprovalRefusal> checkStoredBill(db::Connection &conn, const StockBillTables &t,
                                               const QString &batchLineTable, const QList<int> &batchLineTypes,
                                               StockBillToApprove &bill)
{
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // caller's table description; the bill number is bound.
    const QVariantList header =
        conn.firstRow(QStringLiteral("SELECT KuFangBM, %1, DanJuZT, QiJianBM, %3 FROM %2 WHERE %3 = ?")
                          .arg(t.typeColumn, t.header, t.numberColumn),
                      {bill.number});
    if (header.isEmpty())
        return ApprovalRefusal{kBillMissing, QStringLiteral("单据【%1】不存在！").arg(bill.number)};
    bill.warehouse = header.at(0).toString();
    bill.type = header.at(1).toInt();
    const int state = header.at(2).toInt();
    const QString period = header.at(3).toString();
    bill.number = header.at(4).toString(); // as stored (codes ignore case)
    // State 0 is open and 1 voided; any other value counts as approved, such as the 2 the stamp
    // writes.
    if (state == 1)
        return ApprovalRefusal{kBillVoided, QStringLiteral("单据【%1】已经作废，不能审核！").arg(bill.number)};
    if (state != 0)
        return ApprovalRefusal{kBillApproved, QStringLiteral("单据【%1】已经审核！").arg(bill.number)};
    // A single blank marks a bill not yet carried forward, so an empty or null period is refused
    // here too.
    if (period != QLatin1String(" "))
        return ApprovalRefusal{kBillCarriedForward,
                               QStringLiteral("单据【%1】已经结转，不能保存或审核！").arg(bill.number)};
    // Bill types listed as batch types keep their lines in a table of their own; counting in the
    // other one would report such a bill as having no lines.
    const QString lineTable = batchLineTypes.contains(bill.type) ? batchLineTable : t.lineTable;
    const int lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(lineTable, t.numberColumn),
                                  {bill.number})
                          .toInt();
    if (lines == 0)
        return ApprovalRefusal{kBillWithoutLines, QStringLiteral("未输入单据明细信息，不能保存或审核！")};
    // Only users with ZhuXiaoBZ = 0 count, so a user with another value there is refused just like
    // an unknown code.
    const int approvers =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM v_SR_Sys_User WHERE YongHuBM = ? AND ZhuXiaoBZ = 0"),
                    {bill.approver})
            .toInt();
    if (approvers == 0)
        return ApprovalRefusal{kApproverUnknown, QStringLiteral("审核人【%1】未定义！").arg(bill.approver)};
    return std::nullopt;
}

} // namespace

// With no batch line types the batch table is never chosen, so its name can stay empty.
db::ProcedureDef stockBillApproval(const StockBillTables &tables, StockBillMove move)
{
    return stockBillApproval(tables, std::move(move), QString(), {});
}

db::ProcedureDef stockBillApproval(const StockBillTables &tables, StockBillMove move, const QString &batchLineTable,
                                   const QList<int> &batchLineTypes)
{
    // Everything is captured by value because the function runs later, when the arguments of this
    // call are gone.
    auto fn = [tables, move, batchLineTable, batchLineTypes](db::ProcCall &call) {
        auto refuse = [&](const ApprovalRefusal &refusal) {
            call.setOut(kErrCode, refusal.code);
            call.setOut(kErrStr, refusal.reason);
            return refusal.code;
        };
        db::Connection &conn = call.connection();
        StockBillToApprove bill;
        bill.number = call.text(kNumber).trimmed();
        bill.approver = call.text(kApprover).trimmed();
        if (const auto refusal = checkStoredBill(conn, tables, batchLineTable, batchLineTypes, bill))
            return refuse(*refusal);
        // The time is taken once, so the movement and the approval stamp carry the same moment.
        bill.at = databaseNow(conn).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (const auto refusal = move(conn, bill))
            return refuse(*refusal);
        // The state condition keeps a bill approved once, whatever ran in between.
        const int stamped = conn.execute(QStringLiteral("UPDATE %1 SET DanJuZT = 2, ShenHeR = ?, ShenHeRQ = ? "
                                                        "WHERE %2 = ? AND DanJuZT = 0")
                                             .arg(tables.header, tables.numberColumn),
                                         {bill.approver, bill.at, bill.number});
        // No row matches when the bill left state 0 after the check above, for example through the
        // movement or another session.
        if (stamped != 1)
            return refuse({kBillApproved, QStringLiteral("单据【%1】已经审核！").arg(bill.number)});
        // Success is code 0 with a null message, so a refusal has to carry another code to be told
        // apart.
        call.setOut(kErrCode, 0);
        call.setOut(kErrStr, QVariant());
        return 0;
    };
    return {fn, {kNumber, kApprover, kErrCode, kErrStr}};
}

// The period is written as a single blank, the same mark the approval check reads as not carried
// forward. The direction is 1 for a receipt and 0 for an issue.
void recordStockMovement(db::Connection &conn, const StockMovement &m)
{
    conn.execute(QStringLiteral("INSERT INTO SR_AccountSum (KuFangBM, QiJianBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, "
                                "MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, ShuLiang, CBDJ, LingShouDJ) "
                                "VALUES (?, ' ', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {m.warehouse, m.at, m.receipt ? 1 : 0, m.billKind, m.businessType, m.billNo, m.lineNo, m.code,
                  m.name, m.unit, m.batch, m.quantity, m.cost, m.price});
}

} // namespace patronvault
