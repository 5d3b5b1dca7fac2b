/*
 * Saves stock-in, stock-out and stock-take bills and has the database's own procedures approve
 * them, then checks that each approval was booked whole or not at all. An approveNew function
 * picks warehouse, bill type and quantities from the iteration, saves the bill through saveBill in
 * one transaction, and approves it in a separate step, so a saved but unapproved bill is a valid
 * state. The fault functions compare the bills with SR_AccountSum and the batch tables, looking
 * only at numbers with the campaign's prefixes. stockUpForIssues has to run before the stock-outs,
 * which draw on the stock it brings in.
 */
#include "StockApprovals.h"
#include "FrontDeskCalls.h"
#include "Ledgers.h"
#include "db/Connection.h"
#include "db/StoredProc.h"
#include "patronvault/StockDecimal.h"
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace killcampaign {

namespace {

const QString kSales = QStringLiteral("00001"); // sales warehouse, no batches, one cost per goods
const QString kMain = QStringLiteral("00002");  // main warehouse, batches with their own costs
const QString kUser = QStringLiteral("1");
// Each bill has one line for each of these. approveNewImport takes them by position, so it needs
// at least three.
const QStringList kGoods = {QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("0103")};
// A batch of every goods in the main warehouse that the campaign keeps receiving and issuing.
const QString kStandingBatch = QStringLiteral("KAMP");
const QString kStandingExpiry = QStringLiteral("2030-12-31");
// Costs and quantities are kept in the scaled whole numbers of decimalFromWhole, so they can be
// multiplied by small counts and compared exactly.
const qint64 kStandingCost = patronvault::decimalFromWhole(100);
const qint64 kUnit = patronvault::decimalFromWhole(1);

// The campaign's bill numbers: "KC", the kind, a running number.
const QString kImportPrefix = QStringLiteral("KCI");
// The prefixes all have three characters and differ in the last, so the bills of one kind never
// match the filter of another.
const QString kExportPrefix = QStringLiteral("KCO");
const QString kTallyPrefix = QStringLiteral("KCT");
const QString kPlanPrefix = QStringLiteral("KCP");

// Filled by position in braced lists, so the order of the fields matters: a new one belongs at the
// end, with a default.
struct BillLine {
    QString code;
    QVariant batch;  // NULL without batches
    QVariant expiry; // XiaoQi
    qint64 quantity = 0;
    QVariant cost;   // NULL for none
    qint64 booked = 0; // a count's ZhangMianShu: the stock when saved
};

// What a bill line copies from the goods when it is saved; the price is the stored whole number,
// unconverted.
struct Article {
    QString name;
    QString unit;
    qint64 price = 0;
};

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The goods as the warehouse counts it: small units in a sales warehouse.
Article articleIn(db::Connection &conn, const QString &warehouse, const QString &code)
{
    // The price in the warehouse's own stock row comes first; goods without such a row, or with no
    // price in it, fall back to the general one.
    QSqlQuery q = conn.query(QStringLiteral("SELECT a.ShangPinMC, CASE WHEN r.KuFangLB = 1 THEN a.XiaoDanWei ELSE a.DanWei END, "
                                            "COALESCE(s.LingShouDJ, a.LingShouDJ) FROM SR_Sys_Article a "
                                            "JOIN SR_Sys_StoreRoom r ON r.KuFangBM = ? "
                                            "LEFT JOIN SR_Store s ON s.KuFangBM = r.KuFangBM AND s.ShangPinBM = a.ShangPinBM "
                                            "WHERE a.ShangPinBM = ?"),
                             {warehouse, code});
    // The warehouse is joined too, so an unknown warehouse ends here just as unknown goods do.
    if (!q.next())
        throw CallFailed(QStringLiteral("no goods %1 in warehouse %2").arg(code, warehouse).toStdString());
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()};
}

// The campaign's bills of a table only: the demo's own are not the approvals'.
QString campaignBills(const QString &column, const QString &prefix)
{
    // (LIKE is refused on PostgreSQL's case-insensitive columns.)
    return QStringLiteral("substr(%1, 1, %2) = '%3'").arg(column).arg(prefix.size()).arg(prefix);
}

// The next free number of the prefix: the bills saved so far, killed saves left out.
QString nextNumber(db::Connection &conn, const QString &table, const QString &column, const QString &prefix)
{
    // With 12 bills saved the next is number 13, padded to eight digits: KCI00000013. A save that
    // was rolled back left no row, so its number is used again. This needs one writer at a time
    // and campaign bills that are never deleted, since a smaller count would lead to a number
    // already taken.
    const int saved = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, campaignBills(column, prefix)))
                          .toInt();
    return prefix + QStringLiteral("%1").arg(saved + 1, 8, 10, QLatin1Char('0'));
}

// Runs one of the approval procedures, which share the same two parameters. A return value other
// than 0 becomes CallFailed with the procedure's own text; on success the bill's number is handed
// on, so callers can return it directly.
QString approve(db::Connection &conn, const char *procedure, const QString &number)
{
    db::StoredProc proc(&conn, QString::fromLatin1(procedure));
    proc.setParam(QStringLiteral("@DanJuHM"), number);
    proc.setParam(QStringLiteral("@ShenHeRBM"), kUser);
    proc.execProc();
    if (proc.returnValue() != 0)
        throw CallFailed(QStringLiteral("%1 of %2 returned %3 %4")
                             .arg(QString::fromLatin1(procedure), number)
                             .arg(proc.returnValue())
                             .arg(proc.param(QStringLiteral("@ErrStr")).toString())
                             .toStdString());
    return number;
}

using LineWriter = std::function<void(const QString &number, int lineNo, const BillLine &, const Article &)>;

// Saves a bill in one transaction as the bill window does: the header
// writeHeader writes under the next number of the prefix, then its lines; its number.
QString saveBill(db::Connection &conn, const QString &table, const QString &column, const QString &prefix,
                 const QString &warehouse, const std::function<void(const QString &)> &writeHeader,
                 const QList<BillLine> &lines, const LineWriter &writeLine)
{
    // The number is counted inside the transaction that uses it, and an interrupted save leaves
    // neither a header without lines nor lines without a header. Line numbers start at 1; the
    // checks later join the account rows on them.
    return db::inTransaction(conn, [&] {
        const QString number = nextNumber(conn, table, column, prefix);
        writeHeader(number);
        for (int i = 0; i < lines.size(); ++i)
            writeLine(number, i + 1, lines[i], articleIn(conn, warehouse, lines[i].code));
        return number;
    });
}

// A stock-in bill, and when planned the purchase plan it takes as source
// (approved, not yet consumed: the approval consumes it).
QString saveImport(db::Connection &conn, const QString &warehouse, int type, bool planned, const QList<BillLine> &lines)
{
    auto header = [&](const QString &number) {
        // Stays NULL without a plan, which keeps such bills out of the join in importFaults that
        // compares a bill with its plan.
        QVariant source;
        if (planned) {
            // The plan is written in the same transaction as the bill and with the same lines and
            // quantities, so there is never a campaign plan without its stock-in.
            source = nextNumber(conn, QStringLiteral("SR_PurchasePlan"), QStringLiteral("CaiGouDH"), kPlanPrefix);
            conn.execute(QStringLiteral("INSERT INTO SR_PurchasePlan (CaiGouDH, KuFangBM, CaiGouR, CaiGouRQ, DanJuZT) "
                                        "VALUES (?, ?, ?, ?, 2)"),
                         {source, warehouse, kUser, now()});
            for (int i = 0; i < lines.size(); ++i)
                conn.execute(QStringLiteral("INSERT INTO SR_PurchasePlanDetail (CaiGouDH, MingXiXL, ShangPinBM, ShuLiang) "
                                            "VALUES (?, ?, ?, ?)"),
                             {source, i + 1, lines[i].code, lines[i].quantity});
        }
        conn.execute(QStringLiteral("INSERT INTO SR_Import (RuKuDH, KuFangBM, RuKuLB, LaiYuanDH, YanShouR, YanShouRQ, "
                                    "ZhiDanR, ZhiDanRQ) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {number, warehouse, type, source, kUser, now(), kUser, now()});
    };
    auto line = [&](const QString &number, int lineNo, const BillLine &l, const Article &a) {
        // The line's one cost goes into both cost columns, the reference cost and the stock-in
        // cost.
        conn.execute(QStringLiteral("INSERT INTO SR_ImportDetail (RuKuDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, "
                                    "XiaoQi, ShuLiang, CanKaoCBDJ, RuKuCBDJ, LingShouDJ) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {number, lineNo, l.code, a.name, a.unit, l.batch, l.expiry, l.quantity, l.cost, l.cost, a.price});
    };
    return saveBill(conn, QStringLiteral("SR_Import"), QStringLiteral("RuKuDH"), kImportPrefix, warehouse, header, lines,
                    line);
}

// A stock-out bill: plain lines, or for a loss or return (types 4, 5) batch lines.
QString saveExport(db::Connection &conn, const QString &warehouse, int type, const QList<BillLine> &lines)
{
    auto header = [&](const QString &number) {
        conn.execute(QStringLiteral("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, ChuKuR, ChuKuRQ, ZhiDanR, ZhiDanRQ) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {number, warehouse, type, kUser, now(), kUser, now()});
    };
    auto line = [&](const QString &number, int lineNo, const BillLine &l, const Article &a) {
        // Types 4 and 5 name their batch themselves and go straight into the batch table, with 1
        // as the only batch row of the line. Other types write plain lines without batch or cost.
        // exportFaults relies on the same split.
        if (type == 4 || type == 5)
            conn.execute(QStringLiteral("INSERT INTO SR_ExportDetailBatch (ChuKuDH, MingXiXL, PiCiXL, ShangPinBM, "
                                        "ShangPinMC, DanWei, PiHao, XiaoQi, CanKaoCBDJ, ChuKuCBDJ, LingShouDJ, ShuLiang) "
                                        "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {number, lineNo, l.code, a.name, a.unit, l.batch, l.expiry, l.cost, l.cost, a.price, l.quantity});
        else
            conn.execute(QStringLiteral("INSERT INTO SR_ExportDetail (ChuKuDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, "
                                        "LingShouDJ, ShuLiang) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {number, lineNo, l.code, a.name, a.unit, a.price, l.quantity});
    };
    return saveBill(conn, QStringLiteral("SR_Export"), QStringLiteral("ChuKuDH"), kExportPrefix, warehouse, header, lines,
                    line);
}

// A stock-take bill, each line's booked quantity (ZhangMianShu) beside its count.
QString saveTallybook(db::Connection &conn, const QString &warehouse, int type, const QList<BillLine> &lines)
{
    auto header = [&](const QString &number) {
        conn.execute(QStringLiteral("INSERT INTO SR_Tallybook (PanDianDH, KuFangBM, PanDianLB, PanDianR, PanDianRQ, ZhiDanR, "
                                    "ZhiDanRQ) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {number, warehouse, type, kUser, now(), kUser, now()});
    };
    // The booked and the counted quantity are stored side by side; tallybookFaults takes their
    // difference as the movement the approval must book.
    auto line = [&](const QString &number, int lineNo, const BillLine &l, const Article &a) {
        conn.execute(QStringLiteral("INSERT INTO SR_TallybookDetail (PanDianDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, "
                                    "PiHao, XiaoQi, ChengBenDJ, LingShouDJ, ZhangMianShu, ShiJiShu) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {number, lineNo, l.code, a.name, a.unit, l.batch, l.expiry, l.cost, a.price, l.booked, l.quantity});
    };
    return saveBill(conn, QStringLiteral("SR_Tallybook"), QStringLiteral("PanDianDH"), kTallyPrefix, warehouse, header,
                    lines, line);
}

// The stock of the goods (and batch) now; 0 when it has none.
qint64 stockOf(db::Connection &conn, const QString &warehouse, const QString &code, const QVariant &batch)
{
    // Without a batch this is the goods' whole stock in the warehouse, with one it is that batch
    // alone. A count must ask for the one it will correct.
    if (batch.isNull())
        return conn.scalar(QStringLiteral("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = ? AND ShangPinBM = ?"),
                           {warehouse, code})
            .toLongLong();
    return conn.scalar(QStringLiteral("SELECT KuCunShu FROM SR_StoreBatch WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ?"),
                       {warehouse, code, batch})
        .toLongLong();
}

QString daysAhead(int days)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

// Every batch-managed stock is the sum of its batches.
QStringList batchFaults(db::Connection &conn)
{
    // Only warehouses with a ChuKuFS other than 0 are compared. Goods there without any batch row
    // count as a sum of 0, so their stock must be 0 too.
    return offenders(conn, QStringLiteral("batch-managed stock off its batches"),
                     QStringLiteral("SELECT s.KuFangBM || '/' || s.ShangPinBM FROM SR_Store s "
                                    "JOIN SR_Sys_StoreRoom r ON r.KuFangBM = s.KuFangBM WHERE r.ChuKuFS <> 0 "
                                    "AND s.KuCunShu <> COALESCE((SELECT SUM(b.KuCunShu) FROM SR_StoreBatch b "
                                    "WHERE b.KuFangBM = s.KuFangBM AND b.ShangPinBM = s.ShangPinBM), 0)"));
}

// An unapproved bill of the kind (DanJuLB) has no account row.
QStringList unapprovedBooked(db::Connection &conn, const QString &header, const QString &column, const QString &prefix,
                             int kind)
{
    // Status 2 is approved; a bill in any other must not have left even one row in the account
    // book. The header, column and filter are put in together, the kind after them.
    return offenders(conn, QStringLiteral("unapproved bill with account rows"),
                     QStringLiteral("SELECT h.%2 FROM %1 h WHERE %3 AND h.DanJuZT <> 2 AND EXISTS "
                                    "(SELECT 1 FROM SR_AccountSum a WHERE a.DanJuLB = %4 AND a.DanJuHM = h.%2)")
                         .arg(header, column, campaignBills(QStringLiteral("h.") + column, prefix))
                         .arg(kind));
}

} // namespace

void stockUpForIssues(db::Connection &conn)
{
    // The campaign issues a few units at a time, so 100000 of each goods last for a long run of
    // stock-outs.
    const qint64 plenty = patronvault::decimalFromWhole(100000);
    QList<BillLine> sales;
    QList<BillLine> main;
    for (const QString &code : kGoods) {
        sales.append({code, QVariant(), QVariant(), plenty, patronvault::decimalFromWhole(5)});
        main.append({code, kStandingBatch, kStandingExpiry, plenty, kStandingCost});
    }
    // Both are saved and approved like the campaign's own stock-ins, so the stock gets its account
    // rows and the ledger rules hold from the start. The second one creates the standing batch
    // that later bills receive into and issue from.
    approve(conn, "sp_SR_ImportCheck", saveImport(conn, kSales, 0, false, sales));
    approve(conn, "sp_SR_ImportCheck", saveImport(conn, kMain, 0, false, main));
}

QString approveNewImport(db::Connection &conn, int iteration)
{
    // One, two or three units in turn: iteration 4 gives 2, and its second line, which doubles the
    // quantity, 4.
    const qint64 quantity = (iteration % 3 + 1) * kUnit;
    if (iteration % 2 == 0) {
        // A purchase into the main warehouse: a batch it holds, and new ones.
        const QString batch = QStringLiteral("KI%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
        // The first line adds to a batch already there, the other two create one, so a single
        // approval has to do both. The new batch's name comes from the clock in milliseconds and
        // repeats only after about 28 hours.
        const QList<BillLine> lines = {
            {kGoods[0], kStandingBatch, kStandingExpiry, quantity, kStandingCost},
            {kGoods[1], batch, daysAhead(365), 2 * quantity, patronvault::decimalFromWhole(50)},
            {kGoods[2], batch, daysAhead(180), quantity, patronvault::decimalFromWhole(40)},
        };
        return approve(conn, "sp_SR_ImportCheck", saveImport(conn, kMain, 1, true, lines));
    }
    // Odd iterations go into the sales warehouse, without batches and without a plan.
    QList<BillLine> lines;
    for (const QString &code : kGoods)
        lines.append({code, QVariant(), QVariant(), quantity, patronvault::decimalFromWhole(6)});
    return approve(conn, "sp_SR_ImportCheck", saveImport(conn, kSales, 0, false, lines));
}

QString approveNewExport(db::Connection &conn, int iteration)
{
    // Quantities alternate every two iterations and the kinds of bill every three, so each pairing
    // comes up once in six.
    const qint64 quantity = (iteration % 2 + 1) * kUnit;
    QList<BillLine> lines;
    // 0 issues from the sales warehouse, 1 from the main one, both as type 2; 2 is a type 4 bill
    // with batch lines.
    switch (iteration % 3) {
    case 0: // plain lines from plain stock
    case 1: // plain lines from the oldest batches first
        for (const QString &code : kGoods)
            lines.append({code, QVariant(), QVariant(), quantity, QVariant()});
        // The lines carry no batch here, so in the main warehouse the approval itself has to
        // choose the batches; exportFaults checks those it recorded.
        return approve(conn, "sp_SR_ExportCheck", saveExport(conn, iteration % 3 == 0 ? kSales : kMain, 2, lines));
    default: // a loss of a named batch
        // The batch, expiry and cost are those stockUpForIssues received, so the line names a
        // batch that exists.
        for (const QString &code : kGoods)
            lines.append({code, kStandingBatch, kStandingExpiry, quantity, kStandingCost});
        return approve(conn, "sp_SR_ExportCheck", saveExport(conn, kMain, 4, lines));
    }
}

QString approveNewTallybook(db::Connection &conn, int iteration)
{
    // Odd iterations count the main warehouse by batch, even ones the sales warehouse. Together
    // with the turn of three for counting down, iteration 2 lowers the sales stock and 5 the main
    // stock, and the pattern repeats after six.
    const bool batches = iteration % 2 == 1;
    const QString warehouse = batches ? kMain : kSales;
    // Counted up twice, then down once where there is stock: every line moves.
    const bool down = iteration % 3 == 2;
    QList<BillLine> lines;
    for (int i = 0; i < kGoods.size(); ++i) {
        // The last line of a batch count is a batch the warehouse did not hold.
        QVariant batch;
        // Batch and expiry stay NULL in the sales warehouse, which makes stockOf read the whole
        // stock of the goods.
        QVariant expiry;
        if (batches) {
            batch = i + 1 < kGoods.size() ? kStandingBatch
                                          : QStringLiteral("KT%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
            expiry = i + 1 < kGoods.size() ? kStandingExpiry : daysAhead(90);
        }
        // Read just before the bill is saved; nothing else may move this stock until the approval,
        // or the booked quantity would no longer be the real one.
        const qint64 booked = stockOf(conn, warehouse, kGoods[i], batch);
        // Five units booked are counted as 4 on the way down and as 7 on the way up. A new batch
        // has none booked, so it is counted as 2 even when the others go down. The difference is
        // never 0, so every line needs an account row.
        const qint64 counted = down && booked >= kUnit ? booked - kUnit : booked + 2 * kUnit;
        lines.append({kGoods[i], batch, expiry, counted, QVariant(), booked});
    }
    return approve(conn, "sp_SR_TallybookCheck", saveTallybook(conn, warehouse, 1, lines));
}

QString approvedWithAccountRows(const QString &header, const QString &column, int kind)
{
    // The bill's number is left as the one placeholder for the caller to bind. The count is 1 when
    // the bill is approved and booked, and 0 when it is missing, not approved or has no account
    // row. EXISTS keeps several account rows from raising it.
    return QStringLiteral("SELECT COUNT(*) FROM %1 h WHERE h.%2 = ? AND h.DanJuZT = 2 AND EXISTS "
                          "(SELECT 1 FROM SR_AccountSum a WHERE a.DanJuLB = %3 AND a.DanJuHM = h.%2)")
        .arg(header, column)
        .arg(kind);
}

// Joins the faults of four checks; an empty list means every stock-in is either booked in full or
// not at all.
QStringList importFaults(db::Connection &conn)
{
    const QString bills = campaignBills(QStringLiteral("i.RuKuDH"), kImportPrefix);
    // Account rows are summed per line, so a line booked in several rows passes if they add up,
    // and a line without any counts as 0. For the plan, both states are turned into 1 or 0 and
    // must be equal: a consumed plan with an unapproved bill is a fault, and so is an approved
    // bill whose plan was not consumed.
    return offenders(conn, QStringLiteral("approved stock-in line off its account rows"),
                     QStringLiteral("SELECT i.RuKuDH FROM SR_Import i JOIN SR_ImportDetail d ON d.RuKuDH = i.RuKuDH "
                                    "WHERE %1 AND i.DanJuZT = 2 AND d.ShuLiang <> COALESCE((SELECT SUM(a.ShuLiang) "
                                    "FROM SR_AccountSum a WHERE a.DanJuLB = 1 AND a.FangXiang = 1 "
                                    "AND a.DanJuHM = i.RuKuDH AND a.MingXiXL = d.MingXiXL), 0)")
                         .arg(bills))
        + unapprovedBooked(conn, QStringLiteral("SR_Import"), QStringLiteral("RuKuDH"), kImportPrefix, 1)
        + offenders(conn, QStringLiteral("purchase plan consumed unless its stock-in is approved"),
                    QStringLiteral("SELECT i.RuKuDH FROM SR_Import i JOIN SR_PurchasePlan p ON p.CaiGouDH = i.LaiYuanDH "
                                   "WHERE %1 AND CASE WHEN p.DanJuZT = 3 THEN 1 ELSE 0 END "
                                   "<> CASE WHEN i.DanJuZT = 2 THEN 1 ELSE 0 END")
                        .arg(bills))
        + batchFaults(conn);
}

QStringList exportFaults(db::Connection &conn)
{
    // The number filter each of the stock-out queries below puts in, so the demo's own bills are
    // not judged.
    const QString bills = campaignBills(QStringLiteral("e.ChuKuDH"), kExportPrefix);
    // A bill's quantity per line: its plain lines, or for types 4 and 5 its batch lines.
    const QString lines = QStringLiteral("(SELECT ChuKuDH, MingXiXL, ShuLiang, 0 AS Batched FROM SR_ExportDetail "
                                         "UNION ALL SELECT ChuKuDH, MingXiXL, SUM(ShuLiang), 1 FROM SR_ExportDetailBatch "
                                         "GROUP BY ChuKuDH, MingXiXL)");
    // Batched picks one source per bill. A type 2 bill has its plain lines and, once approved, its
    // issued batches as well; without the match both would be compared with the account. Those
    // issued batches get a check of their own: a line of 2 units must have batch rows that sum to
    // 2, and before approval there must be none.
    return offenders(conn, QStringLiteral("approved stock-out line off its account rows"),
                     QStringLiteral("SELECT e.ChuKuDH FROM SR_Export e JOIN %2 l ON l.ChuKuDH = e.ChuKuDH "
                                    "AND l.Batched = CASE WHEN e.ChuKuLB IN (4, 5) THEN 1 ELSE 0 END "
                                    "WHERE %1 AND e.DanJuZT = 2 AND l.ShuLiang <> COALESCE((SELECT SUM(a.ShuLiang) "
                                    "FROM SR_AccountSum a WHERE a.DanJuLB = 2 AND a.FangXiang = 0 "
                                    "AND a.DanJuHM = e.ChuKuDH AND a.MingXiXL = l.MingXiXL), 0)")
                         .arg(bills, lines))
        + unapprovedBooked(conn, QStringLiteral("SR_Export"), QStringLiteral("ChuKuDH"), kExportPrefix, 2)
        + offenders(conn, QStringLiteral("approved stock-out line off its issued batches"),
                    QStringLiteral("SELECT e.ChuKuDH FROM SR_Export e JOIN SR_ExportDetail d ON d.ChuKuDH = e.ChuKuDH "
                                   "WHERE %1 AND e.ChuKuLB NOT IN (4, 5) AND e.DanJuZT = 2 AND d.ShuLiang <> "
                                   "COALESCE((SELECT SUM(b.ShuLiang) FROM SR_ExportDetailBatch b "
                                   "WHERE b.ChuKuDH = d.ChuKuDH AND b.MingXiXL = d.MingXiXL), 0)")
                        .arg(bills))
        + offenders(conn, QStringLiteral("unapproved stock-out with issued batches"),
                    QStringLiteral("SELECT e.ChuKuDH FROM SR_Export e WHERE %1 AND e.ChuKuLB NOT IN (4, 5) "
                                   "AND e.DanJuZT <> 2 AND EXISTS (SELECT 1 FROM SR_ExportDetailBatch b "
                                   "WHERE b.ChuKuDH = e.ChuKuDH)")
                        .arg(bills))
        + batchFaults(conn);
}

QStringList tallybookFaults(db::Connection &conn)
{
    // Nothing else moves the stock between a count's save and its approval:
    // each line moves it from the booked quantity to the counted one.
    return offenders(conn, QStringLiteral("approved stock-take line off its account rows"),
                     QStringLiteral("SELECT t.PanDianDH FROM SR_Tallybook t JOIN SR_TallybookDetail d "
                                    "ON d.PanDianDH = t.PanDianDH WHERE %1 AND t.DanJuZT = 2 "
                                    "AND d.ShiJiShu - d.ZhangMianShu <> COALESCE((SELECT SUM(CASE a.FangXiang "
                                    "WHEN 1 THEN a.ShuLiang ELSE -a.ShuLiang END) FROM SR_AccountSum a "
                                    "WHERE a.DanJuLB = 3 AND a.DanJuHM = t.PanDianDH AND a.MingXiXL = d.MingXiXL), 0)")
                         .arg(campaignBills(QStringLiteral("t.PanDianDH"), kTallyPrefix)))
        + unapprovedBooked(conn, QStringLiteral("SR_Tallybook"), QStringLiteral("PanDianDH"), kTallyPrefix, 3)
        + batchFaults(conn);
}

} // namespace killcampaign
